/*
 * Describes a font and measures text with it, through Qt when a GUI application exists and by
 * fixed factors otherwise. The three system fonts are static objects built before any application,
 * so they start with provisional values; resolve fills them in on first use after be_app is set.
 * Methods that need family, style, size or face therefore resolve first. Measuring goes through
 * withMetrics, which keeps the Qt metrics of one font for reuse on the application's thread.
 */
#include "Font.h"

#include "Application.h"
#include "KitPrivate.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

const BFont gPlainFont(0);
const BFont gBoldFont(1);
const BFont gFixedFont(2);

void copyName(char* target, const char* source)
{
	// Cuts a longer name to 63 bytes and always ends it with a null. Style buffers have the same
	// size, so this limit fits them too.
	snprintf(target, B_FONT_FAMILY_LENGTH + 1, "%s", source);
}

bool haveGui()
{
	// A plain QCoreApplication does not count, since Qt's font classes need a QGuiApplication.
	return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The Qt metrics of the font measured last, on the GUI thread: making the
// Qt font costs more than measuring a short label. They belong to the
// application they were made in and go with it.
struct MetricsCache {
	QCoreApplication* application = nullptr;
	font_family family;
	font_style style;
	float size = 0;
	uint16 face = 0;
	uint8 spacing = 0;
	// Optional because QFontMetricsF has no default constructor; empty means that nothing is
	// cached.
	std::optional<QFontMetricsF> metrics;
};

MetricsCache gMetricsCache;

bool sameFont(const MetricsCache& cache, const BFont& font)
{
	// GetFamilyAndStyle also resolves font, so a system font is compared by its final values.
	font_family family;
	font_style style;
	font.GetFamilyAndStyle(&family, &style);
	return cache.metrics.has_value() && cache.size == font.Size() && cache.face == font.Face()
		&& cache.spacing == font.Spacing() && strcmp(cache.family, family) == 0
		&& strcmp(cache.style, style) == 0;
}

// Calls measure with the metrics of font; call only with a GUI application.
template<typename Measure> auto withMetrics(const BFont& font, Measure measure)
{
	QCoreApplication* application = QCoreApplication::instance();
	// Other threads build their own metrics for each call, which keeps the cache to one thread and
	// free of a lock.
	if (QThread::currentThread() != application->thread())
		return measure(QFontMetricsF(BPrivate::to_qfont(font)));
	MetricsCache& cache = gMetricsCache;
	if (cache.application != application) {
		cache.metrics.reset();
		cache.application = application;
		// Runs once for each application and drops the metrics with it. Clearing the pointer also
		// makes a later application count as new, even if it lands at the same address.
		QObject::connect(application, &QObject::destroyed, [] {
			gMetricsCache.metrics.reset();
			gMetricsCache.application = nullptr;
		});
	}
	if (!sameFont(cache, font)) {
		font.GetFamilyAndStyle(&cache.family, &cache.style);
		cache.size = font.Size();
		cache.face = font.Face();
		cache.spacing = font.Spacing();
		cache.metrics.emplace(BPrivate::to_qfont(font));
	}
	return measure(*cache.metrics);
}

} // namespace

const BFont* be_plain_font = &gPlainFont;
const BFont* be_bold_font = &gBoldFont;
const BFont* be_fixed_font = &gFixedFont;

// The size and style set here last only until resolve replaces them; the face and spacing stay as
// chosen here.
BFont::BFont(int32 systemFont) :
	fSize(11),
	fFace(systemFont == 1 ? B_BOLD_FACE : B_REGULAR_FACE),
	fSpacing(systemFont == 2 ? B_FIXED_SPACING : B_CHAR_SPACING),
	fSystemFont(systemFont)
{
	// Filled in by resolve() once the application has chosen the fonts;
	// nothing else may be read during static initialisation.
	fFamily[0] = '\0';
	copyName(fStyle, systemFont == 1 ? "Bold" : "Regular");
}

BFont::BFont() :
	BFont(*be_plain_font)
{
}

BFont::BFont(const BFont& font) :
	fSize(font.fSize),
	fFace(font.fFace),
	fSpacing(font.fSpacing),
	fSystemFont(font.fSystemFont)
{
	// The initialisers above ran before this call and may have copied provisional values, so the
	// fields are copied again. Without an application fSystemFont stays >= 0 and the copy resolves
	// itself later.
	font.resolve();
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fFace = font.fFace;
	fSystemFont = font.fSystemFont;
}

BFont::BFont(const BFont* font) :
	BFont(font != nullptr ? *font : *be_plain_font)
{
}

BFont& BFont::operator=(const BFont& font)
{
	if (this == &font)
		return *this;
	font.resolve();
	memcpy(fFamily, font.fFamily, sizeof(fFamily));
	memcpy(fStyle, font.fStyle, sizeof(fStyle));
	fSize = font.fSize;
	fFace = font.fFace;
	fSpacing = font.fSpacing;
	fSystemFont = font.fSystemFont;
	return *this;
}

