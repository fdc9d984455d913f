/*
 * Draws a bevelled or plain frame in shades of the view colour, with an optional label set into
 * its top line. The constructor installs paint as the view's painting callback, and SetLabel only
 * stores the text and invalidates, so the change appears at the next paint.
 */
#include "Box.h"

#include "KitPrivate.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// Shades of the view colour for the bevel.
QColor shade(const QColor& base, int percent)
{
	// QColor::darker takes an inverse factor: 70 percent becomes 10000 / 70 = 142, which divides
	// the brightness by 1.42.
	return percent > 100 ? base.lighter(percent) : base.darker(10000 / percent);
}

} // namespace

BBox::BBox(BRect frame, const char* name, uint32 resizingMode, uint32 flags, border_style border) :
	BView(frame, name, resizingMode, flags),
	fHasLabel(false),
	fBorder(border)
{
	// The label is drawn in the bold system font.
	SetFont(be_bold_font);
	Data()->paint = [this](QPainter& painter) { paint(painter); };
}

BBox::~BBox()
{
	// The callback captures this, so it is removed before the box's own members go away.
	Data()->paint = nullptr;
}

void BBox::SetLabel(const char* label)
{
	fHasLabel = label != nullptr && label[0] != '\0';
	fLabel = fHasLabel ? label : "";
	Invalidate();
}

void BBox::AttachedToWindow()
{
	BView::AttachedToWindow();
}

void BBox::paint(QPainter& painter)
{
	QRect bounds = BPrivate::to_qrect(Bounds());
	QFont font = BPrivate::to_qfont([this] {
		BFont current;
		GetFont(&current);
		return current;
	}());
	QFontMetrics metrics(font);
	// A one-pixel pen draws one pixel past a QRect's right and bottom, hence the smaller
	// rectangle.
	QRect frame = bounds.adjusted(0, 0, -1, -1);
	if (fHasLabel)
		frame.setTop(metrics.ascent() / 2);

	QColor base = BPrivate::to_qcolor(ViewColor());
	switch (fBorder) {
		case B_FANCY_BORDER:
			// An etched line: dark outside top-left and inside bottom-right,
			// light the other way round.
			painter.setPen(shade(base, 70));
			painter.drawRect(frame.adjusted(0, 0, -1, -1));
			painter.setPen(shade(base, 140));
			painter.drawRect(frame.adjusted(1, 1, 0, 0));
			break;
		case B_PLAIN_BORDER:
			painter.setPen(shade(base, 60));
			painter.drawRect(frame);
			break;
		case B_NO_BORDER:
			break;
	}

	if (fHasLabel) {
		QString text = QString::fromUtf8(fLabel.c_str());
		int width = metrics.horizontalAdvance(text);
		QRect labelRect(10, 0, width + 6, metrics.height());
		// Must follow the border: the fill erases the line behind the label, with 3 pixels spare
		// on each side.
		painter.fillRect(labelRect, base);
		painter.setFont(font);
		painter.setPen(BPrivate::to_qcolor(HighColor()));
		painter.drawText(labelRect.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignTop, text);
	}
}
