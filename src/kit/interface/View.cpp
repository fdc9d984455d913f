/*
 * Keeps a tree of views in step with a tree of Qt widgets: each view owns one widget, and
 * geometry, visibility and font are stored in the view first and then pushed to it. Key presses
 * pass from Qt through one shared event filter to the view, and BView's own KeyDown sends them up
 * through the parents. Focus changes made by Qt come back through the same filter. Joining a
 * window gives the whole subtree its window before the first attach hook runs, and leaving it runs
 * the detach hooks while the window is still set.
 */
#include "View.h"

#include "AppKitPrivate.h"
#include "Button.h"
#include "KitPrivate.h"
#include "Message.h"
#include "Window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace BPrivate {

// Reaches the private parts of views and windows for the Qt side.
class ViewAccess {
public:
	// Only records the focus view. Qt has already moved the focus, so there is no need to ask for
	// it again as MakeFocus does.
	static void focusFromQt(BView* view)
	{
		if (view->fWindow != nullptr)
			view->fWindow->fFocus = view;
	}
};

} // namespace BPrivate

namespace {

const char* const kViewProperty = "_kit_view";

// The tool tip as Qt shows it: rich text, so that the lines holding tabs
// become the rows of a table; everything the text holds is escaped.
QString toolTipMarkup(const std::string& text)
{
	// A null string makes Qt show no tip at all, where empty markup would still count as text.
	if (text.empty())
		return QString();
	QStringList lines = QString::fromUtf8(text.data(), (qsizetype)text.size()).split(u'\n');
	QString markup = QStringLiteral("<qt>");
	bool inTable = false;
	for (const QString& line : lines) {
		if (line.contains(u'\t')) {
			// Consecutive lines with tabs share one table, so their columns line up: two tabbed
			// lines and a plain one give a table of two rows and then a paragraph.
			if (!inTable)
				markup += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"1\">");
			inTable = true;
			markup += QStringLiteral("<tr>");
			for (const QString& part : line.split(u'\t'))
				markup += QStringLiteral("<td style=\"padding-right: 8px\">") + part.toHtmlEscaped()
					+ QStringLiteral("</td>");
			markup += QStringLiteral("</tr>");
			continue;
		}
		if (inTable)
			markup += QStringLiteral("</table>");
		inTable = false;
		markup += QStringLiteral("<p style=\"margin: 0; white-space: pre\">") + line.toHtmlEscaped()
			+ QStringLiteral("</p>");
	}
	// A text that ends in a tabbed line still has its table open.
	if (inTable)
		markup += QStringLiteral("</table>");
	return markup + QStringLiteral("</qt>");
}

// The Qt widget of every view: paints the view colour and then the view's
// own content.
class ViewWidget : public QWidget {
public:
	explicit ViewWidget(BView* view) :
		fView(view)
	{
		// Neither a click nor Tab focuses this widget, but MakeFocus can, since setFocus works
		// under any focus policy.
		setFocusPolicy(Qt::NoFocus);
		setAttribute(Qt::WA_InputMethodEnabled, false);
	}

	// Called by ~BView before the widget is deleted; from then on paintEvent draws nothing.
	void forget() { fView = nullptr; }

protected:
	void paintEvent(QPaintEvent*) override
	{
		if (fView == nullptr)
			return;
		QPainter painter(this);
		painter.fillRect(rect(), BPrivate::to_qcolor(fView->ViewColor()));
		if (fView->Data()->paint)
			fView->Data()->paint(painter);
	}

	// Tab is the view's key, never Qt's focus chain.
	bool focusNextPrevChild(bool) override { return false; }

private:
	BView* fView;
};

