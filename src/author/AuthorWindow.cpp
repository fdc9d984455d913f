/*
 * Edits a private copy of the product list through a single form and gives the result back to the
 * owner only when the window closes with OK. The product menu and the working list run in step,
 * item i naming entry i, and _current tells which entry the form was loaded from. Choosing another
 * product, exporting, importing and closing with OK first commit the form to its entry, and stop
 * if validation refuses it. Adding, deleting and switching mark a menu item and then post
 * kMsgShowProduct, which fills the form from the marked entry.
 */
#include "AuthorWindow.h"

#include <Alert.h>
#include <AppDefs.h>
#include <Beep.h>
#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <Directory.h>
#include <File.h>
#include <FilePanel.h>
#include <List.h>
#include <MenuBar.h>
#include <MenuItem.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <TextView.h>

#include <DigitText.h>
#include <EditText.h>
#include <EntryDetails.h>
#include <GrayLabel.h>
#include <ProductEntry.h>
#include <ProductEntryRsrc.h>
#include <SimpleRequest.h>
#include <UserEntry.h>
#include <Utf8.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const uint32 kMsgAddProduct = 'addp';
const uint32 kMsgDeleteProduct = 'delp';
const uint32 kMsgRenameProduct = 'renp';
const uint32 kMsgMenuChoice = 'menu';
const uint32 kMsgShowProduct = 'prod';
const uint32 kMsgAnyResponse = 'resp';
// The e-mail, postal and code messages have no case of their own in MessageReceived: those boxes
// change nothing else in the form, and FromDetails reads their values at the next commit.
const uint32 kMsgEmailResponse = 'reml';
const uint32 kMsgPostalResponse = 'reps';
const uint32 kMsgCodeRequired = 'rcrq';
const uint32 kMsgExport = 'expt';
const uint32 kMsgImport = 'impt';
const uint32 kMsgAdmin = 'admn';
const uint32 kMsgSingleChanged = 'sgch';

const rgb_color kGrey = {238, 238, 238, 0};

// What the stored record keeps of each text, less its NUL; the form takes
// a shorter product code than the record holds.
const int32 kMaxNameBytes = kRsrcShortTextSize - 1;
const int32 kMaxAuthorBytes = kRsrcShortTextSize - 1;
const int32 kMaxCommentBytes = kRsrcShortTextSize - 1;
const int32 kMaxSingleBytes = kRsrcLongTextSize - 1;
const int32 kMaxCodeBytes = 4;
const size_t kNameBufferSize = 128;

const char kNewProductPrompt[] = "New product name:";
const char kNewProductName[] = "Cool App";
const char kImportedName[] = "Imported Entry";
const char kExportName[] = "Exported Product Entry";

const char kNoDirectoryAlert[] =
	"Oops, couldn't find the directory where you requested the file be saved. Please try "
	"again with a different directory.";
const char kNoFileAlert[] =
	"Oops, couldn't open the file you requested. Please try again with a different "
	"directory or name.";

// Beeps, then asks with an untitled alert; the index of the button pressed.
int32 ask(const char* text, const char* button0, const char* button1 = nullptr,
	alert_type type = B_WARNING_ALERT)
{
	// Go blocks until a button is pressed, and the alert then deletes itself, so nothing is freed
	// here.
	BAlert* alert = new BAlert("", text, button0, button1, nullptr, B_WIDTH_AS_USUAL, type);
	beep();
	return alert->Go();
}

void tellFailure(const char* text)
{
	ask(text, "OK", nullptr, B_STOP_ALERT);
}

// The details form's questions, asked with alerts.
class AlertAsker : public DetailsAsker {
public:
	int32 Ask(const DetailsQuestion& question) override
	{
		return ask(question.text, question.button0, question.button1);
	}
};

// Export's failed writes, told to the user: a beep, then an alert naming
// the file.
class ExportAlert : public ExportReporter {
public:
	void WriteFailed(const char* fileName, status_t) override
	{
		std::string text = "An error occurred while writing to the file.";
		if (fileName != nullptr)
			text = std::string("An error occurred while writing to file '") + fileName + "'.";
		tellFailure(text.c_str());
	}
};

// Has no state and outlives the windows, so each AuthorWindow can register the same address with
// ProductEntry.
ExportAlert gExportAlert;

} // namespace

