#ifndef APP_DEFS_H
#define APP_DEFS_H

#include "SupportDefs.h"

// Message codes the kit itself sends or understands.
enum {
	// Asks a looper to quit; its QuitRequested decides. No fields.
	B_QUIT_REQUESTED = '_QRQ',
	// Files handed to the application or chosen in an open panel:
	// entry_ref "refs", one or more.
	B_REFS_RECEIVED = '_RRC',
	// A save panel's choice: entry_ref "directory", string "name".
	B_SAVE_REQUESTED = 'SAVE',
	// The application's loop has started and the launch messages are in.
	B_READY_TO_RUN = '_RTR',
	// Command-line arguments: int32 "argc", strings "argv".
	B_ARGV_RECEIVED = '_ARG',
	B_ABOUT_REQUESTED = '_ABR',
	// A panel or dialog was dismissed without a choice.
	B_CANCEL = '_CNC',
	// A key press for the focus view: string "bytes", int32 "modifiers",
	// int32 "key", int64 "when".
	B_KEY_DOWN = '_KYD',
	B_KEY_UP = '_KYU',
	B_MOUSE_DOWN = '_MDN',
	B_MOUSE_UP = '_MUP',
	// The window's size changed: float "width", "height".
	B_WINDOW_RESIZED = '_WRS',
	B_WINDOW_MOVED = '_WMV',
	// Dragged data; text as "text/plain" data, files as entry_ref "refs".
	B_SIMPLE_DATA = 'DATA',
	B_MIME_DATA = 'MIME',
	B_MESSAGE_NOT_UNDERSTOOD = '_NUN',
	B_NO_REPLY = '_NRP',
	B_CONTROL_INVOKED = '_CIV'
};

#endif // APP_DEFS_H
