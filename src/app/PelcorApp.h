#ifndef PELCOR_APP_H
#define PELCOR_APP_H

#include <Application.h>
#include <Messenger.h>

#include "RemittoSnapshot.h"

class AuthorWindow;
class BList;

// The application: loads the product list from the Remitto file, opens the
// author window on it, stores the list when the window closes with OK, and
// hands a file opened with the application to the window for import.
class PelcorApp : public BApplication {
public:
	PelcorApp();
	virtual ~PelcorApp();

	virtual void MessageReceived(BMessage* message);
	// Files named on the command line that do not exist: a beep and a line
	// on standard error for each.
	virtual void ArgvReceived(int32 argc, char** argv);
	virtual void RefsReceived(BMessage* message);
	virtual bool QuitRequested();

private:
	void openAuthorWindow(const BMessage* gone = nullptr);
	void windowGoing(BMessage* message);
	bool askToStoreOverChanges();
	void reportFailedSave(status_t status);

	AuthorWindow* _author_window;
	// Reaches _author_window only while it exists: a file opened with the
	// application can arrive after the window has gone and before its
	// 'awgn' is handled here.
	BMessenger _author_messenger;
	BList* _product_list;
	// What _product_list was read from, checked before it is stored.
	RemittoSnapshot _snapshot;
	// Quit requests to refuse: the one the author window posts right after
	// its 'awgn', when its edits were not stored and it was opened again.
	int32 _refused_quits;
};

#endif // PELCOR_APP_H