// Copies the entries of products, so that Cancel only has to drop the copy. A null list gives an
// empty window. The views must be built in this order, as the boxes and buttons are placed from
// frames computed here and the product menu needs the working list filled.
AuthorWindow::AuthorWindow(BLooper* owner, BList* products) :
	BWindow(findWindowLocation(), "Author Customization", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_CLOSABLE | B_NOT_ZOOMABLE),
	_app_list(products),
	_working_list(nullptr),
	_owner(owner),
	_ok_button(nullptr),
	_delete_button(nullptr),
	_menu_bar(nullptr),
	_product_menu(nullptr),
	_any_response_box(nullptr),
	_email_response_box(nullptr),
	_postal_response_box(nullptr),
	_registration_code_box(nullptr),
	_required_keyword_box(nullptr),
	_admin_window(nullptr),
	_export_panel(nullptr),
	_import_panel(nullptr),
	_export_messenger(nullptr),
	_import_messenger(nullptr),
	_current(0),
	_form_shown(false)
{
	ProductEntry::SetExportReporter(&gExportAlert);
	_working_list = new BList(20);
	copyList(_app_list, _working_list);

	BRect bounds = Bounds();
	BView* background = new BView(bounds, "", B_FOLLOW_NONE, B_WILL_DRAW);
	AddChild(background);
	if (Lock()) {
		background->SetViewColor(kGrey);
		Unlock();
	}

	BRect inset = bounds;
	inset.InsetBy(10, 10);
	BRect productFrame = inset;
	productFrame.bottom = productFrame.top + 45;
	BBox* productBox = new BBox(productFrame);
	productBox->SetLabel("Product Entry");
	background->AddChild(productBox);

	BRect detailsFrame = inset;
	detailsFrame.top = productFrame.bottom + 10;
	detailsFrame.bottom = bounds.bottom - 44;
	BBox* detailsBox = new BBox(detailsFrame);
	detailsBox->SetLabel("Entry Details");
	background->AddChild(detailsBox);
	if (Lock()) {
		productBox->SetViewColor(kGrey);
		productBox->SetLowColor(kGrey);
		detailsBox->SetViewColor(kGrey);
		detailsBox->SetLowColor(kGrey);
		Unlock();
	}

	buildProductBox(productBox);
	buildDetailsBox(detailsBox);
	buildButtonRow(background, inset);

	// Handled once the window's message loop runs. Until then the form is empty and _form_shown is
	// false, which OpenFile has to allow for.
	PostMessage(kMsgShowProduct);
}

// The product menu over the working list, and Add, Delete and Rename.
void AuthorWindow::buildProductBox(BView* productBox)
{
	BRect barFrame(0, 0, 130, 18);
	barFrame.OffsetBy(14, 16);
	_menu_bar = new BMenuBar(barFrame, "", B_FOLLOW_NONE, B_ITEMS_IN_COLUMN, false);
	// Radio mode with the label taken from the marked item: marking one product unmarks the
	// previous one and puts its name in the menu bar. The code therefore only ever marks the new
	// item.
	_product_menu = new BPopUpMenu("(None)", true, true, B_ITEMS_IN_COLUMN);
	// Sets up the pairing by index between menu and working list. Whatever adds or removes an
	// entry must do the same to both, at the same position.
	for (int32 i = 0; i < _working_list->CountItems(); i++) {
		ProductEntry* entry = static_cast<ProductEntry*>(_working_list->ItemAt(i));
		_product_menu->AddItem(new BMenuItem(entry->name, new BMessage(kMsgMenuChoice)));
	}
	_menu_bar->AddItem(_product_menu);
	if (_product_menu->CountItems() > 0)
		_product_menu->ItemAt(0)->SetMarked(true);
	productBox->AddChild(_menu_bar);

	BRect buttonFrame(0, 0, 50, 22);
	buttonFrame.OffsetBy(210, 12);
	productBox->AddChild(new BButton(buttonFrame, "", "Add", new BMessage(kMsgAddProduct)));
	buttonFrame.OffsetBy(54, 0);
	_delete_button = new BButton(buttonFrame, "", "Delete", new BMessage(kMsgDeleteProduct));
	productBox->AddChild(_delete_button);
	// Goes back past Add: 210 + 54 - 108 = 156, so Rename stands 54 to the left of Add although it
	// is added last.
	buttonFrame.OffsetBy(-108, 0);
	productBox->AddChild(new BButton(buttonFrame, "", "Rename", new BMessage(kMsgRenameProduct)));
}

