/*
 * Ties a message looper to a top-level Qt widget and keeps the two in step. Closing, activation
 * and user resizing reach the widget as Qt events and are passed on to run in the window's turn.
 * fFrame holds the position and size: the setters change it first and then push it to the widget,
 * and the widget's own reports are dropped when they match it. Key messages are offered to the
 * default button, then to a view, and with no view Tab picks a new focus. A window is built
 * hidden, and the Show that brings its hide count to zero also starts the looper if needed.
 */
#include "Window.h"

#include "AppDefs.h"
#include "AppKitPrivate.h"
#include "Application.h"
#include "Button.h"
#include "KitPrivate.h"
#include "Message.h"
#include "View.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace {

// Posted by the widget's event() and turned into a WindowActivated call by dispatchMessage.
const uint32 kMsgWindowActivated = '_WAC';

// The windows whose messages are being dispatched, innermost last: a
// window that asks a question in a nested loop stays here while its
// question is up.
std::vector<BWindow*> gDispatching;

// Qt shows the program's name in the title bar of a window without a
// title; a lone space keeps the bar as empty as the title.
QString shownTitle(const std::string& title)
{
	return title.empty() ? QStringLiteral(" ") : QString::fromUtf8(title.c_str());
}

} // namespace

namespace BPrivate {

// The window's top-level Qt widget. Its client area is the window's
// Bounds(); the close box asks the window to quit.
class WindowWidget : public QWidget {
public:
	explicit WindowWidget(BWindow* window) :
		QWidget(nullptr),
		fWindow(window)
	{
		setAttribute(Qt::WA_InputMethodEnabled, false);
		setFocusPolicy(Qt::NoFocus);
	}

	// The destructor calls this before it deletes the widget, so Qt events sent during teardown
	// find a null window and do nothing.
	void forget() { fWindow = nullptr; }
	BWindow* Window() const { return fWindow; }

protected:
	void closeEvent(QCloseEvent* event) override
	{
		// The window decides in its own turn; Qt never closes it.
		event->ignore();
		if (fWindow != nullptr && !(fWindow->Flags() & B_NOT_CLOSABLE))
			fWindow->PostMessage(B_QUIT_REQUESTED);
	}

	void resizeEvent(QResizeEvent*) override
	{
		if (fWindow != nullptr)
			fWindow->clientResized(width(), height());
	}

	void moveEvent(QMoveEvent*) override
	{
		if (fWindow != nullptr)
			fWindow->clientMoved(geometry().x(), geometry().y());
	}

	void keyPressEvent(QKeyEvent* event) override
	{
		// Keys that reach the window itself go to its focus view, if any.
		if (fWindow == nullptr
			|| (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
			QWidget::keyPressEvent(event);
			return;
		}
		deliver_key(fWindow, nullptr, event);
	}

	bool event(QEvent* event) override
	{
		// Posted as a message so that WindowActivated runs in the window's turn and not inside
		// Qt's event handling. The event still goes on to QWidget::event below.
		if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
			if (fWindow != nullptr) {
				BMessage message(kMsgWindowActivated);
				message.AddBool("active", event->type() == QEvent::WindowActivate);
				fWindow->PostMessage(&message);
			}
		}
		if (event->type() == QEvent::KeyPress) {
			// Tab never moves Qt's focus here.
			keyPressEvent(static_cast<QKeyEvent*>(event));
			return true;
		}
		return QWidget::event(event);
	}

	bool focusNextPrevChild(bool) override { return false; }

private:
	BWindow* fWindow;
};

QWidget* window_widget(const BWindow* window)
{
	return window != nullptr ? window->Widget() : nullptr;
}

// Finds the window on whose behalf something is being shown. If A's handler has B dispatching in a
// nested loop, the list is A, B and the backward search gives B, or A when B is hidden or is the
// exception. The result may be null.
BWindow* asking_window(const BWindow* except)
{
	for (auto it = gDispatching.rbegin(); it != gDispatching.rend(); ++it) {
		if (*it != except && !(*it)->IsHidden())
			return *it;
	}
	// A call made from outside any window's turn (the application's, or a
	// test's): the window the user works in.
	WindowWidget* active = dynamic_cast<WindowWidget*>(QApplication::activeWindow());
	BWindow* window = active != nullptr ? active->Window() : nullptr;
	return window != except ? window : nullptr;
}

void set_window_owner(BWindow* window, BWindow* owner)
{
	if (window == nullptr || window->Widget() == nullptr)
		return;
	QWidget* widget = window->Widget();
	// windowHandle() is null until the native window exists; winId() forces its creation, here and
	// for the owner below.
	widget->winId();
	QWindow* handle = widget->windowHandle();
	QWindow* ownerHandle = nullptr;
	if (owner != nullptr && owner != window && owner->Widget() != nullptr) {
		owner->Widget()->winId();
		ownerHandle = owner->Widget()->windowHandle();
	}
	// A null owner, or the window itself as owner, leaves ownerHandle null, which clears any
	// earlier owner.
	if (handle != nullptr)
		handle->setTransientParent(ownerHandle);
}

} // namespace BPrivate

