/*
 * Translates Qt key presses into the kit's key bytes and modifier bits, delivers them to a view or
 * window, and can build a Qt event back from bytes. deliver_key fills gCurrentKey around the
 * handling and restores it afterwards; while it is active, current_key_event and get_key_info
 * answer from it. Qt's modifier flags do not tell left from right, so an event filter on the
 * application follows the two shift keys, and modifierBits combines both sources.
 */
#include "KitPrivate.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "InterfaceDefs.h"
#include "Message.h"
#include "OS.h"
#include "View.h"
#include "Window.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cstring>

namespace {

// The Qt key press being handed to KeyDown right now, if any.
struct CurrentKey {
	// Borrowed from the caller of deliver_key and set only while that call is still running.
	QKeyEvent* event = nullptr;
	std::string bytes;
	uint32 modifiers = 0;
	// True while the key's own event is handled; a key that waited for its
	// window reads the live modifiers instead.
	bool active = false;
};
// A single slot for nested deliveries too: each one saves the outer key and puts it back.
CurrentKey gCurrentKey;

// Which shift keys are down, as far as the key events tell.
bool gLeftShiftDown = false;
bool gRightShiftDown = false;

// X11 keysyms and evdev scan codes of the two shift keys.
const quint32 kLeftShiftKeysym = 0xffe1;
const quint32 kRightShiftKeysym = 0xffe2;
const quint32 kLeftShiftScanCode = 50;
const quint32 kRightShiftScanCode = 62;

// Watches every shift press and release of the application to tell the
// sides apart.
class ShiftTracker : public QObject {
public:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
			QKeyEvent* key = static_cast<QKeyEvent*>(event);
			// Auto-repeat brings no change of state, so it is skipped.
			if (key->key() == Qt::Key_Shift && !key->isAutoRepeat()) {
				bool down = event->type() == QEvent::KeyPress;
				bool right = key->nativeVirtualKey() == kRightShiftKeysym
					|| key->nativeScanCode() == kRightShiftScanCode;
				bool left = key->nativeVirtualKey() == kLeftShiftKeysym
					|| key->nativeScanCode() == kLeftShiftScanCode;
				// A press that names neither side is counted as the left key.
				if (right)
					gRightShiftDown = down;
				else if (left || !down)
					gLeftShiftDown = down;
				else
					gLeftShiftDown = true;
				// A release that names neither side clears both flags, so that neither stays set
				// after the key is up.
				if (!down && !left && !right)
					gRightShiftDown = false;
			}
		}
		// Passes the event on, so watching does not take keys away from their receivers.
		return QObject::eventFilter(watched, event);
	}
};

// Turns null when the application is destroyed, so the next application gets a filter of its own.
QPointer<QCoreApplication> gTrackedApplication;
ShiftTracker* gShiftTracker = nullptr;

// Combines Qt's flags with the tracked shift sides. Alt with the right shift gives 0x002 | 0x400 |
// 0x001 | 0x200 = 0x603. It also corrects the tracked state, so it is more than a read.
uint32 modifierBits(Qt::KeyboardModifiers qtModifiers)
{
	uint32 bits = 0;
	if (qtModifiers & Qt::ShiftModifier) {
		bits |= B_SHIFT_KEY;
		if (gLeftShiftDown)
			bits |= B_LEFT_SHIFT_KEY;
		if (gRightShiftDown)
			bits |= B_RIGHT_SHIFT_KEY;
		// Shift is down but its press was not seen, so the left side is reported.
		if (!gLeftShiftDown && !gRightShiftDown)
			bits |= B_LEFT_SHIFT_KEY;
	} else {
		// Qt reports no shift, so a flag still set comes from a release the filter did not see.
		gLeftShiftDown = gRightShiftDown = false;
	}
	if (qtModifiers & Qt::ControlModifier)
		bits |= B_CONTROL_KEY | B_LEFT_CONTROL_KEY;
	if (qtModifiers & Qt::AltModifier)
		bits |= B_COMMAND_KEY | B_LEFT_COMMAND_KEY;
	if (qtModifiers & Qt::MetaModifier)
		bits |= B_OPTION_KEY | B_LEFT_OPTION_KEY;
	return bits;
}