// The labels, the five check boxes and the six fields, in that order, which
// is also the fields' Tab order.
void AuthorWindow::buildDetailsBox(BView* detailsBox)
{
	const char* labels[] = {"Author:", "Comment:", "Single User:", "Site:", "World:", "Code:"};
	BRect labelFrame(0, 0, 54, 14);
	labelFrame.OffsetBy(10, 18);
	BRect firstLabel = labelFrame;
	for (int32 i = 0; i < 6; i++) {
		if (i > 0)
			labelFrame.OffsetBy(0, 22);
		detailsBox->AddChild(new GrayLabel(labelFrame, "", labels[i]));
	}

	BRect boxFrame = labelFrame;
	boxFrame.right += 50;
	// labelFrame still lies on the last label, whose top is 18 + 5 * 22 = 128, so the first check
	// box starts at 156. Another label row would move the boxes down with it.
	boxFrame.OffsetBy(4, 28);
	struct {
		const char* label;
		uint32 what;
		BCheckBox** member;
	} boxes[] = {
		{"Any Response", kMsgAnyResponse, &_any_response_box},
		{"E-Mail Response", kMsgEmailResponse, &_email_response_box},
		{"Postal Response", kMsgPostalResponse, &_postal_response_box},
		{"Registration Code", kMsgCodeRequired, &_registration_code_box},
		{"Required Keyword", kMsgCodeRequired, &_required_keyword_box},
	};
	BRect rightColumn = boxFrame;
	rightColumn.right += 10;
	rightColumn.OffsetBy(130, 0);
	for (int32 i = 0; i < 5; i++) {
		// The first three boxes fill the left column; the fourth and fifth restart at the top of
		// the right one, as 18 * (3 - 3) = 0 and 18 * (4 - 3) = 18.
		BRect frame =
			i < 3 ? boxFrame.OffsetByCopy(0, 18 * i) : rightColumn.OffsetByCopy(0, 18 * (i - 3));
		BCheckBox* box = new BCheckBox(frame, "", boxes[i].label, new BMessage(boxes[i].what));
		box->SetViewColor(kGrey);
		detailsBox->AddChild(box);
		*boxes[i].member = box;
	}

	BRect fieldFrame = firstLabel;
	fieldFrame.OffsetBy(60, -2);
	fieldFrame.right += 200;
	fieldFrame.bottom += 5;
	// The names are the keys by which field() finds these views later. Changing one here means
	// changing it in every method that reads or fills the form.
	struct {
		const char* name;
		bool digits;
		int32 maxBytes;
	} fields[] = {
		{"author", false, kMaxAuthorBytes},
		{"comment", false, kMaxCommentBytes},
		{"single", false, kMaxSingleBytes},
		{"site", true, -1},
		{"world", true, -1},
		{"code", false, kMaxCodeBytes},
	};
	for (int32 i = 0; i < 6; i++) {
		if (i > 0)
			fieldFrame.OffsetBy(0, 22);
		// Narrows the shared frame once, from 254 to 60, and it stays so for the site, world and
		// code fields that follow.
		if (i == 2)
			fieldFrame.right = fieldFrame.left + 60;
		EditText* text = fields[i].digits ? new DigitText(fieldFrame, fields[i].name, "")
										  : new EditText(fieldFrame, fields[i].name, "", false);
		text->SetMaxBytes(fields[i].maxBytes);
		detailsBox->AddChild(text);
	}
	field("single")->SetModificationMessage(new BMessage(kMsgSingleChanged));
}

// OK (the default button), Cancel, Import, Export and Admin... along the
// bottom of inset.
void AuthorWindow::buildButtonRow(BView* background, BRect inset)
{
	BRect okFrame = inset;
	okFrame.top = okFrame.bottom - 22;
	okFrame.left = okFrame.right - 50;
	_ok_button = new BButton(okFrame, "ok", "OK", new BMessage(B_QUIT_REQUESTED));
	background->AddChild(_ok_button);
	if (Lock()) {
		SetDefaultButton(_ok_button);
		Unlock();
	}
	BRect frame = okFrame;
	frame.OffsetBy(-60, 0);
	// OK and Cancel send the same message; QuitRequested tells them apart by the button that the
	// message carries as its source.
	background->AddChild(new BButton(frame, "cancel", "Cancel", new BMessage(B_QUIT_REQUESTED)));
	frame.OffsetBy(-80, 0);
	background->AddChild(new BButton(frame, "import", "Import", new BMessage(kMsgImport)));
	frame.OffsetBy(-60, 0);
	background->AddChild(new BButton(frame, "export", "Export", new BMessage(kMsgExport)));
	frame.left = background->Bounds().left + 10;
	frame.right = frame.left + 50;
	background->AddChild(new BButton(frame, "cash", "Admin...", new BMessage(kMsgAdmin)));
}