// Hands the key presses of kit widgets to their view's KeyDown and keeps
// the window's focus view in step with Qt's focus.
class KeyRouter : public QObject {
public:
	bool eventFilter(QObject* watched, QEvent* event) override
	{
		if (event->type() == QEvent::KeyPress) {
			QKeyEvent* key = static_cast<QKeyEvent*>(event);
			// Control and Alt combinations are shortcuts (copy, paste,
			// menus); the widgets handle them themselves.
			if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
				return false;
			std::string bytes;
			// A key that has no byte form stays with Qt.
			if (!BPrivate::key_bytes(key, &bytes))
				return false;
			BView* view = BPrivate::view_for_widget(qobject_cast<QWidget*>(watched));
			if (view == nullptr)
				return false;
			BPrivate::deliver_key(view->Window(), view, key);
			// The event ends here. The widget gets the key only if the view passes it on, as
			// BTextView does in applyKey.
			return true;
		}
		// Covers focus that Qt moves by itself, such as a click into a text edit. The event is not
		// consumed, so the widget still reacts to it.
		if (event->type() == QEvent::FocusIn) {
			BView* view = BPrivate::view_for_widget(qobject_cast<QWidget*>(watched));
			if (view != nullptr)
				BPrivate::ViewAccess::focusFromQt(view);
		}
		return false;
	}
};

KeyRouter* keyRouter()
{
	// One filter serves all views, as it keeps no state of its own; it is never deleted, so ~BView
	// can still name it at any time.
	static KeyRouter* router = new KeyRouter;
	return router;
}

// What an edge adds when the parent grows by delta: nothing for an edge
// that follows the parent's left or top side, all of it for the right or
// bottom side, half for the centre.
float edgeShift(uint32 rule, bool horizontal, float delta)
{
	if (rule == 5)
		return delta / 2;
	if ((horizontal && rule == 4) || (!horizontal && rule == 3))
		return delta;
	return 0;
}

} // namespace

namespace BPrivate {

QWidget* view_widget(const BView* view)
{
	return view != nullptr ? view->Data()->widget : nullptr;
}

QWidget* view_focus_widget(const BView* view)
{
	return view != nullptr ? view->Data()->focusWidget : nullptr;
}

BView* view_for_widget(const QWidget* widget)
{
	// Climbs from the widget itself, so that a widget nested in a view's content finds the view
	// around it. The nearest marked widget wins, and the search does not go beyond the window.
	for (const QWidget* current = widget; current != nullptr; current = current->parentWidget()) {
		QVariant value = current->property(kViewProperty);
		if (value.isValid())
			return reinterpret_cast<BView*>(value.value<quintptr>());
		if (current->isWindow())
			break;
	}
	return nullptr;
}

void route_keys(BView* view, QWidget* widget)
{
	// The property holds the bare pointer as a number, so it is good only as long as the view
	// lives.
	widget->setProperty(kViewProperty, QVariant::fromValue((quintptr)view));
	widget->setAttribute(Qt::WA_InputMethodEnabled, false);
	widget->installEventFilter(keyRouter());
}

void set_view_content(BView* view, QWidget* content)
{
	ViewData* data = view->Data();
	content->setParent(data->widget);
	// Child views have their widgets under the same parent; the content must lie below them or it
	// would cover them.
	content->lower();
	data->content = content;
	// From here on MakeFocus gives Qt's focus to the content instead of the plain view widget.
	data->focusWidget = content;
	route_keys(view, content);
	content->setFont(data->widget->font());
	QRect bounds = to_qrect(view->Bounds());
	content->setGeometry(0, 0, bounds.width(), bounds.height());
	// Changing the parent leaves a widget hidden, so it must be shown explicitly.
	content->show();
}

} // namespace BPrivate

// Copies be_plain_font, which must therefore exist before the first view is made. The widget has
// no parent yet and stays invisible until AddChild gives it one.
BView::BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags) :
	BHandler(name),
	fData(new BPrivate::ViewData),
	fFrame(frame),
	fResizingMode(resizingMode),
	fFlags(flags),
	fParent(nullptr),
	fWindow(nullptr),
	fHideCount(0),
	fViewColor(make_color(216, 216, 216)),
	fHighColor(make_color(0, 0, 0)),
	fLowColor(make_color(216, 216, 216)),
	fFont(*be_plain_font)
{
	ViewWidget* widget = new ViewWidget(this);
	fData->widget = widget;
	fData->focusWidget = widget;
	BPrivate::route_keys(this, widget);
	widget->setFont(BPrivate::to_qfont(fFont));
	applyGeometry();
}