void ensureShiftTracker()
{
	QCoreApplication* app = QCoreApplication::instance();
	if (app == nullptr || gTrackedApplication == app)
		return;
	gTrackedApplication = app;
	gShiftTracker = new ShiftTracker;
	// The application owns the filter and deletes it along with itself.
	gShiftTracker->setParent(app);
	app->installEventFilter(gShiftTracker);
}

} // namespace

namespace BPrivate {

void install_shift_tracker()
{
	// Calling this early lets the filter see a shift press that comes before the first request for
	// modifiers.
	ensureShiftTracker();
}

// Named keys are matched before the text, because their text can differ: Return carries "\r" in Qt
// but must become B_ENTER (0x0a). Returns false, with bytes untouched, for a key that has neither
// a code here nor text, such as Shift alone.
bool key_bytes(const QKeyEvent* event, std::string* bytes)
{
	char byte = 0;
	switch (event->key()) {
		case Qt::Key_Tab:
		// Shift+Tab arrives as Backtab and yields the same byte; only the modifiers tell the two
		// apart.
		case Qt::Key_Backtab:
			byte = B_TAB;
			break;
		case Qt::Key_Backspace:
			byte = B_BACKSPACE;
			break;
		case Qt::Key_Return:
		case Qt::Key_Enter:
			byte = B_ENTER;
			break;
		case Qt::Key_Escape:
			byte = B_ESCAPE;
			break;
		case Qt::Key_Left:
			byte = B_LEFT_ARROW;
			break;
		case Qt::Key_Right:
			byte = B_RIGHT_ARROW;
			break;
		case Qt::Key_Up:
			byte = B_UP_ARROW;
			break;
		case Qt::Key_Down:
			byte = B_DOWN_ARROW;
			break;
		case Qt::Key_Home:
			byte = B_HOME;
			break;
		case Qt::Key_End:
			byte = B_END;
			break;
		case Qt::Key_PageUp:
			byte = B_PAGE_UP;
			break;
		case Qt::Key_PageDown:
			byte = B_PAGE_DOWN;
			break;
		case Qt::Key_Delete:
			byte = B_DELETE;
			break;
		case Qt::Key_Insert:
			byte = B_INSERT;
			break;
		default:
			// All function keys share one byte, so the bytes do not tell which was pressed.
			if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F35)
				byte = B_FUNCTION_KEY;
			break;
	}
	if (byte != 0) {
		bytes->assign(1, byte);
		return true;
	}
	QString text = event->text();
	if (text.isEmpty())
		return false;
	*bytes = text.toUtf8().toStdString();
	return !bytes->empty();
}

uint32 key_modifiers(const QKeyEvent* event)
{
	ensureShiftTracker();
	return modifierBits(event->modifiers());
}

QKeyEvent* current_key_event(const char* bytes, int32 numBytes)
{
	// Hands out the Qt event only for the very bytes being handled. A view that passes on changed
	// bytes gets null, as does a key handled after its event has gone.
	if (!gCurrentKey.active || gCurrentKey.event == nullptr || bytes == nullptr)
		return nullptr;
	// The sizes are compared first, so memcmp stays within both buffers.
	if (gCurrentKey.bytes.size() != (size_t)numBytes
		|| memcmp(gCurrentKey.bytes.data(), bytes, numBytes) != 0)
		return nullptr;
	return gCurrentKey.event;
}

