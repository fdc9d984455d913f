/*
 * Surrounds a target view with a border and optional scroll bars. The constructor sizes itself
 * around the target, takes it as a child just inside the border and couples each bar to the
 * matching one of the target's Qt scroll area. From then on scrolling travels through Qt signals
 * in both directions, while the hooks in Data() paint the border and place the bars.
 */
#include "ScrollView.h"

#include "KitPrivate.h"
#include "TextView.h"

#include <QAbstractScrollArea>
#include <QPainter>
#include <QScrollBar>

namespace {

float borderSize(border_style border)
{
	switch (border) {
		case B_FANCY_BORDER:
			return 2;
		case B_PLAIN_BORDER:
			return 1;
		default:
			return 0;
	}
}

BRect scrollFrame(BView* target, bool horizontal, bool vertical, border_style border)
{
	// Grows outwards from the target: with a fancy border, (10, 10, 109, 59) becomes (8, 8, 111,
	// 61) before room for the bars is added at the right and bottom.
	BRect frame = target != nullptr ? target->Frame() : BRect(0, 0, 10, 10);
	float size = borderSize(border);
	frame.InsetBy(-size, -size);
	if (vertical)
		frame.right += B_V_SCROLL_BAR_WIDTH;
	if (horizontal)
		frame.bottom += B_H_SCROLL_BAR_HEIGHT;
	return frame;
}

// Keeps a bar of ours and the scroll area's own (hidden) bar in step.
void couple(QScrollBar* ours, QScrollBar* theirs)
{
	QObject::connect(theirs, &QScrollBar::rangeChanged, ours, [ours](int minimum, int maximum) {
		ours->setRange(minimum, maximum);
		ours->setEnabled(maximum > minimum);
	});
	// The two connections do not loop, because setValue emits valueChanged only when the value
	// really changes.
	QObject::connect(theirs, &QScrollBar::valueChanged, ours, &QScrollBar::setValue);
	QObject::connect(ours, &QScrollBar::valueChanged, theirs, &QScrollBar::setValue);
	// Signals report only later changes, so the present state is copied once by hand.
	ours->setRange(theirs->minimum(), theirs->maximum());
	ours->setPageStep(theirs->pageStep());
	ours->setSingleStep(theirs->singleStep());
	ours->setValue(theirs->value());
	ours->setEnabled(theirs->maximum() > theirs->minimum());
	// A page step has no change signal of its own, so it is read again whenever the range changes.
	QObject::connect(theirs, &QScrollBar::rangeChanged, ours,
		[ours, theirs](int, int) { ours->setPageStep(theirs->pageStep()); });
}

} // namespace

BScrollView::BScrollView(const char* name, BView* target, uint32 resizingMode, uint32 flags,
	bool horizontal, bool vertical, border_style border) :
	BView(scrollFrame(target, horizontal, vertical, border), name, resizingMode, flags),
	fTarget(target),
	fBorder(border),
	fHorizontal(nullptr),
	fVertical(nullptr)
{
	QWidget* widget = BPrivate::view_widget(this);
	QAbstractScrollArea* area = nullptr;
	if (target != nullptr) {
		float size = borderSize(border);
		// The base class has already read the target's old frame, so moving the target now cannot
		// shift this view.
		target->RemoveSelf();
		target->MoveTo(size, size);
		AddChild(target);
		// A target without a Qt scroll area leaves this null, and the bars stay disabled.
		area = qobject_cast<QAbstractScrollArea*>(BPrivate::view_focus_widget(target));
	}
	if (vertical) {
		fVertical = new QScrollBar(Qt::Vertical, widget);
		fVertical->setFocusPolicy(Qt::NoFocus);
		fVertical->setEnabled(false);
		if (area != nullptr)
			couple(fVertical, area->verticalScrollBar());
		fVertical->show();
	}
	if (horizontal) {
		fHorizontal = new QScrollBar(Qt::Horizontal, widget);
		fHorizontal->setFocusPolicy(Qt::NoFocus);
		fHorizontal->setEnabled(false);
		if (area != nullptr)
			couple(fHorizontal, area->horizontalScrollBar());
		fHorizontal->show();
	}
	Data()->paint = [this](QPainter& painter) { paintBorder(painter); };
	Data()->layout = [this](int width, int height) { layout(width, height); };
	// The layout hook was set only after the base class took its frame, so the first layout is run
	// here.
	QRect bounds = BPrivate::to_qrect(Bounds());
	layout(bounds.width(), bounds.height());
}

BScrollView::~BScrollView()
{
	// Both hooks capture this object, so they are cleared before the base class is torn down.
	Data()->paint = nullptr;
	Data()->layout = nullptr;
}

bool BScrollView::HasScrollBar(orientation direction) const
{
	return direction == B_VERTICAL ? fVertical != nullptr : fHorizontal != nullptr;
}

void BScrollView::layout(int width, int height)
{
	int size = (int)borderSize(fBorder);
	int barWidth = (int)B_V_SCROLL_BAR_WIDTH;
	int barHeight = (int)B_H_SCROLL_BAR_HEIGHT;
	int innerWidth = width - 2 * size;
	int innerHeight = height - 2 * size;
	// With both bars present, each stops short by the other's thickness, leaving the bottom right
	// corner free.
	if (fVertical != nullptr) {
		fVertical->setGeometry(width - size - barWidth, size, barWidth,
			innerHeight - (fHorizontal != nullptr ? barHeight : 0));
	}
	if (fHorizontal != nullptr) {
		fHorizontal->setGeometry(size, height - size - barHeight,
			innerWidth - (fVertical != nullptr ? barWidth : 0), barHeight);
	}
}

void BScrollView::paintBorder(QPainter& painter)
{
	// A one-pixel outline reaches one pixel past the rectangle's size, so it is shrunk by 1 to
	// keep the right and bottom lines inside the view.
	QRect bounds = BPrivate::to_qrect(Bounds()).adjusted(0, 0, -1, -1);
	QColor base = BPrivate::to_qcolor(ViewColor());
	switch (fBorder) {
		case B_FANCY_BORDER:
			painter.setPen(base.darker(140));
			painter.drawRect(bounds);
			painter.setPen(base.darker(200));
			painter.drawRect(bounds.adjusted(1, 1, -1, -1));
			break;
		case B_PLAIN_BORDER:
			painter.setPen(base.darker(170));
			painter.drawRect(bounds);
			break;
		case B_NO_BORDER:
			break;
	}
}