BView::~BView()
{
	// Leaves the parent or window first, while the children are still in place. The subclass part
	// is already destroyed, so detach hooks called on this view are BView's own empty ones.
	RemoveSelf();
	while (!fChildren.empty()) {
		BView* child = fChildren.back();
		// Removing before deleting takes the child out of fChildren and clears its parent, so its
		// own destructor finds nothing left to leave.
		RemoveChild(child);
		delete child;
	}
	static_cast<ViewWidget*>(fData->widget)->forget();
	fData->widget->removeEventFilter(keyRouter());
	if (fData->content != nullptr)
		fData->content->removeEventFilter(keyRouter());
	// The content is a Qt child of this widget and is deleted with it.
	delete fData->widget;
	delete fData;
}

void BView::AttachedToWindow()
{
}

void BView::AllAttached()
{
}

void BView::DetachedFromWindow()
{
}

void BView::AllDetached()
{
}

void BView::FrameResized(float, float)
{
}

void BView::FrameMoved(BPoint)
{
}

// An unhandled key climbs to the topmost view, and any override on the way may take it. Only at
// the top does Tab move the focus, backwards when Shift is held.
void BView::KeyDown(const char* bytes, int32 numBytes)
{
	if (fParent != nullptr) {
		fParent->KeyDown(bytes, numBytes);
		return;
	}
	if (fWindow != nullptr && numBytes == 1 && bytes[0] == B_TAB)
		fWindow->navigate((modifiers() & B_SHIFT_KEY) == 0);
}

void BView::MessageReceived(BMessage* message)
{
	BHandler::MessageReceived(message);
}

void BView::MakeFocus(bool focus)
{
	if (fWindow == nullptr)
		return;
	if (focus) {
		// The record is set before Qt is asked, so IsFocus does not depend on Qt accepting the
		// focus at once.
		fWindow->fFocus = this;
		fData->focusWidget->setFocus(Qt::OtherFocusReason);
	} else if (fWindow->fFocus == this) {
		fWindow->fFocus = nullptr;
		fData->focusWidget->clearFocus();
	}
}

void BView::Show()
{
	// Calls to Hide nest: after two of them the view needs two calls to Show. A surplus Show is
	// ignored, so the count never goes below zero.
	if (fHideCount > 0) {
		fHideCount--;
		updateVisibility();
	}
}

void BView::Hide()
{
	fHideCount++;
	updateVisibility();
}

void BView::updateVisibility()
{
	// A widget without a parent would become a window of its own.
	if (fData->widget->parentWidget() != nullptr)
		fData->widget->setVisible(fHideCount == 0);
}

void BView::GetPreferredSize(float* width, float* height)
{
	if (width != nullptr)
		*width = fFrame.Width();
	if (height != nullptr)
		*height = fFrame.Height();
}

void BView::ResizeToPreferred()
{
	// The current size is the default for an override that fills in only one of the two values.
	float width = fFrame.Width();
	float height = fFrame.Height();
	GetPreferredSize(&width, &height);
	ResizeTo(width, height);
}

void BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == nullptr)
		return;
	if (mask & B_FONT_FAMILY_AND_STYLE) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		fFont.SetFamilyAndStyle(family, style);
	}
	if (mask & B_FONT_SIZE)
		fFont.SetSize(font->Size());
	// The face is copied alone only when family and style are not, so that it does not override
	// the style just set.
	if ((mask & B_FONT_FACE) && !(mask & B_FONT_FAMILY_AND_STYLE))
		fFont.SetFace(font->Face());
	if (mask & B_FONT_SPACING)
		fFont.SetSpacing(font->Spacing());
	QFont qtFont = BPrivate::to_qfont(fFont);
	fData->widget->setFont(qtFont);
	// The content was given a font of its own in set_view_content, so it has to be told of the
	// change too.
	if (fData->content != nullptr)
		fData->content->setFont(qtFont);
	fData->widget->update();
	ViewStateChanged();
}

void BView::SetToolTip(const char* text)
{
	fData->toolTip = text != nullptr ? text : "";
	QString markup = toolTipMarkup(fData->toolTip);
	fData->widget->setToolTip(markup);
	// A widget that fills the view gets the pointer, so it shows the tip.
	if (fData->content != nullptr)
		fData->content->setToolTip(markup);
}

const char* BView::ToolTipText() const
{
	return fData->toolTip.c_str();
}

void BView::SetViewColor(rgb_color color)
{
	fViewColor = color;
	fData->widget->update();
	ViewStateChanged();
}

void BView::SetLowColor(rgb_color color)
{
	fLowColor = color;
	fData->widget->update();
	ViewStateChanged();
}