// Builds a press from bytes alone, so some detail is lost: the event has no modifiers, and each
// function key becomes F1.
std::unique_ptr<QKeyEvent> make_key_event(const char* bytes, int32 numBytes)
{
	int key = 0;
	QString text;
	if (numBytes == 1) {
		switch ((uint8)bytes[0]) {
			case B_TAB:
				key = Qt::Key_Tab;
				text = QStringLiteral("\t");
				break;
			case B_BACKSPACE:
				key = Qt::Key_Backspace;
				break;
			case B_ENTER:
				key = Qt::Key_Return;
				text = QStringLiteral("\r");
				break;
			case B_ESCAPE:
				key = Qt::Key_Escape;
				break;
			case B_LEFT_ARROW:
				key = Qt::Key_Left;
				break;
			case B_RIGHT_ARROW:
				key = Qt::Key_Right;
				break;
			case B_UP_ARROW:
				key = Qt::Key_Up;
				break;
			case B_DOWN_ARROW:
				key = Qt::Key_Down;
				break;
			case B_HOME:
				key = Qt::Key_Home;
				break;
			case B_END:
				key = Qt::Key_End;
				break;
			case B_PAGE_UP:
				key = Qt::Key_PageUp;
				break;
			case B_PAGE_DOWN:
				key = Qt::Key_PageDown;
				break;
			case B_DELETE:
				key = Qt::Key_Delete;
				break;
			case B_INSERT:
				key = Qt::Key_Insert;
				break;
			case B_FUNCTION_KEY:
				key = Qt::Key_F1;
				break;
			default:
				break;
		}
	}
	if (key == 0) {
		text = QString::fromUtf8(bytes, numBytes);
		// Qt's letter codes are the upper-case characters: "a" gives key 0x41 with the text "a".
		// Text of more than one UTF-16 unit has no single key and keeps only its text.
		key = text.size() == 1 ? (int)text.at(0).toUpper().unicode() : Qt::Key_unknown;
	}
	return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, text);
}

void deliver_key(BWindow* window, BView* view, QKeyEvent* event)
{
	std::string bytes;
	// Keys without bytes, such as a lone modifier, are dropped here, so bytes[0] exists further
	// down.
	if (!key_bytes(event, &bytes))
		return;
	uint32 modifiers = key_modifiers(event);
	BHandler* target = view != nullptr ? (BHandler*)view : (BHandler*)window;
	if (window == nullptr) {
		// A view outside any window takes the key directly.
		if (view != nullptr) {
			// KeyDown may lead to another delivery, so the outer key is saved and restored.
			CurrentKey saved = gCurrentKey;
			gCurrentKey = CurrentKey{event, bytes, modifiers, true};
			view->KeyDown(bytes.data(), (int32)bytes.size());
			gCurrentKey = saved;
		}
		return;
	}

	// Runs now (the event is still there) or later, in the window's turn,
	// when only the bytes are left.
	static uint64 sSequence = 0;
	// Numbers start at 1 and sActiveSequence is 0 between calls, so a delivery that runs after
	// this call has returned does not match and leaves the event pointer null.
	uint64 sequence = ++sSequence;
	static uint64 sActiveSequence = 0;
	QKeyEvent* liveEvent = event;
	// Captures copies of the bytes and modifiers, because it may run after this function's locals
	// are gone.
	auto deliver = [window, view, bytes, modifiers, sequence, liveEvent] {
		CurrentKey saved = gCurrentKey;
		bool live = sActiveSequence == sequence;
		gCurrentKey.event = live ? liveEvent : nullptr;
		gCurrentKey.bytes = bytes;
		gCurrentKey.modifiers = modifiers;
		gCurrentKey.active = live;

		BMessage message(B_KEY_DOWN);
		message.AddInt64("when", system_time());
		message.AddInt32("modifiers", (int32)modifiers);
		message.AddString("bytes", bytes.c_str());
		// Going through uint8 keeps a byte such as 0xc3 at 195 where char is signed.
		message.AddInt32("raw_char", (int32)(uint8)bytes[0]);
		message.AddData("byte", B_INT8_TYPE, bytes.data(), 1);
		window->DispatchQueued(new BMessage(message), view != nullptr ? (BHandler*)view : window);

		gCurrentKey = saved;
	};
	// Must be set before call_in_looper, which may run deliver at once, and cleared after it, so
	// that a queued delivery does not use a dead event.
	sActiveSequence = sequence;
	call_in_looper(window, target, deliver);
	sActiveSequence = 0;
}

} // namespace BPrivate

status_t get_key_info(key_info* info)
{
	if (info == nullptr)
		return B_BAD_VALUE;
	if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
		return B_NO_INIT;
	// Must come before modifierBits, which relies on the tracked shift state.
	ensureShiftTracker();
	memset(info, 0, sizeof(*info));
	if (gCurrentKey.active)
		info->modifiers = gCurrentKey.modifiers;
	else
		info->modifiers = modifierBits(QGuiApplication::queryKeyboardModifiers());
	return B_OK;
}

uint32 modifiers()
{
	key_info info;
	// A failure gives 0, which looks the same as no modifier being held.
	if (get_key_info(&info) != B_OK)
		return 0;
	return info.modifiers;
}
