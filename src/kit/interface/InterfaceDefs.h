#ifndef INTERFACE_DEFS_H
#define INTERFACE_DEFS_H

#include "GraphicsDefs.h"
#include "SupportDefs.h"

// Resizing modes: what each edge of a view follows when its parent is
// resized. Four nibbles: top edge, left edge, bottom edge, right edge; in
// each 1 = the parent's top, 2 = left, 3 = bottom, 4 = right, 5 = centre,
// 0 = nothing (the edge keeps its distance to the parent's left or top).
enum {
	B_FOLLOW_NONE = 0,
	B_FOLLOW_LEFT = 0x0202,
	B_FOLLOW_RIGHT = 0x0404,
	B_FOLLOW_LEFT_RIGHT = 0x0204,
	B_FOLLOW_H_CENTER = 0x0505,
	B_FOLLOW_TOP = 0x1010,
	B_FOLLOW_BOTTOM = 0x3030,
	B_FOLLOW_TOP_BOTTOM = 0x1030,
	B_FOLLOW_V_CENTER = 0x5050,
	B_FOLLOW_ALL_SIDES = 0x1234,
	B_FOLLOW_ALL = B_FOLLOW_ALL_SIDES
};

// View flags (the high bits; the low 16 bits are free for the resizing
// mode that travels next to them).
enum {
	B_FULL_UPDATE_ON_RESIZE = 0x80000000,
	B_WILL_DRAW = 0x20000000,
	B_PULSE_NEEDED = 0x10000000,
	B_NAVIGABLE_JUMP = 0x08000000,
	B_FRAME_EVENTS = 0x04000000,
	B_NAVIGABLE = 0x02000000,
	B_SUBPIXEL_PRECISE = 0x01000000,
	B_DRAW_ON_CHILDREN = 0x00800000
};

enum alignment { B_ALIGN_LEFT, B_ALIGN_RIGHT, B_ALIGN_CENTER };

enum border_style { B_PLAIN_BORDER, B_FANCY_BORDER, B_NO_BORDER };

enum orientation { B_HORIZONTAL, B_VERTICAL };

// Values of a two-state control.
enum { B_CONTROL_OFF = 0, B_CONTROL_ON = 1 };

#define B_V_SCROLL_BAR_WIDTH 14.0f
#define B_H_SCROLL_BAR_HEIGHT 14.0f

// The first byte of a key as KeyDown receives it; other keys arrive as
// their text in UTF-8.
enum {
	B_BACKSPACE = 0x08,
	B_RETURN = 0x0a,
	B_ENTER = 0x0a,
	B_SPACE = 0x20,
	B_TAB = 0x09,
	B_ESCAPE = 0x1b,
	B_LEFT_ARROW = 0x1c,
	B_RIGHT_ARROW = 0x1d,
	B_UP_ARROW = 0x1e,
	B_DOWN_ARROW = 0x1f,
	B_INSERT = 0x05,
	B_DELETE = 0x7f,
	B_HOME = 0x01,
	B_END = 0x04,
	B_PAGE_UP = 0x0b,
	B_PAGE_DOWN = 0x0c,
	B_FUNCTION_KEY = 0x10
};

// Modifier bits. Shift, Control and Alt (the command key) carry a side
// bit where the keyboard tells the sides apart; otherwise the left one.
enum {
	B_SHIFT_KEY = 0x00000001,
	B_COMMAND_KEY = 0x00000002,
	B_CONTROL_KEY = 0x00000004,
	B_CAPS_LOCK = 0x00000008,
	B_SCROLL_LOCK = 0x00000010,
	B_NUM_LOCK = 0x00000020,
	B_OPTION_KEY = 0x00000040,
	B_MENU_KEY = 0x00000080,
	B_LEFT_SHIFT_KEY = 0x00000100,
	B_RIGHT_SHIFT_KEY = 0x00000200,
	B_LEFT_COMMAND_KEY = 0x00000400,
	B_RIGHT_COMMAND_KEY = 0x00000800,
	B_LEFT_CONTROL_KEY = 0x00001000,
	B_RIGHT_CONTROL_KEY = 0x00002000,
	B_LEFT_OPTION_KEY = 0x00004000,
	B_RIGHT_OPTION_KEY = 0x00008000
};

struct key_info {
	uint32 modifiers;
	uint8 key_states[16];
};

// The keyboard's state now: while a key is being handled, the modifiers
// as they were when that key was pressed; otherwise as the system reports
// them. key_states is zeroed. B_BAD_VALUE for null, B_NO_INIT without an
// application.
status_t get_key_info(key_info* info);
// The modifiers part of get_key_info (0 without an application).
uint32 modifiers();

enum { B_CURRENT_WORKSPACE = 0, B_ALL_WORKSPACES = 0xffffffff };

#endif // INTERFACE_DEFS_H