void BView::ViewStateChanged()
{
}

void BView::AddChild(BView* child, BView* before)
{
	if (child == nullptr)
		return;
	// A view cannot hold itself or one of its ancestors: the tree would
	// become a loop.
	for (BView* ancestor = this; ancestor != nullptr; ancestor = ancestor->fParent) {
		if (ancestor == child)
			return;
	}
	// Must come before the search for the position: the child may already be in this very list,
	// and removing it would shift the entries. A before that is null or not found puts the child
	// at the end.
	child->RemoveSelf();
	auto position = std::find(fChildren.begin(), fChildren.end(), before);
	fChildren.insert(position, child);
	child->fParent = this;
	child->fData->widget->setParent(fData->widget);
	if (before != nullptr && position != fChildren.end())
		child->fData->widget->stackUnder(before->fData->widget);
	// Qt puts a reparented widget at (0, 0) and hides it, so position and visibility are applied
	// again. A Hide made before the view had a parent takes effect here.
	child->applyGeometry();
	child->updateVisibility();
	if (fWindow != nullptr) {
		child->attachTo(fWindow);
		child->callAttached();
		child->callAllAttached();
	}
}

bool BView::RemoveChild(BView* child)
{
	if (child == nullptr || child->fParent != this)
		return false;
	// The detach hooks run while the child is still linked to its parent and window.
	if (fWindow != nullptr)
		child->detachFromWindow();
	fChildren.erase(std::find(fChildren.begin(), fChildren.end(), child));
	child->fParent = nullptr;
	// The child's widget is no longer owned by this one. The caller now has the child and must
	// delete it or add it elsewhere.
	child->fData->widget->setParent(nullptr);
	return true;
}

bool BView::RemoveSelf()
{
	if (fParent != nullptr)
		return fParent->RemoveChild(this);
	if (fWindow != nullptr)
		return fWindow->RemoveChild(this);
	return false;
}

int32 BView::CountChildren() const
{
	return (int32)fChildren.size();
}

BView* BView::ChildAt(int32 index) const
{
	return BPrivate::child_at(fChildren, index);
}

BView* BView::FindView(const char* name) const
{
	return BPrivate::find_view(fChildren, name);
}

void BView::attachTo(BWindow* window)
{
	// The whole subtree gets its window before AddChild calls any hook, so a hook can already use
	// the window of a view further down.
	fWindow = window;
	window->AddHandler(this);
	for (BView* child : fChildren)
		child->attachTo(window);
}

void BView::callAttached()
{
	AttachedToWindow();
	for (BView* child : fChildren)
		child->callAttached();
}

void BView::callAllAttached()
{
	// Children come first here, so AllAttached tells a view that everything below it has been
	// attached; AttachedToWindow runs in the opposite order, parent first.
	for (BView* child : fChildren)
		child->callAllAttached();
	AllAttached();
}

void BView::callDetached()
{
	for (BView* child : fChildren)
		child->callDetached();
	DetachedFromWindow();
}

void BView::callAllDetached()
{
	for (BView* child : fChildren)
		child->callAllDetached();
	AllDetached();
}

void BView::detachFromWindow()
{
	// Kept in a local because the loop clears fWindow, beginning with this view's own.
	BWindow* window = fWindow;
	callDetached();
	callAllDetached();
	// Walks the subtree with a list instead of recursion. Each view is taken off the window's
	// records before it loses its pointer to the window.
	std::vector<BView*> stack{this};
	while (!stack.empty()) {
		BView* view = stack.back();
		stack.pop_back();
		window->viewGone(view);
		window->RemoveHandler(view);
		view->fWindow = nullptr;
		stack.insert(stack.end(), view->fChildren.begin(), view->fChildren.end());
	}
}

bool BView::IsHidden() const
{
	if (fHideCount > 0)
		return true;
	if (fParent != nullptr)
		return fParent->IsHidden();
	if (fWindow != nullptr)
		return fWindow->IsHidden();
	return false;
}

// Ancestors above lookingFrom are not asked, but its own hide count still matters. If lookingFrom
// is not met on the way up, the answer is that of IsHidden().
bool BView::IsHidden(const BView* lookingFrom) const
{
	if (fHideCount > 0)
		return true;
	if (this == lookingFrom)
		return false;
	if (fParent != nullptr)
		return fParent->IsHidden(lookingFrom);
	if (fWindow != nullptr)
		return fWindow->IsHidden();
	return false;
}

