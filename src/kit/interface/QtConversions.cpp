/*
 * Converts the kit's colours, fonts and rectangles to their Qt counterparts. Each function stands
 * alone and keeps no state.
 */
#include "KitPrivate.h"

#include "Application.h"
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace BPrivate {

QColor to_qcolor(rgb_color color)
{
	// The kit draws every colour opaque.
	return QColor(color.red, color.green, color.blue);
}

QFont to_qfont(const BFont& font)
{
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	QFont result(QString::fromUtf8(family));
	// Qt accepts only pixel sizes above 0, so a size that rounds to 0 becomes 1.
	result.setPixelSize(std::max(1, (int)std::lround(font.Size())));
	uint16 face = font.Face();
	result.setBold((face & B_BOLD_FACE) != 0 || strstr(style, "Bold") != nullptr);
	result.setItalic((face & B_ITALIC_FACE) != 0 || strstr(style, "Italic") != nullptr
		|| strstr(style, "Oblique") != nullptr);
	result.setUnderline((face & B_UNDERSCORE_FACE) != 0);
	// A family that the system fonts list with a stretch other than 100 needs it set here; the
	// first match wins.
	for (int32 which = 0; which < 3; which++) {
		const SystemFontInfo& info = system_font_info(which);
		if (info.family == family && info.stretch != 100) {
			result.setStretch(info.stretch);
			break;
		}
	}
	if (font.Spacing() == B_FIXED_SPACING)
		result.setStyleHint(QFont::Monospace);
	return result;
}

QRect to_qrect(const BRect& rect)
{
	int left = (int)std::lround(rect.left);
	int top = (int)std::lround(rect.top);
	int right = (int)std::lround(rect.right);
	int bottom = (int)std::lround(rect.bottom);
	// Kit edges are inclusive: left 0 and right 9 give width 10, while right -1 or less gives 0.
	return QRect(left, top, std::max(0, right - left + 1), std::max(0, bottom - top + 1));
}

} // namespace BPrivate
