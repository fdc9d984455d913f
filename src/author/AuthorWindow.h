#ifndef AUTHOR_WINDOW_H
#define AUTHOR_WINDOW_H

#include <Entry.h>
#include <Messenger.h>
#include <Window.h>

#include <AdminWindow.h>

class BButton;
class BCheckBox;
class BFilePanel;
class BList;
class BMenuBar;
class BMenuItem;
class BPopUpMenu;
class BTextView;
class ProductEntry;
struct EntryDetails;

// Fields of the kMsgWindowGone that the author window posts to its owner
// as it closes. kAuthorWindowList, bool: true when the owner's product list
// now holds the confirmed edits and is to be stored. kAuthorWindowProduct,
// int32: the index of the product on show (absent when there is none).
// kAuthorWindowAdmin, messenger: the administration window it had open
// (absent when none), for a window that takes over (TakeOver).
inline constexpr char kAuthorWindowList[] = "list";
inline constexpr char kAuthorWindowProduct[] = "product";
inline constexpr char kAuthorWindowAdmin[] = "admin";

// The main window: a product menu over a working copy of the application's
// product list, a form with the marked product's details, and the commands
// that add, delete, rename, export and import products. OK hands the edited
// list back to the owner; Cancel throws it away. Either way the window posts
// kMsgWindowGone (AdminWindow.h) with kAuthorWindowList to the owner, the
// same code without fields to its administration window, and then
// B_QUIT_REQUESTED to the owner.
class AuthorWindow : public BWindow {
public:
	// owner receives the closing messages. products is the owner's list of
	// ProductEntry pointers; it stays the owner's and is only refilled on OK.
	// The window starts hidden; the caller shows it.
	AuthorWindow(BLooper* owner, BList* products);
	virtual ~AuthorWindow();

	virtual void MessageReceived(BMessage* message);
	// Confirmed only for a close that comes from the OK button; a confirmed
	// close whose form fails validation keeps the window open (false).
	virtual bool QuitRequested();
	// Imports the first "refs" file of message as a new product; a beep and
	// no new product when it cannot be read. Takes the window lock itself.
	virtual void RefsReceived(BMessage* message);

	// For a file opened with the application: shows the marked product
	// first when the form has not shown one yet, commits the form and
	// imports only when that succeeds. B_OK when the file was imported,
	// B_CANCELED when validation stopped, otherwise the import's failure
	// (after its beep). Call with the window locked.
	status_t OpenFile(BMessage* refsMessage);

	// For a window opened again on the same list after its predecessor's
	// edits could not be stored: shows the product the predecessor showed
	// and adopts its administration window, both named by the
	// predecessor's kMsgWindowGone. Call before the window is shown.
	void TakeOver(const BMessage* gone);

	// Product list operations; menu item i belongs to working entry i.
	void AddItem(const char* name);
	void DeleteItem(long index);
	void RenameItem(BMenuItem* item, const char* name);
	void SelectProduct(long index);
	// Validates the form and stores it into the marked entry (true when
	// nothing is marked).
	bool CommitChanges();
	// Validates the form and stores it into the working entry at index.
	bool CommitChanges(long index);

	// The details form.
	void ToDetails(ProductEntry* entry);
	void FromDetails(ProductEntry* entry);
	void ClearDetails();
	bool ValidateDetails();
	bool checkDefaults();
	bool checkZeros();
	// ranges holds UserEntry pointers; true when no two of them overlap.
	bool checkOverlap(BList* ranges);

	// Export and import of the current entry through the file panels.
	void exportEntry();
	void importEntry();
	void SaveRequested(entry_ref directory, const char* name);

	// Appends a copy of every entry of from to to.
	static void copyList(BList* from, BList* to);
	static BRect findWindowLocation();

private:
	void buildProductBox(BView* productBox);
	void buildDetailsBox(BView* detailsBox);
	void buildButtonRow(BView* background, BRect inset);
	void addProduct();
	void deleteProduct();
	void renameProduct();
	void switchProduct();
	void showMarkedProduct();
	void anyResponseChanged();
	void singlePriceChanged();
	void exportRequested();
	void importRequested();
	void openAdminWindow();
	void adminWindowGone();
	void saveRequested(BMessage* message);
	void releasePanels();
	status_t importFile(BMessage* message);
	BTextView* field(const char* name) const;
	int32 readNumber(const char* name) const;
	// The form's six texts, for the validation questions.
	EntryDetails formDetails() const;

	BList* _app_list;
	BList* _working_list;
	BLooper* _owner;
	BButton* _ok_button;
	BButton* _delete_button;
	BMenuBar* _menu_bar;
	BPopUpMenu* _product_menu;
	BCheckBox* _any_response_box;
	BCheckBox* _email_response_box;
	BCheckBox* _postal_response_box;
	BCheckBox* _registration_code_box;
	BCheckBox* _required_keyword_box;
	AdminWindow* _admin_window;
	// Reaches _admin_window only while it exists: it can be gone before its
	// 'awgn' is handled here (it posts that as it quits).
	BMessenger _admin_messenger;
	BFilePanel* _export_panel;
	BFilePanel* _import_panel;
	BMessenger* _export_messenger;
	BMessenger* _import_messenger;
	int32 _current;
	// Whether the form has been loaded from an entry (or cleared for an
	// empty list) since construction; until then it holds nothing to commit.
	bool _form_shown;
};

#endif // AUTHOR_WINDOW_H