namespace {

// Puts a view before its children and siblings in child order, which gives navigate() its Tab
// order. Hidden views are included; the caller filters them.
void collectViews(BView* view, std::vector<BView*>& views)
{
	views.push_back(view);
	for (int32 i = 0; i < view->CountChildren(); i++)
		collectViews(view->ChildAt(i), views);
}

} // namespace

// The hide count starts at 1, so a new window stays hidden until its first Show.
BWindow::BWindow(BRect frame, const char* title, window_type type, uint32 flags, uint32) :
	BLooper(title),
	fWidget(nullptr),
	fFrame(frame),
	fTitle(title != nullptr ? title : ""),
	fType(type),
	fFlags(flags),
	fHideCount(1),
	fFocus(nullptr),
	fDefaultButton(nullptr)
{
	BPrivate::ensure_widget_support();
	BPrivate::install_shift_tracker();
	fWidget = new BPrivate::WindowWidget(this);
	Qt::WindowFlags qtFlags = type == B_MODAL_WINDOW ? Qt::Dialog : Qt::Window;
	// CustomizeWindowHint turns off Qt's default title bar buttons, so only the ones added below
	// appear.
	qtFlags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
	if (type == B_BORDERED_WINDOW)
		qtFlags = Qt::Window | Qt::FramelessWindowHint;
	if (!(flags & B_NOT_CLOSABLE))
		qtFlags |= Qt::WindowCloseButtonHint;
	if (!(flags & B_NOT_ZOOMABLE) && !(flags & B_NOT_RESIZABLE) && type != B_MODAL_WINDOW)
		qtFlags |= Qt::WindowMaximizeButtonHint;
	if (!(flags & B_NOT_MINIMIZABLE) && type != B_MODAL_WINDOW)
		qtFlags |= Qt::WindowMinimizeButtonHint;
	fWidget->setWindowFlags(qtFlags);
	if (type == B_MODAL_WINDOW)
		fWidget->setWindowModality(Qt::ApplicationModal);
	fWidget->setWindowTitle(shownTitle(fTitle));
	QPalette palette = fWidget->palette();
	palette.setColor(QPalette::Window, QColor(216, 216, 216));
	fWidget->setPalette(palette);
	fWidget->setAutoFillBackground(true);
	applyGeometry();
	BPrivate::register_window(this, this);
}

BWindow::~BWindow()
{
	{
		std::lock_guard<std::mutex> guard(State()->mutex);
		State()->alive = false;
	}
	fWidget->hide();
	// Children leave the window while its widget still exists. RemoveChild also unparents each
	// child's widget; otherwise Qt would delete it along with fWidget, and the view would be left
	// with a dead widget.
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		RemoveChild(child);
		delete child;
	}
	fWidget->forget();
	delete fWidget;
	fWidget = nullptr;
	State()->window = nullptr;
}

void BWindow::Quit()
{
	// Qt widgets may only be touched from the GUI thread, so a call from another thread skips the
	// hiding here.
	if (BPrivate::is_gui_thread() && fWidget != nullptr)
		fWidget->hide();
	BLooper::Quit();
}

// Keeps the window in gDispatching for the whole dispatch, nested loops included, so that
// asking_window can find it.
void BWindow::DispatchMessage(BMessage* message, BHandler* handler)
{
	gDispatching.push_back(this);
	dispatchMessage(message, handler);
	gDispatching.pop_back();
}

