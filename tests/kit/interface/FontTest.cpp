/*
 * Measures one string in a plain font, switches to each of four other fonts and back, and requires
 * exactly the first plain result again.
 */
#include "InterfaceTestSupport.h"

#include <Font.h>

#include <string>
#include <vector>

namespace {

struct Measure {
	float width;
	font_height height;
};

Measure measure(const BFont& font, const char* text)
{
	Measure result;
	result.width = font.StringWidth(text);
	font.GetHeight(&result.height);
	return result;
}

// Measurements taken in turns in different fonts each belong to their own
// font: the metrics the kit keeps between measurements follow the font.
TEST(FontTest, MeasurementsInTurnsKeepToTheirFont)
{
	const char* text = "Wide Products 0123";
	BFont plain(be_plain_font);
	struct Row {
		const char* name;
		BFont font;
	};
	std::vector<Row> rows;
	{
		BFont larger(plain);
		larger.SetSize(plain.Size() * 2);
		BFont bold(plain);
		bold.SetFace(B_BOLD_FACE);
		BFont italic(plain);
		italic.SetFace(B_ITALIC_FACE);
		// Each row holds its own copy of the font, so the locals can end with this block. The
		// larger font must stay first, as rows[0] is read after the loop.
		rows = {
			{"larger", larger},
			{"bold", bold},
			{"fixed", BFont(be_fixed_font)},
			{"italic", italic},
		};
	}
	Measure first = measure(plain, text);
	EXPECT_GT(first.width, 0);
	EXPECT_GT(first.height.ascent, 0);
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		Measure other = measure(row.font, text);
		Measure again = measure(plain, text);
		// Only widths have to differ, since another face may share the plain ascent.
		EXPECT_NE(other.width, first.width);
		EXPECT_EQ(again.width, first.width);
		EXPECT_EQ(again.height.ascent, first.height.ascent);
		// Checks the switch in the other direction, from plain back to the row's font.
		EXPECT_EQ(measure(row.font, text).width, other.width);
	}
	Measure larger = measure(rows[0].font, text);
	EXPECT_GT(
		larger.height.ascent + larger.height.descent, first.height.ascent + first.height.descent);
	// The length counts bytes: 4 takes just "Wide" from the longer text.
	EXPECT_EQ(plain.StringWidth(text, 4), plain.StringWidth("Wide"));
}

} // namespace
