#include "AuthorTestSupport.h"

#include <QWidget>

// The single-user field shows only the start of a range list; its tool tip
// shows the whole text and the list's items, marking those that overlap.
TEST_F(AuthorTest, TheSingleUserTipShowsTheWholeTextAndTheRanges)
{
	open({makeEntry("Cool App", 0, "1-9/20,10-49/15,50-999/12")});
	BTextView* single = fViews.fields[kSingle];
	EXPECT_STREQ(single->ToolTipText(),
		"1-9/20,10-49/15,50-999/12\n"
		"From\tTo\tPrice\n"
		"1\t9\t20\n"
		"10\t49\t15\n"
		"50\t999\t12");

	struct Row {
		const char* typed;
		const char* tip;
	};
	std::vector<Row> rows = {
		{"1-5/10,5-9/8,20-30/5",
			"1-5/10,5-9/8,20-30/5\nFrom\tTo\tPrice\n1\t5\t10\toverlaps\n5\t9\t8\toverlaps\n"
			"20\t30\t5"},
		{"1-10/10,3-4/8", "1-10/10,3-4/8\nFrom\tTo\tPrice\n1\t10\t10\toverlaps\n3\t4\t8\toverlaps"},
		{"1-5/10,junk", "1-5/10,junk\nFrom\tTo\tPrice\n1\t5\t10"},
		{"-5", "-5"},
		{"15", "15"},
		{"", ""},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.typed);
		retype(single, row.typed);
		settle();
		EXPECT_STREQ(single->ToolTipText(), row.tip);
	}

	// What Qt shows: the items as table rows, the text escaped.
	retype(single, "1-2/3,<b>");
	settle();
	QString shown = BPrivate::view_focus_widget(single)->toolTip();
	EXPECT_TRUE(shown.contains("<td style=\"padding-right: 8px\">1</td>")) << shown.toStdString();
	EXPECT_TRUE(shown.contains("1-2/3,&lt;b&gt;")) << shown.toStdString();
	ASSERT_TRUE(closeWith(fViews.cancel));
}