// Closing releases all of this in QuitRequested; a window that is deleted
// without being asked must not leave its panels on screen or its list behind.
AuthorWindow::~AuthorWindow()
{
	if (_working_list != nullptr)
		ProductEntry::DeleteList(_working_list);
	releasePanels();
}

// Resets each pointer because QuitRequested comes here first and the destructor again afterwards,
// when the deletes then meet null and do nothing. A panel goes before the messenger it was built
// with.
void AuthorWindow::releasePanels()
{
	delete _export_panel;
	_export_panel = nullptr;
	delete _export_messenger;
	_export_messenger = nullptr;
	delete _import_panel;
	_import_panel = nullptr;
	delete _import_messenger;
	_import_messenger = nullptr;
}

BRect AuthorWindow::findWindowLocation()
{
	BRect frame(0, 0, 350, 328);
	frame.OffsetBy(100, 80);
	return frame;
}

void AuthorWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgAddProduct:
			addProduct();
			break;
		case kMsgDeleteProduct:
			deleteProduct();
			break;
		case kMsgRenameProduct:
			renameProduct();
			break;
		case kMsgMenuChoice:
			switchProduct();
			break;
		case kMsgShowProduct:
			showMarkedProduct();
			break;
		case kMsgAnyResponse:
			anyResponseChanged();
			break;
		case kMsgExport:
			exportRequested();
			break;
		case kMsgImport:
			importRequested();
			break;
		case kMsgAdmin:
			openAdminWindow();
			break;
		case kMsgSingleChanged:
			singlePriceChanged();
			break;
		case kMsgWindowGone:
			adminWindowGone();
			break;
		case B_SAVE_REQUESTED:
			saveRequested(message);
			break;
		case B_REFS_RECEIVED:
			RefsReceived(message);
			break;
		default:
			BWindow::MessageReceived(message);
			break;
	}
}

void AuthorWindow::addProduct()
{
	// With no product there is no entry behind the form, so its contents are not checked and the
	// first product can be added straight away.
	if (_working_list->CountItems() > 0 && !ValidateDetails())
		return;
	char name[kNameBufferSize];
	SimpleRequest* request = new SimpleRequest(
		this, kNewProductPrompt, kNewProductName, name, sizeof(name), kMaxNameBytes);
	if (request->Go())
		AddItem(name);
}

void AuthorWindow::deleteProduct()
{
	if (ValidateDetails())
		DeleteItem(_product_menu->FindMarkedIndex());
}

void AuthorWindow::renameProduct()
{
	BMenuItem* item = _product_menu->FindMarked();
	if (item == nullptr)
		return;
	char name[kNameBufferSize];
	SimpleRequest* request = new SimpleRequest(
		this, kNewProductPrompt, item->Label(), name, sizeof(name), kMaxNameBytes);
	if (request->Go())
		RenameItem(item, name);
}

// The menu has marked the chosen item already. When the form cannot be
// committed into the entry it was loaded from, the previous item is marked
// again, so that menu, form and _current keep naming the same product and
// no later commit writes this form into the chosen one.
void AuthorWindow::switchProduct()
{
	if (_current >= _product_menu->CountItems())
		return;
	if (CommitChanges(_current))
		PostMessage(kMsgShowProduct);
	else if (BMenuItem* previous = _product_menu->ItemAt(_current))
		previous->SetMarked(true);
}

void AuthorWindow::showMarkedProduct()
{
	int32 marked = _product_menu->FindMarkedIndex();
	if (marked < 0) {
		ClearDetails();
		return;
	}
	SelectProduct(marked);
	// Keeps the button from removing the only product left. Each time a product is shown this is
	// worked out again, so adding a second one enables the button.
	_delete_button->SetEnabled(_product_menu->CountItems() != 1);
}

// Any Response excludes the two specific kinds: switching it on clears and disables them.
// Switching it off only enables them again; what they held before is not brought back.
void AuthorWindow::anyResponseChanged()
{
	if (_any_response_box->Value() != B_CONTROL_OFF) {
		_email_response_box->SetEnabled(false);
		_postal_response_box->SetEnabled(false);
		_email_response_box->SetValue(B_CONTROL_OFF);
		_postal_response_box->SetValue(B_CONTROL_OFF);
	} else {
		_email_response_box->SetEnabled(true);
		_postal_response_box->SetEnabled(true);
	}
}