void BWindow::dispatchMessage(BMessage* message, BHandler* handler)
{
	switch (message->what) {
		case B_KEY_DOWN: {
			BView* view = dynamic_cast<BView*>(handler);
			// A key addressed to the window itself, or to a view that is no longer in it, goes to
			// the focus view instead.
			if (view == nullptr || view->Window() != this)
				view = fFocus;
			const char* bytes = message->GetString("bytes", "");
			int32 length = (int32)strlen(bytes);
			if (length == 0)
				break;
			// Enter presses a usable default button before any view sees the key. With the button
			// disabled or hidden, Enter goes to the view like other keys.
			if (length == 1 && bytes[0] == B_ENTER && fDefaultButton != nullptr
				&& fDefaultButton->IsEnabled() && !fDefaultButton->IsHidden()) {
				fDefaultButton->Invoke();
				break;
			}
			if (view != nullptr)
				view->KeyDown(bytes, length);
			else if (length == 1 && bytes[0] == B_TAB)
				navigate((modifiers() & B_SHIFT_KEY) == 0);
			break;
		}
		case B_WINDOW_RESIZED: {
			float width = Bounds().Width();
			float height = Bounds().Height();
			FrameResized(width, height);
			break;
		}
		case B_WINDOW_MOVED:
			FrameMoved(fFrame.LeftTop());
			break;
		case kMsgWindowActivated:
			// Only a message addressed to the window itself becomes the hook call; for another
			// handler it is dispatched normally.
			if (handler == this) {
				WindowActivated(message->GetBool("active"));
				break;
			}
			BLooper::DispatchMessage(message, handler);
			break;
		default:
			BLooper::DispatchMessage(message, handler);
			break;
	}
}

void BWindow::MessageReceived(BMessage* message)
{
	BLooper::MessageReceived(message);
}

void BWindow::FrameResized(float, float)
{
}

void BWindow::FrameMoved(BPoint)
{
}

void BWindow::WindowActivated(bool)
{
}

void BWindow::Show()
{
	// The count stops at zero, so surplus Shows are not saved up against a later Hide. A Show on a
	// visible window still raises and activates it.
	if (fHideCount > 0)
		fHideCount--;
	if (fHideCount > 0)
		return;
	if (Thread() < 0)
		Run();
	applyGeometry();
	// The owner is set before the widget is shown, so the window appears already tied to it.
	// Passing this as the exception keeps a window from being picked as its own owner.
	if (fType == B_MODAL_WINDOW || fType == B_FLOATING_WINDOW)
		BPrivate::set_window_owner(this, BPrivate::asking_window(this));
	fWidget->show();
	fWidget->raise();
	fWidget->activateWindow();
}

void BWindow::Hide()
{
	// Only the step from 0 to 1 hides the widget. Hiding a window that was never shown makes the
	// count 2, so it then needs two Shows.
	fHideCount++;
	if (fHideCount == 1)
		fWidget->hide();
}

void BWindow::Activate(bool active)
{
	if (!active || IsHidden())
		return;
	fWidget->raise();
	fWidget->activateWindow();
}

BRect BWindow::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

void BWindow::applyGeometry()
{
	QRect geometry = BPrivate::to_qrect(fFrame);
	// A fixed size also limits setGeometry, so it has to be renewed from fFrame before the
	// geometry is set, or a ResizeTo would have no effect on the widget.
	if (fFlags & B_NOT_RESIZABLE)
		fWidget->setFixedSize(geometry.size());
	else
		fWidget->setMinimumSize(1, 1);
	fWidget->setGeometry(geometry);
}

void BWindow::MoveTo(float x, float y)
{
	fFrame.OffsetTo(x, y);
	applyGeometry();
}

void BWindow::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}

void BWindow::ResizeTo(float width, float height)
{
	float dx = width - fFrame.Width();
	float dy = height - fFrame.Height();
	if (dx == 0 && dy == 0)
		return;
	fFrame.right += dx;
	fFrame.bottom += dy;
	// Loops over a copy, so a child added or removed along the way cannot invalidate the
	// iteration.
	for (BView* child : std::vector<BView*>(fChildren))
		child->parentResized(dx, dy);
	// The widget reports the new size back through clientResized, which
	// then finds nothing left to do.
	applyGeometry();
	FrameResized(fFrame.Width(), fFrame.Height());
}

void BWindow::ResizeBy(float dx, float dy)
{
	ResizeTo(fFrame.Width() + dx, fFrame.Height() + dy);
}

void BWindow::clientResized(int width, int height)
{
	// Qt counts pixels while the frame is inclusive, hence the minus one: a widget 400 pixels wide
	// means a Width() of 399, and with a frame Width() of 299 dx is 100.
	float dx = (float)(width - 1) - fFrame.Width();
	float dy = (float)(height - 1) - fFrame.Height();
	if (dx == 0 && dy == 0)
		return;
	// The user (or the window system) resized the window: the views
	// follow in the window's turn, as any of its hooks run.
	BPrivate::call_in_looper(this, nullptr, [this, width, height] {
		// Measured again because fFrame may have changed between the Qt event and this turn; the
		// difference from outside could then be applied twice.
		float newDx = (float)(width - 1) - fFrame.Width();
		float newDy = (float)(height - 1) - fFrame.Height();
		if (newDx == 0 && newDy == 0)
			return;
		fFrame.right += newDx;
		fFrame.bottom += newDy;
		for (BView* child : std::vector<BView*>(fChildren))
			child->parentResized(newDx, newDy);
		FrameResized(fFrame.Width(), fFrame.Height());
	});
}