bool BFont::operator==(const BFont& font) const
{
	resolve();
	font.resolve();
	return strcmp(fFamily, font.fFamily) == 0 && strcmp(fStyle, font.fStyle) == 0
		&& fSize == font.fSize && fFace == font.fFace && fSpacing == font.fSpacing;
}

void BFont::resolve() const
{
	// Does nothing for a concrete font, or while there is no application to ask. The fields are
	// mutable so that const readers can trigger this.
	if (fSystemFont < 0 || be_app == nullptr)
		return;
	const BPrivate::SystemFontInfo& info = BPrivate::system_font_info(fSystemFont);
	copyName(fFamily, info.family.c_str());
	copyName(fStyle, info.style.c_str());
	fSize = info.size;
	fSystemFont = -1;
}

status_t BFont::SetFamilyAndStyle(const char* family, const char* style)
{
	resolve();
	// Tested before any name is stored, so a refused call changes neither family nor style.
	if (family != nullptr && family[0] == '\0')
		return B_NAME_NOT_FOUND;
	if (family != nullptr)
		copyName(fFamily, family);
	if (style != nullptr) {
		copyName(fStyle, style);
		// The face is rebuilt from the style name alone: "Bold Italic" gives 0x0020 | 0x0001 =
		// 0x0021, a name with none of these words gives B_REGULAR_FACE, and an earlier underscore
		// bit is lost.
		uint16 face = 0;
		if (strstr(style, "Bold") != nullptr)
			face |= B_BOLD_FACE;
		if (strstr(style, "Italic") != nullptr || strstr(style, "Oblique") != nullptr)
			face |= B_ITALIC_FACE;
		fFace = face != 0 ? face : (uint16)B_REGULAR_FACE;
	}
	// Makes the font concrete even before there is an application; otherwise a later resolve would
	// overwrite what was just set.
	fSystemFont = -1;
	return B_OK;
}

void BFont::GetFamilyAndStyle(font_family* family, font_style* style) const
{
	resolve();
	if (family != nullptr)
		memcpy(*family, fFamily, sizeof(fFamily));
	if (style != nullptr)
		memcpy(*style, fStyle, sizeof(fStyle));
}

void BFont::SetSize(float size)
{
	resolve();
	// Zero and negative sizes are ignored, yet the font still becomes concrete below.
	if (size > 0)
		fSize = size;
	fSystemFont = -1;
}

float BFont::Size() const
{
	resolve();
	return fSize;
}

void BFont::SetFace(uint16 face)
{
	resolve();
	fFace = face;
	// The style name is replaced to match the bits, so a name such as "Light" is lost. All the
	// bits stay in fFace, including those that have no style name.
	const char* style = "Regular";
	if ((face & B_BOLD_FACE) && (face & B_ITALIC_FACE))
		style = "Bold Italic";
	else if (face & B_BOLD_FACE)
		style = "Bold";
	else if (face & B_ITALIC_FACE)
		style = "Italic";
	copyName(fStyle, style);
	fSystemFont = -1;
}

uint16 BFont::Face() const
{
	resolve();
	return fFace;
}

void BFont::SetSpacing(uint8 spacing)
{
	// Needs no resolve, which leaves the spacing alone.
	fSpacing = spacing;
}

uint8 BFont::Spacing() const
{
	return fSpacing;
}

float BFont::StringWidth(const char* string) const
{
	return string != nullptr ? StringWidth(string, (int32)strlen(string)) : 0;
}

float BFont::StringWidth(const char* string, int32 length) const
{
	if (string == nullptr || length <= 0)
		return 0;
	// Stops at a null byte, so a length beyond the end of the text is cut to it.
	length = (int32)strnlen(string, length);
	if (!haveGui())
		return Size() * 0.6f * length;
	QString text = QString::fromUtf8(string, length);
	return withMetrics(*this,
		[&text](const QFontMetricsF& metrics) { return (float)metrics.horizontalAdvance(text); });
}

void BFont::GetHeight(font_height* height) const
{
	if (height == nullptr)
		return;
	if (!haveGui()) {
		// Rounded up to whole pixels: size 11 gives an ascent of 9 (from 8.8) and a descent of 3
		// (from 2.2).
		height->ascent = std::ceil(Size() * 0.8f);
		height->descent = std::ceil(Size() * 0.2f);
		height->leading = 0;
		return;
	}
	withMetrics(*this, [height](const QFontMetricsF& metrics) {
		height->ascent = (float)metrics.ascent();
		height->descent = (float)metrics.descent();
		height->leading = (float)metrics.leading();
		return 0;
	});
}

bool BFont::IsFixed() const
{
	if (!haveGui())
		return fSpacing == B_FIXED_SPACING;
	// Asks about the font Qt really found, which may differ from the family requested.
	return QFontInfo(BPrivate::to_qfont(*this)).fixedPitch();
}