// The field is 60 pixels wide and shows only the start of a range list: its
// tool tip shows the whole text and the list's items, each marked when it
// overlaps another.
void AuthorWindow::singlePriceChanged()
{
	BTextView* single = field("single");
	const char* text = single->Text();
	std::string tip = text;
	BList* ranges = ProductEntry::MakeUserEntryList(Str(text));
	// Text that yields no list, or an empty one, leaves the tip as the bare text without the
	// column heading.
	int32 count = ranges != nullptr ? ranges->CountItems() : 0;
	if (count > 0)
		tip += "\nFrom\tTo\tPrice";
	for (int32 i = 0; i < count; i++) {
		const UserEntry* range = static_cast<const UserEntry*>(ranges->ItemAt(i));
		tip += "\n" + std::to_string(range->low) + "\t" + std::to_string(range->high) + "\t"
			+ std::to_string(range->price)
			+ (UserEntryOverlapsAnother(ranges, i) ? "\toverlaps" : "");
	}
	DeleteUserEntryList(ranges);
	single->SetToolTip(tip.c_str());
}

void AuthorWindow::exportRequested()
{
	if (CommitChanges())
		exportEntry();
}

void AuthorWindow::importRequested()
{
	if (CommitChanges())
		importEntry();
}

void AuthorWindow::openAdminWindow()
{
	// The pointer alone does not prove that the window still exists. LockTarget fails when it has
	// gone, and while the lock is held it cannot be deleted, so Activate is called on a live
	// window. After a failed lock a new one is opened and replaces both members.
	if (_admin_window != nullptr && _admin_messenger.LockTarget()) {
		_admin_window->Activate();
		_admin_window->Unlock();
		return;
	}
	_admin_window = new AdminWindow(this);
	_admin_messenger = BMessenger(_admin_window);
	_admin_window->Show();
}

void AuthorWindow::adminWindowGone()
{
	_admin_window = nullptr;
	_admin_messenger = BMessenger();
}

void AuthorWindow::saveRequested(BMessage* message)
{
	entry_ref directory;
	const char* name = nullptr;
	if (message->FindRef("directory", &directory) != B_OK
		|| message->FindString("name", &name) != B_OK) {
		beep();
		return;
	}
	SaveRequested(directory, name);
}

// Appends to menu and list together, which keeps their indexes equal. _current and the form still
// belong to the previous product until the posted message is handled; a caller that needs the new
// entry at once must call SelectProduct itself, as importFile does.
void AuthorWindow::AddItem(const char* name)
{
	BMenuItem* item = new BMenuItem(name, new BMessage(kMsgMenuChoice));
	_product_menu->AddItem(item);
	item->SetMarked(true);
	ProductEntry* entry = new ProductEntry;
	entry->name = name;
	_working_list->AddItem(entry);
	PostMessage(kMsgShowProduct);
}

// RemoveItem only detaches, so the menu item and the entry are deleted here. The mark goes to the
// product that moves into the gap, or to the new last one: of three products, deleting index 0
// marks 0, deleting index 2 marks 1. The range check also covers the -1 that FindMarkedIndex gives
// when nothing is marked.
void AuthorWindow::DeleteItem(long index)
{
	int32 count = _product_menu->CountItems();
	if (index < 0 || index >= count)
		return;
	delete _product_menu->RemoveItem((int32)index);
	delete static_cast<ProductEntry*>(_working_list->RemoveItem((int32)index));
	int32 remaining = _product_menu->CountItems();
	if (remaining > 0) {
		int32 next = index < remaining ? (int32)index : remaining - 1;
		_product_menu->ItemAt(next)->SetMarked(true);
	}
	PostMessage(kMsgShowProduct);
}

void AuthorWindow::RenameItem(BMenuItem* item, const char* name)
{
	int32 index = _product_menu->IndexOf(item);
	if (index < 0)
		return;
	item->SetLabel(name);
	item->SetMarked(true);
	if (ProductEntry* entry = static_cast<ProductEntry*>(_working_list->ItemAt(index)))
		entry->name = name;
}

// The only place that moves _current, and it does so together with loading the form, so that a
// commit to _current goes to the entry on show. An index without an entry changes neither.
void AuthorWindow::SelectProduct(long index)
{
	ProductEntry* entry = static_cast<ProductEntry*>(_working_list->ItemAt((int32)index));
	if (entry == nullptr)
		return;
	_current = (int32)index;
	ToDetails(entry);
	_form_shown = true;
}

// With nothing marked there is no entry to write to, which counts as success, so that import and
// OK still work on an empty list.
bool AuthorWindow::CommitChanges()
{
	int32 marked = _product_menu->FindMarkedIndex();
	if (marked < 0)
		return true;
	return CommitChanges(marked);
}

