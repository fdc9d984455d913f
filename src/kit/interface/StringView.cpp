/*
 * Draws a single line of text, aligned left, right or centred, through the paint callback that
 * BView's widget runs after filling the view colour. The setters only store a value and ask for a
 * repaint; font and high colour are read at each paint.
 */
#include "StringView.h"

#include "KitPrivate.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

BStringView::BStringView(
	BRect frame, const char* name, const char* text, uint32 resizingMode, uint32 flags) :
	BView(frame, name, resizingMode, flags),
	fText(text != nullptr ? text : ""),
	fHasText(text != nullptr),
	fAlignment(B_ALIGN_LEFT)
{
	Data()->paint = [this](QPainter& painter) { paint(painter); };
}

BStringView::~BStringView()
{
	// The callback captures this, so it is cleared before the base destructor takes the widget
	// down.
	Data()->paint = nullptr;
}

void BStringView::SetText(const char* text)
{
	fHasText = text != nullptr;
	fText = fHasText ? text : "";
	Invalidate();
}

void BStringView::SetAlignment(alignment flag)
{
	fAlignment = flag;
	Invalidate();
}

void BStringView::GetPreferredSize(float* width, float* height)
{
	font_height metrics;
	GetFontHeight(&metrics);
	if (width != nullptr)
		*width = std::ceil(StringWidth(fText.c_str()));
	if (height != nullptr)
		*height = std::ceil(metrics.ascent + metrics.descent + metrics.leading);
}

void BStringView::paint(QPainter& painter)
{
	if (fText.empty())
		return;
	BFont font;
	GetFont(&font);
	QFont qtFont = BPrivate::to_qfont(font);
	QFontMetrics metrics(qtFont);
	QRect bounds = BPrivate::to_qrect(Bounds());
	QString text = QString::fromUtf8(fText.c_str());
	int width = metrics.horizontalAdvance(text);
	// With bounds 100 wide and text 40 wide, x becomes 60 for right and 30 for centre.
	int x = 0;
	if (fAlignment == B_ALIGN_RIGHT)
		x = bounds.width() - width;
	else if (fAlignment == B_ALIGN_CENTER)
		x = (bounds.width() - width) / 2;
	// The baseline sits so that the text is centred in the height, as far
	// as the height allows; a low view keeps the descenders.
	int textHeight = metrics.ascent() + metrics.descent();
	int baseline = (bounds.height() - textHeight) / 2 + metrics.ascent();
	baseline = std::min(baseline, bounds.height() - metrics.descent());
	// The last bound wins: with ascent 12, descent 4 and height 10 the baseline goes from 9 to 6
	// and ends at 12.
	baseline = std::max(baseline, metrics.ascent());
	painter.setFont(qtFont);
	painter.setPen(BPrivate::to_qcolor(HighColor()));
	painter.drawText(QPoint(x, baseline), text);
}