void BWindow::clientMoved(int x, int y)
{
	// Compares whole pixels, so a frame at 10.5 reported as 10 counts as unmoved and keeps its
	// fraction.
	if (x == (int)fFrame.left && y == (int)fFrame.top)
		return;
	fFrame.OffsetTo((float)x, (float)y);
}

void BWindow::SetTitle(const char* title)
{
	// The title doubles as the looper's name, as in the constructor; null is stored as an empty
	// title.
	fTitle = title != nullptr ? title : "";
	SetName(fTitle.c_str());
	fWidget->setWindowTitle(shownTitle(fTitle));
}

void BWindow::AddChild(BView* child, BView* before)
{
	if (child == nullptr)
		return;
	// Taken out of its old place first, so that the position below is looked up in a list without
	// it. When before is null or not a child here, the search gives the end and child goes last.
	child->RemoveSelf();
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	child->fParent = nullptr;
	QWidget* widget = BPrivate::view_widget(child);
	widget->setParent(fWidget);
	if (before != nullptr && position != fChildren.end())
		widget->stackUnder(BPrivate::view_widget(before));
	// Geometry and visibility are settled before the view is attached, and the attach hooks come
	// last, when they can rely on both.
	child->applyGeometry();
	child->updateVisibility();
	child->attachTo(this);
	child->callAttached();
	child->callAllAttached();
}

bool BWindow::RemoveChild(BView* child)
{
	auto position = std::find(fChildren.begin(), fChildren.end(), child);
	if (child == nullptr || position == fChildren.end())
		return false;
	child->detachFromWindow();
	// Searched for again because detaching may change fChildren, which would make the earlier
	// position invalid.
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	BPrivate::view_widget(child)->setParent(nullptr);
	return true;
}

int32 BWindow::CountChildren() const
{
	return (int32)fChildren.size();
}

BView* BWindow::ChildAt(int32 index) const
{
	return BPrivate::child_at(fChildren, index);
}

BView* BWindow::FindView(const char* name) const
{
	return BPrivate::find_view(fChildren, name);
}

void BWindow::SetDefaultButton(BButton* button)
{
	// A button has to be in this window before it can become the default; null is accepted and
	// clears the default.
	if (button != nullptr && button->Window() != this)
		return;
	if (fDefaultButton == button)
		return;
	BButton* previous = fDefaultButton;
	fDefaultButton = button;
	BPrivate::set_button_default_look(previous, false);
	BPrivate::set_button_default_look(button, true);
}

// Key dispatch follows fFocus and fDefaultButton without checking that they still exist, so both
// must be cleared when their view goes.
void BWindow::viewGone(BView* view)
{
	if (fFocus == view)
		fFocus = nullptr;
	if (fDefaultButton != nullptr && (BView*)fDefaultButton == view) {
		BPrivate::set_button_default_look(fDefaultButton, false);
		fDefaultButton = nullptr;
	}
}

void BWindow::navigate(bool forward)
{
	// The keyboard-navigable views, in tree order.
	std::vector<BView*> all;
	for (BView* child : fChildren)
		collectViews(child, all);
	std::vector<BView*> targets;
	for (BView* view : all) {
		if ((view->Flags() & B_NAVIGABLE) && !view->IsHidden())
			targets.push_back(view);
	}
	if (targets.empty())
		return;
	auto current = std::find(targets.begin(), targets.end(), fFocus);
	size_t index;
	// With no focus among the targets, forward starts at the first and backward at the last.
	// Otherwise the step wraps: of four targets, forward from 3 gives 4 % 4 = 0 and backward from
	// 0 gives (0 + 4 - 1) % 4 = 3. Adding the size first keeps the unsigned value from going below
	// zero.
	if (current == targets.end())
		index = forward ? 0 : targets.size() - 1;
	else if (forward)
		index = (size_t)(current - targets.begin() + 1) % targets.size();
	else
		index = (size_t)(current - targets.begin() + targets.size() - 1) % targets.size();
	targets[index]->MakeFocus(true);
}