// Validates the whole form before the entry is touched: a refusal leaves the entry as it was and
// the typing in the form. The entry belongs to the working list, so the owner's list does not
// change yet.
bool AuthorWindow::CommitChanges(long index)
{
	if (!ValidateDetails())
		return false;
	if (ProductEntry* entry = static_cast<ProductEntry*>(_working_list->ItemAt((int32)index)))
		FromDetails(entry);
	return true;
}

// Makes a new ProductEntry for each one, so each list owns and deletes its own. It appends, which
// is why QuitRequested empties the target before copying.
void AuthorWindow::copyList(BList* from, BList* to)
{
	if (from == nullptr || to == nullptr)
		return;
	for (int32 i = 0; i < from->CountItems(); i++)
		to->AddItem(new ProductEntry(*static_cast<ProductEntry*>(from->ItemAt(i))));
}

bool AuthorWindow::QuitRequested()
{
	BMessage* message = CurrentMessage();
	void* source = nullptr;
	// Only a message sent by the OK button counts as confirmed. Cancel, and a quit request posted
	// without a source, close the window without committing the form.
	bool confirmed = message != nullptr && message->FindPointer("source", &source) == B_OK
		&& source == static_cast<BView*>(_ok_button);

	if (confirmed) {
		if (!CommitChanges())
			return false;
		if (_app_list != nullptr) {
			// Refills the owner's list in place instead of replacing it, since the owner keeps
			// using the same BList pointer.
			for (int32 i = 0; i < _app_list->CountItems(); i++)
				delete static_cast<ProductEntry*>(_app_list->ItemAt(i));
			_app_list->MakeEmpty();
			copyList(_working_list, _app_list);
		}
	}

	ProductEntry::DeleteList(_working_list);
	// The destructor frees the list as well unless it is null, and SaveRequested tests for null
	// before it looks up an entry.
	_working_list = nullptr;

	BMessage gone(kMsgWindowGone);
	gone.AddBool(kAuthorWindowList, confirmed);
	// Lets a window opened in place of this one return to the same product through TakeOver. It is
	// left out when nothing is marked, as _current then names no product.
	if (_product_menu->FindMarkedIndex() >= 0)
		gone.AddInt32(kAuthorWindowProduct, _current);
	if (_admin_window != nullptr && _admin_messenger.IsValid())
		gone.AddMessenger(kAuthorWindowAdmin, _admin_messenger);
	if (_owner != nullptr)
		_owner->PostMessage(&gone);
	if (_admin_window != nullptr)
		_admin_messenger.SendMessage(kMsgWindowGone);

	releasePanels();

	// Has to follow kMsgWindowGone: while handling that one, PelcorApp may open a new window and
	// count one quit request to refuse, and this is the request it means.
	if (_owner != nullptr)
		_owner->PostMessage(B_QUIT_REQUESTED);
	return true;
}

// #pragma mark - the details form

BTextView* AuthorWindow::field(const char* name) const
{
	// Gives null for a name that buildDetailsBox did not use or a view that is not a text view.
	// Most callers use the result directly and so rely on the names set there.
	return dynamic_cast<BTextView*>(FindView(name));
}

int32 AuthorWindow::readNumber(const char* name) const
{
	BTextView* text = field(name);
	return DetailsNumber(text != nullptr ? text->Text() : "");
}

// Takes the window's lock itself; the lock nests, so importFile can call this while holding it. A
// null entry leaves the form as it is.
void AuthorWindow::ToDetails(ProductEntry* entry)
{
	if (entry == nullptr || !Lock())
		return;

	EntryDetails details = EntryDetails::FromEntry(*entry);
	BTextView* author = field("author");
	author->SetText(details.author);
	author->MakeFocus(true);
	author->SelectAll();
	field("comment")->SetText(details.comment);
	field("single")->SetText(details.single);
	field("site")->SetText(details.site);
	field("world")->SetText(details.world);
	field("code")->SetText(details.code);

	_any_response_box->SetValue(entry->responseRequired);
	// Setting a box's value from code sends no message, so the rule for the e-mail and postal
	// boxes is requested here. It is applied after both have been set below: an entry with Any
	// Response and E-Mail Response both on is shown with the latter off and disabled.
	PostMessage(kMsgAnyResponse);
	_email_response_box->SetValue(entry->emailRequired);
	_postal_response_box->SetValue(entry->postalRequired);
	_registration_code_box->SetValue(entry->codeRequired);
	_required_keyword_box->SetValue(entry->keywordRequired);

	Unlock();
}