bool BView::IsFocus() const
{
	return fWindow != nullptr && fWindow->CurrentFocus() == this;
}

BRect BView::Bounds() const
{
	return BRect(0, 0, fFrame.Width(), fFrame.Height());
}

// Pushes fFrame to Qt. The layout callback comes last, when the widget and its content already
// have their new size.
void BView::applyGeometry()
{
	QRect geometry = BPrivate::to_qrect(fFrame);
	fData->widget->setGeometry(geometry);
	if (fData->content != nullptr)
		fData->content->setGeometry(0, 0, geometry.width(), geometry.height());
	if (fData->layout)
		fData->layout(geometry.width(), geometry.height());
}

void BView::MoveTo(float x, float y)
{
	if (x == fFrame.left && y == fFrame.top)
		return;
	// Children need no update, as their frames are relative to this view.
	fFrame.OffsetTo(x, y);
	applyGeometry();
	if (fFlags & B_FRAME_EVENTS)
		FrameMoved(fFrame.LeftTop());
}

void BView::MoveBy(float dx, float dy)
{
	MoveTo(fFrame.left + dx, fFrame.top + dy);
}

void BView::ResizeTo(float width, float height)
{
	ResizeBy(width - fFrame.Width(), height - fFrame.Height());
}

void BView::ResizeBy(float dx, float dy)
{
	if (dx == 0 && dy == 0)
		return;
	fFrame.right += dx;
	fFrame.bottom += dy;
	applyGeometry();
	// Goes over a copy, since the children's frame hooks may change the list.
	for (BView* child : std::vector<BView*>(fChildren))
		child->parentResized(dx, dy);
	if (fFlags & B_FRAME_EVENTS)
		FrameResized(fFrame.Width(), fFrame.Height());
}

// Each edge has four bits of the mode: right 0 to 3, bottom 4 to 7, left 8 to 11, top 12 to 15.
// When the parent grows by 10, a view from 20 to 60 goes to 30 to 70 if both edges follow the
// right side, and to 20 to 70 if only its right edge does. A shrinking parent cannot push the size
// below zero.
void BView::parentResized(float dx, float dy)
{
	uint32 mode = fResizingMode;
	float left = fFrame.left + edgeShift((mode >> 8) & 0xf, true, dx);
	float right = fFrame.right + edgeShift(mode & 0xf, true, dx);
	float top = fFrame.top + edgeShift((mode >> 12) & 0xf, false, dy);
	float bottom = fFrame.bottom + edgeShift((mode >> 4) & 0xf, false, dy);
	float width = std::max(0.0f, right - left);
	float height = std::max(0.0f, bottom - top);
	MoveTo(left, top);
	ResizeTo(width, height);
}

BPoint BView::ConvertToParent(BPoint point) const
{
	return BPoint(point.x + fFrame.left, point.y + fFrame.top);
}

BPoint BView::ConvertToScreen(BPoint point) const
{
	BPoint result = point;
	// Adds the origin of each view up to the topmost one, then the window's: (1, 1) in a view at
	// (10, 5), inside one at (20, 30), in a window at (100, 100) gives (131, 136). Without a
	// window the last step is left out.
	for (const BView* view = this; view != nullptr; view = view->fParent)
		result = view->ConvertToParent(result);
	if (fWindow != nullptr)
		result += fWindow->Frame().LeftTop();
	return result;
}

BRect BView::ConvertToScreen(BRect rect) const
{
	return BRect(ConvertToScreen(rect.LeftTop()), ConvertToScreen(rect.RightBottom()));
}

void BView::Invalidate()
{
	fData->widget->update();
}

void BView::Invalidate(BRect rect)
{
	fData->widget->update(BPrivate::to_qrect(rect));
}

void BView::GetFont(BFont* font) const
{
	if (font != nullptr)
		*font = fFont;
}

float BView::StringWidth(const char* string) const
{
	return fFont.StringWidth(string);
}

void BView::GetFontHeight(font_height* height) const
{
	fFont.GetHeight(height);
}

BLooper* BView::Looper() const
{
	return fWindow;
}
