#ifndef KIT_PRIVATE_H
#define KIT_PRIVATE_H

// The Qt side of the interface kit, for the kit itself and for tests that
// drive views with QTest. Product code never includes it.

#include "GraphicsDefs.h"
#include "Rect.h"
#include "SupportDefs.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class BButton;
class BFont;
class BView;
class BWindow;
class QKeyEvent;
class QPainter;

namespace BPrivate {

// What a BView keeps on the Qt side.
struct ViewData {
	// The view itself: geometry is the frame, it paints the view colour.
	QWidget* widget = nullptr;
	// A Qt widget that fills the view (a text edit, a button); optional.
	QWidget* content = nullptr;
	// Takes the keyboard focus for the view: content, else widget.
	QWidget* focusWidget = nullptr;
	// Draws the view's own content over its view colour.
	std::function<void(QPainter&)> paint;
	// Lays out kit-made widgets inside the view after a size change.
	std::function<void(int width, int height)> layout;
	// The tool tip as the view was given it (SetToolTip).
	std::string toolTip;
};

// The view's Qt widget: its geometry is the view's frame, it is a child of
// the parent view's widget (or of the window's). Drive it with QTest.
QWidget* view_widget(const BView* view);
// The widget that takes the view's keys and focus (a BTextView's text
// edit, a BButton's push button, else the view's widget). Send QTest key
// clicks here.
QWidget* view_focus_widget(const BView* view);
// The window's top-level Qt widget; its client area is Bounds().
QWidget* window_widget(const BWindow* window);
// The window a question or dialog shown now belongs to: the innermost
// window, other than except, whose message is being handled (it asked),
// else the active window; null when there is none.
BWindow* asking_window(const BWindow* except);
// Makes window a transient of owner (null: of none), so that the window
// manager keeps it over owner. Before the window shows.
void set_window_owner(BWindow* window, BWindow* owner);
// The view a kit widget belongs to, or null.
BView* view_for_widget(const QWidget* widget);

// The child lists of BView and BWindow. child_at returns the child at
// index, or null when index is out of range. find_view returns the first
// view named name among children and their descendants, depth first; null
// when there is none or name is null.
BView* child_at(const std::vector<BView*>& children, int32 index);
BView* find_view(const std::vector<BView*>& children, const char* name);

// For subclasses in the kit: installs content as the Qt widget that fills
// the view and takes its focus and keys.
void set_view_content(BView* view, QWidget* content);
// Makes the key presses that reach widget go to view->KeyDown.
void route_keys(BView* view, QWidget* widget);

QColor to_qcolor(rgb_color color);
QFont to_qfont(const BFont& font);
// An inclusive BRect as a Qt rectangle (width right - left + 1).
QRect to_qrect(const BRect& rect);

// Keys. The BeOS bytes of a Qt key press; false for keys that carry none
// (a lone modifier).
bool key_bytes(const QKeyEvent* event, std::string* bytes);
// B_*_KEY bits of a Qt key press, with shift sides as far as known.
uint32 key_modifiers(const QKeyEvent* event);
// While a Qt key press is handed to KeyDown: that event, when it carries
// these bytes; null otherwise (KeyDown called by code, or a key that had
// to wait for its window).
QKeyEvent* current_key_event(const char* bytes, int32 numBytes);
// A Qt key press carrying the given bytes, for applying a key that has no
// Qt event of its own.
std::unique_ptr<QKeyEvent> make_key_event(const char* bytes, int32 numBytes);
// Delivers a key press to the window that holds view: Enter to the default
// button, everything else to view->KeyDown (view null: the focus view).
// Runs now when the window is idle, otherwise in its turn.
void deliver_key(BWindow* window, BView* view, QKeyEvent* event);

// Starts telling the shift keys apart (once per Qt application).
void install_shift_tracker();

// Makes sure Qt can build widgets. A program without a BApplication (a
// console tool reporting an error with an alert) gets a private Qt
// application on the offscreen platform: it has no screen to show on, and
// its alerts go to standard error.
void ensure_widget_support();

// The look of the default button.
void set_button_default_look(BButton* button, bool isDefault);

// Byte offsets of UTF-8 text and character positions of its QString.
int32 utf8_offset_to_position(const std::string& text, int32 offset);
int32 position_to_utf8_offset(const std::string& text, int32 position);

} // namespace BPrivate

#endif // KIT_PRIVATE_H