void AuthorWindow::FromDetails(ProductEntry* entry)
{
	entry->author = field("author")->Text();
	entry->comment = field("comment")->Text();

	const char* single = field("single")->Text();
	// A delimiter means a range list, kept as text with a price of 0. Otherwise the number is
	// stored and the text emptied, so that a value left from the other form does not remain in the
	// entry.
	if (strpbrk(single, kUserEntryDelimiters) != nullptr) {
		entry->userPrice = 0;
		entry->userExtension = single;
	} else {
		entry->userPrice = DetailsNumber(single);
		entry->userExtension = "";
	}

	entry->sitePrice = readNumber("site");
	entry->worldPrice = readNumber("world");

	// A longer code can only come from an import; it is cut before a
	// character that does not fit whole.
	const char* typed = field("code")->Text();
	// With "abcé" the last character takes two bytes and would end at byte 5, so only "abc" is
	// kept.
	entry->productCode = std::string(typed, Utf8FitLength(typed, kMaxCodeBytes)).c_str();

	entry->responseRequired = _any_response_box->Value() != B_CONTROL_OFF ? 1 : 0;
	entry->emailRequired = _email_response_box->Value() != B_CONTROL_OFF ? 1 : 0;
	entry->postalRequired = _postal_response_box->Value() != B_CONTROL_OFF ? 1 : 0;
	entry->codeRequired = _registration_code_box->Value() != B_CONTROL_OFF ? 1 : 0;
	entry->keywordRequired = _required_keyword_box->Value() != B_CONTROL_OFF ? 1 : 0;
}

void AuthorWindow::ClearDetails()
{
	const char* names[] = {"author", "comment", "single", "site", "world", "code"};
	for (const char* name : names)
		field(name)->SetText("");
	_any_response_box->SetValue(B_CONTROL_OFF);
	_email_response_box->SetValue(B_CONTROL_OFF);
	_postal_response_box->SetValue(B_CONTROL_OFF);
	_registration_code_box->SetValue(B_CONTROL_OFF);
	_required_keyword_box->SetValue(B_CONTROL_OFF);
	// An empty form is the right one when no product is marked, so it counts as shown and OpenFile
	// need not load it again.
	_form_shown = true;
}

EntryDetails AuthorWindow::formDetails() const
{
	EntryDetails details;
	details.author = field("author")->Text();
	details.comment = field("comment")->Text();
	details.single = field("single")->Text();
	details.site = field("site")->Text();
	details.world = field("world")->Text();
	details.code = field("code")->Text();
	return details;
}

// Checks copies of the form's texts, not an entry, so it can run before anything is committed. The
// questions come up as alerts, and this waits for the answers.
bool AuthorWindow::ValidateDetails()
{
	AlertAsker asker;
	return ValidateEntryDetails(formDetails(), asker);
}

bool AuthorWindow::checkDefaults()
{
	AlertAsker asker;
	return CheckEntryDefaults(formDetails(), asker);
}

bool AuthorWindow::checkZeros()
{
	AlertAsker asker;
	return CheckEntryZeros(formDetails(), asker);
}

bool AuthorWindow::checkOverlap(BList* ranges)
{
	AlertAsker asker;
	return CheckRangeOverlap(ranges, asker);
}

// #pragma mark - export and import

void AuthorWindow::exportEntry()
{
	// With no product there is nothing to write; the panel would only lead
	// to an empty choice.
	if (_working_list->ItemAt(_current) == nullptr) {
		beep();
		return;
	}
	if (_export_panel == nullptr) {
		// Panel and messenger are built at the first use and kept: the panel hides when done, and
		// later exports show it again. The suggested name is set only at that first time.
		_export_messenger = new BMessenger(this);
		_export_panel = new BFilePanel(
			B_SAVE_PANEL, _export_messenger, nullptr, 0, true, nullptr, nullptr, false, true);
		_export_panel->SetSaveText(kExportName);
	}
	_export_panel->Show();
}

void AuthorWindow::importEntry()
{
	if (_import_panel == nullptr) {
		_import_messenger = new BMessenger(this);
		_import_panel = new BFilePanel(
			B_OPEN_PANEL, _import_messenger, nullptr, 0, true, nullptr, nullptr, false, true);
	}
	_import_panel->Show();
}

