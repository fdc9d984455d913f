#ifndef FONT_H
#define FONT_H

#include "SupportDefs.h"

#define B_FONT_FAMILY_LENGTH 63
typedef char font_family[B_FONT_FAMILY_LENGTH + 1];
#define B_FONT_STYLE_LENGTH 63
typedef char font_style[B_FONT_STYLE_LENGTH + 1];

// Which properties SetFont takes from the font it is given.
enum {
	B_FONT_FAMILY_AND_STYLE = 0x00000001,
	B_FONT_SIZE = 0x00000002,
	B_FONT_SPACING = 0x00000010,
	B_FONT_FACE = 0x00000040,
	B_FONT_ALL = 0x000000ff
};

enum {
	B_ITALIC_FACE = 0x0001,
	B_UNDERSCORE_FACE = 0x0002,
	B_BOLD_FACE = 0x0020,
	B_REGULAR_FACE = 0x0040
};

enum { B_CHAR_SPACING = 0, B_FIXED_SPACING = 3 };

struct font_height {
	float ascent;
	float descent;
	float leading;
};

// A font description: family, style, size (in pixels), face. A copy of a
// system font (be_plain_font, ...) is that font as the kit chose it once
// the application exists. Measurements need the application.
class BFont {
public:
	// A copy of be_plain_font.
	BFont();
	BFont(const BFont& font);
	explicit BFont(const BFont* font);

	BFont& operator=(const BFont& font);
	bool operator==(const BFont& font) const;
	bool operator!=(const BFont& font) const { return !(*this == font); }

	// Either may be null to keep the current one. B_NAME_NOT_FOUND for an
	// empty family.
	status_t SetFamilyAndStyle(const char* family, const char* style);
	void GetFamilyAndStyle(font_family* family, font_style* style) const;
	void SetSize(float size);
	float Size() const;
	// Face bits; bold and italic also show in the style name.
	void SetFace(uint16 face);
	uint16 Face() const;
	void SetSpacing(uint8 spacing);
	uint8 Spacing() const;

	// Width in pixels of the UTF-8 text (length bytes of it).
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void GetHeight(font_height* height) const;
	bool IsFixed() const;

	// Kit-internal: a system font (0 plain, 1 bold, 2 fixed) that takes its
	// values from the application once there is one.
	explicit BFont(int32 systemFont);

private:
	void resolve() const;

	mutable font_family fFamily;
	mutable font_style fStyle;
	mutable float fSize;
	mutable uint16 fFace;
	uint8 fSpacing;
	// >= 0 while this is a system font not yet filled in from the
	// application; -1 once it is concrete.
	mutable int32 fSystemFont;
};

// The system fonts; valid once the application exists.
extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
extern const BFont* be_fixed_font;

#endif // FONT_H