void AuthorWindow::SaveRequested(entry_ref directory, const char* name)
{
	// Looks the entry up when the panel answers. The panel is not modal, so this is the product on
	// show at that moment, with the values last committed to it.
	ProductEntry* entry = _working_list != nullptr
		? static_cast<ProductEntry*>(_working_list->ItemAt(_current))
		: nullptr;
	if (entry == nullptr || name == nullptr) {
		beep();
		return;
	}

	BDirectory folder(&directory);
	if (folder.InitCheck() != B_OK) {
		tellFailure(kNoDirectoryAlert);
		return;
	}
	// An existing file of that name is emptied as it is opened, before Export writes.
	BFile file(&folder, name, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	if (file.InitCheck() != B_OK) {
		tellFailure(kNoFileAlert);
		return;
	}
	// The status needs no handling here: a failed write is told to the user by the reporter that
	// the constructor registered.
	entry->Export(file);
}

void AuthorWindow::RefsReceived(BMessage* message)
{
	importFile(message);
}

status_t AuthorWindow::importFile(BMessage* message)
{
	if (!Lock())
		return B_ERROR;

	entry_ref ref;
	BEntry file;
	BPath path;
	// The result for a null message; in the other cases the failing call puts its own status here.
	status_t status = B_BAD_VALUE;
	if (message == nullptr || (status = message->FindRef("refs", &ref)) != B_OK
		|| (status = file.SetTo(&ref, false)) != B_OK || (status = file.GetPath(&path)) != B_OK) {
		beep();
		Unlock();
		return status;
	}

	// Import fills an entry that is already in the list, so one is added first under a provisional
	// name. SelectProduct makes it current at once, without waiting for the message AddItem posts.
	AddItem(kImportedName);
	int32 last = _product_menu->CountItems() - 1;
	SelectProduct(last);
	ProductEntry* entry = static_cast<ProductEntry*>(_working_list->ItemAt(_current));
	status = entry->Import(path.Path());
	if (status != B_OK) {
		beep();
		// Takes the provisional entry out again. With three products the import was index 3, so
		// after a failure product 2 is marked, and the message posted by DeleteItem brings the
		// form and _current back to it.
		DeleteItem(_product_menu->CountItems() - 1);
	} else {
		// SelectProduct loaded the form while the entry was still blank, so it is loaded again
		// with what the file gave.
		ToDetails(entry);
		// The menu names the product by the name the file gave it, as the
		// record will store it and the next start will show it: an empty
		// name too.
		BMenuItem* item = _product_menu->ItemAt(_current);
		const char* name = entry->name != nullptr ? (const char*)entry->name : "";
		if (item != nullptr) {
			item->SetLabel(std::string(name, Utf8FitLength(name, kMaxNameBytes)).c_str());
			item->SetMarked(true);
		}
	}

	Unlock();
	return status;
}

// At start the application can hand over a file before the window has
// handled its first 'prod'; the form is then still empty, and committing it
// would empty the first product.
status_t AuthorWindow::OpenFile(BMessage* refsMessage)
{
	if (!_form_shown)
		showMarkedProduct();
	// The user has already been asked about the form by then; PelcorApp::RefsReceived takes
	// B_CANCELED as no failure of the file and prints nothing.
	if (!CommitChanges())
		return B_CANCELED;
	return importFile(refsMessage);
}

void AuthorWindow::TakeOver(const BMessage* gone)
{
	if (gone == nullptr || !Lock())
		return;

	// Marking the product is enough: the constructor's kMsgShowProduct is still waiting and will
	// load whichever one is marked. An index outside the menu leaves the first product marked.
	int32 product;
	if (gone->FindInt32(kAuthorWindowProduct, &product) == B_OK && product >= 0
		&& product < _product_menu->CountItems())
		_product_menu->ItemAt(product)->SetMarked(true);

	// The administration window has forgotten its old parent by the time it
	// handles kMsgAdminNewParent: that parent's kMsgWindowGone is ahead of
	// it in its queue.
	BMessenger admin;
	BLooper* looper = nullptr;
	if (gone->FindMessenger(kAuthorWindowAdmin, &admin) == B_OK && admin.LockTarget()) {
		admin.Target(&looper);
		// The lock taken by LockTarget keeps the window from being deleted while its pointer is
		// stored. It is released below whether or not the looper is an AdminWindow.
		_admin_window = dynamic_cast<AdminWindow*>(looper);
		if (_admin_window != nullptr) {
			_admin_messenger = admin;
			BMessage adopt(kMsgAdminNewParent);
			adopt.AddPointer(kAdminParentWindow, static_cast<BWindow*>(this));
			adopt.AddMessenger(kAdminParentMessenger, BMessenger(this));
			admin.SendMessage(&adopt);
		}
		looper->Unlock();
	}

	Unlock();
}
