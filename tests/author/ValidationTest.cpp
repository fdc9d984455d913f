/*
 * Types texts into the author window, queues the answers to the questions it should ask, and
 * checks whether OK closes it and what the product list then holds. The first test runs a table of
 * forms: a row that commits is read back from the list and from a second window, and one that does
 * not must leave the list as it was. The other tests call the window's own checks and form methods
 * through locked, because the window has its own thread. Answers must be queued before the call
 * that asks the questions.
 */
#include "AuthorTestSupport.h"

#include <UserEntry.h>

#include <climits>

namespace {

// An expected alert and the index of the button that answers it. In the rows, 0 goes on and 1
// stops the commit, except for kQ4, where 0 stops it as well.
struct Question {
	const char* text;
	int32 answer;
};

// One form to commit with OK. Null texts leave the field as the product
// showed it.
struct FormRow {
	const char* label;
	// With a range the product starts at price 0, so the two are not set together.
	const char* startRange; // the product's range text, or null for price 20
	const char* author;
	const char* comment;
	const char* single;
	const char* site;
	const char* world;
	const char* code;
	std::vector<Question> questions;
	// When false, the stored values below are not compared and their zeros and empty texts are
	// fillers.
	bool commits;
	// What is stored when it commits, and the single-user field shown again.
	int32 userPrice;
	const char* userExtension;
	int32 sitePrice;
	int32 worldPrice;
	const char* productCode;
	// May differ from what was typed: "0" is shown again as an empty field, and 99999999999 as
	// 2147483647.
	const char* shownSingle;
};

} // namespace

// The order of questions matters, since a refusal must end the asking: "00" with kQ5 answered 0
// and kQ6 answered 1 shows two alerts, while "0" with kQ5 answered 1 shows one. A text can raise a
// range question and a zero question together: "-0" asks kQ3, then kQ6, and is stored as price 0
// with the extension "-0".
TEST_F(AuthorTest, ValidationQuestionsAndWhatIsCommitted)
{
	// Short for a text left alone, which keeps each row on a line or two. Where a row leaves site,
	// world and code alone, the expected 300, 4000 and "PRCD" are the values makeEntry gave the
	// product.
	const char* n = nullptr;
	// clang-format off
	std::vector<FormRow> rows = {
		{"plain price", n, n, n, "15", n, n, n, {},
			true, 15, "", 300, 4000, "PRCD", "15"},
		{"zero after a range", "1-5/10", n, n, "0", n, n, n, {{kQ5, 0}, {kQ6, 0}},
			true, 0, "", 300, 4000, "PRCD", ""},
		{"zero refused on the first question", n, n, n, "0", n, n, n, {{kQ5, 1}},
			false, 0, "", 0, 0, "", ""},
		{"zero refused on the second question", n, n, n, "00", n, n, n, {{kQ5, 0}, {kQ6, 1}},
			false, 0, "", 0, 0, "", ""},
		{"negative number is an unparsable range", n, n, n, "-5", n, n, n, {{kQ3, 0}},
			true, 0, "-5", 300, 4000, "PRCD", "-5"},
		{"minus zero: no range and zero", n, n, n, "-0", n, n, n, {{kQ3, 0}, {kQ6, 0}},
			true, 0, "-0", 300, 4000, "PRCD", "-0"},
		{"separate ranges", n, n, n, "1-5/10,6-10/8", n, n, n, {},
			true, 0, "1-5/10,6-10/8", 300, 4000, "PRCD", "1-5/10,6-10/8"},
		{"touching ranges overlap", n, n, n, "1-5/10,5-10/8", n, n, n, {{kQ4, 0}},
			false, 0, "", 0, 0, "", ""},
		{"range inside another", n, n, n, "1-10/10,3-4/8", n, n, n, {{kQ4, 0}},
			false, 0, "", 0, 0, "", ""},
		{"range before junk", n, n, n, "1-5/10,junk", n, n, n, {},
			true, 0, "1-5/10,junk", 300, 4000, "PRCD", "1-5/10,junk"},
		{"range from zero reads as zero", n, n, n, "0-5/10", n, n, n, {{kQ6, 0}},
			true, 0, "0-5/10", 300, 4000, "PRCD", "0-5/10"},
		{"range from zero refused", n, n, n, "0-5/10", n, n, n, {{kQ6, 1}},
			false, 0, "", 0, 0, "", ""},
		{"zero site refused", n, n, n, n, "0", n, n, {{kQ7, 1}},
			false, 0, "", 0, 0, "", ""},
		{"zero site and world accepted", n, n, n, n, "0", "00", n, {{kQ7, 0}, {kQ8, 0}},
			true, 20, "", 0, 0, "PRCD", "20"},
		{"zero world refused", n, n, n, n, n, "", n, {{kQ8, 1}},
			false, 0, "", 0, 0, "", ""},
		{"one-byte code accepted", n, n, n, n, n, n, "X", {{kQ9, 0}},
			true, 20, "", 300, 4000, "X", "20"},
		{"empty code refused", n, n, n, n, n, n, "", {{kQ9, 1}},
			false, 0, "", 0, 0, "", ""},
		{"two-byte code asks nothing", n, n, n, n, n, n, "AB", {},
			true, 20, "", 300, 4000, "AB", "20"},
		{"default code asks nothing", n, n, n, n, n, n, "XXYY", {},
			true, 20, "", 300, 4000, "XXYY", "20"},
		{"longer code keeps four bytes", n, n, n, n, n, n, "ABCDEF", {},
			true, 20, "", 300, 4000, "ABCD", "20"},
		{"longer code is cut before a character", n, n, n, n, n, n, "AB\u20ac", {},
			true, 20, "", 300, 4000, "AB", "20"},
		{"default author and comment continued", n, "Your Name", "Version 1.0 (or whatever)",
			n, n, n, n, {{kQ1, 0}, {kQ2, 0}},
			true, 20, "", 300, 4000, "PRCD", "20"},
		{"stop on the default author asks no more", n, "Your Name", "Version 1.0 (or whatever)",
			n, n, n, n, {{kQ1, 1}},
			false, 0, "", 0, 0, "", ""},
		{"stop on the default comment", n, n, "Version 1.0 (or whatever)", n, n, n, n, {{kQ2, 1}},
			false, 0, "", 0, 0, "", ""},
		{"default author with a blank is not the default", n, "Your Name ", n, n, n, n, n, {},
			true, 20, "", 300, 4000, "PRCD", "20"},
		{"numbers beyond 32 bits are held to the range", n, n, n, "99999999999", "99999999999",
			"4000", n, {},
			true, INT32_MAX, "", INT32_MAX, 4000, "PRCD", "2147483647"},
	};
	// clang-format on

	for (const FormRow& row : rows) {
		SCOPED_TRACE(row.label);
		open({makeEntry("Cool App", row.startRange != nullptr ? 0 : 20, row.startRange)});
		// The order is that of the field indexes setField takes, so it must change together with
		// them.
		const char* texts[] = {row.author, row.comment, row.single, row.site, row.world, row.code};
		for (int32 i = 0; i < 6; i++) {
			if (texts[i] != nullptr)
				setField(i, texts[i]);
		}
		// The alert count runs on from row to row, so each row compares against its own start.
		int32 shownBefore = fAlerts.Shown();
		for (const Question& question : row.questions)
			fAlerts.Expect(question.text, question.answer);

		bool closed = closeWith(fViews.ok);
		EXPECT_EQ(closed, row.commits);
		EXPECT_EQ(fAlerts.Shown() - shownBefore, (int32)row.questions.size());
		// With the count above, this shows that exactly the queued questions were asked: none was
		// left over and none came unannounced.
		EXPECT_EQ(fAlerts.Remaining(), 0);
		for (int32 i = shownBefore; i < fAlerts.Shown(); i++) {
			const BPrivate::SeenAlert& seen = fAlerts.Seen()[i];
			EXPECT_EQ(seen.title, "");
			EXPECT_EQ(seen.type, B_WARNING_ALERT);
		}

		if (!closed) {
			// The window stays with what was typed; Cancel leaves the list.
			if (row.single != nullptr) {
				// The raw text must still be there for the user to correct, not a number read from
				// it.
				EXPECT_EQ(fieldText(kSingle), row.single);
			}
			ASSERT_TRUE(closeWith(fViews.cancel));
			ASSERT_EQ(fList->CountItems(), 1);
			// 300 is the starting price, so even the row that typed "0" for the site must not have
			// written to the list.
			EXPECT_EQ(entryAt(fList, 0)->sitePrice, 300);
		} else {
			ASSERT_EQ(fList->CountItems(), 1);
			// Fetched after OK, because the entry in the list may be another object than the one
			// the window was opened on.
			ProductEntry* stored = entryAt(fList, 0);
			EXPECT_EQ(stored->userPrice, row.userPrice);
			EXPECT_EQ(textOf(stored->userExtension), row.userExtension);
			EXPECT_EQ(stored->sitePrice, row.sitePrice);
			EXPECT_EQ(stored->worldPrice, row.worldPrice);
			EXPECT_EQ(textOf(stored->productCode), row.productCode);

			// Opened again on the stored list, as after a failed store.
			fWindow = new TestAuthorWindow(fOwner, fList);
			fWindow->Show();
			fViews = AuthorViews(fWindow);
			settle();
			EXPECT_EQ(fieldText(kSingle), row.shownSingle);
			ASSERT_TRUE(closeWith(fViews.cancel));
		}
		// A BList does not own its items. They are deleted first and the pointers dropped
		// afterwards, so that the next row starts with one product again.
		for (int32 i = 0; i < fList->CountItems(); i++)
			delete entryAt(fList, i);
		fList->MakeEmpty();
	}
}

// Ranges that share even one number overlap, whatever their order in the list: 1 to 5 and 5 to 9
// share 5, while 1 to 5 and 6 to 10 are separate.
TEST_F(AuthorTest, CheckOverlapComparesEveryOrderedPair)
{
	// The check needs a window to ask from, but no product.
	open({});
	struct Row {
		std::vector<UserEntry> ranges;
		bool separate;
	};
	// The pair that overlaps need not be neighbours: in the row starting with 11 to 20, the first
	// and the third range share 15 to 20. The last row has the lowest 32-bit number as a bound,
	// where comparing by subtraction would overflow.
	std::vector<Row> rows = {
		{{}, true},
		{{{1, 5, 10}}, true},
		{{{1, 5, 10}, {6, 10, 8}, {11, 20, 5}}, true},
		{{{6, 10, 8}, {1, 5, 10}}, true},
		{{{1, 5, 10}, {5, 9, 8}}, false},
		{{{3, 4, 8}, {1, 10, 10}}, false},
		{{{1, 10, 10}, {3, 4, 8}}, false},
		{{{11, 20, 1}, {1, 5, 10}, {15, 30, 2}}, false},
		{{{-10, -1, 1}, {0, 5, 1}}, true},
		{{{INT32_MIN, -1, 1}, {-5, 3, 1}}, false},
	};
	for (size_t r = 0; r < rows.size(); r++) {
		SCOPED_TRACE(r);
		BList list;
		// The list holds addresses inside rows, so the vectors must not change while it is in use.
		for (UserEntry& range : rows[r].ranges)
			list.AddItem(&range);
		// A separate list queues nothing and must not ask. Here answer 0 still makes checkOverlap
		// return false.
		if (!rows[r].separate)
			fAlerts.Expect(kQ4, 0);
		EXPECT_EQ(locked([&] { return fWindow->checkOverlap(&list); }), rows[r].separate);
		EXPECT_EQ(list.CountItems(), (int32)rows[r].ranges.size());
	}
}

TEST_F(AuthorTest, EveryQuestionBeepsFirst)
{
	open({makeEntry("Cool App")});
	setField(kSite, "0");
	setField(kWorld, "0");
	fAlerts.Expect(kQ7, 0);
	fAlerts.Expect(kQ8, 0);
	BPrivate::reset_beep_count();
	// Called directly instead of through OK, so the window stays open and two zero prices give two
	// questions and two beeps.
	EXPECT_TRUE(locked([&] { return fWindow->ValidateDetails(); }));
	EXPECT_EQ(BPrivate::beep_count(), 2);
	ASSERT_EQ(fAlerts.Shown(), 2);
	EXPECT_EQ(fAlerts.Seen()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST_F(AuthorTest, AnyResponseOfTheEntryWinsOverItsOtherResponses)
{
	ProductEntry* entry = makeEntry("Cool App");
	// The entry contradicts itself on purpose: any response is on together with two particular
	// ones.
	entry->responseRequired = 1;
	entry->emailRequired = 1;
	entry->postalRequired = 1;
	entry->keywordRequired = 1;
	open({entry, makeEntry("Tool")});
	EXPECT_EQ(fViews.boxes[kAnyResponse]->Value(), 1);
	EXPECT_EQ(fViews.boxes[kEmailResponse]->Value(), 0);
	EXPECT_FALSE(fViews.boxes[kEmailResponse]->IsEnabled());
	EXPECT_EQ(fViews.boxes[kPostalResponse]->Value(), 0);
	// The keyword box is not one of the particular responses, so it keeps the entry's value.
	EXPECT_EQ(fViews.boxes[kKeywordRequiredBox]->Value(), 1);

	// Clearing unchecks every box and leaves the enabled states alone.
	locked([&] { fWindow->ClearDetails(); });
	for (int32 i = 0; i < 5; i++)
		EXPECT_EQ(fViews.boxes[i]->Value(), 0);
	EXPECT_FALSE(fViews.boxes[kEmailResponse]->IsEnabled());
	EXPECT_FALSE(fViews.boxes[kPostalResponse]->IsEnabled());
	for (int32 i = 0; i < 6; i++)
		EXPECT_EQ(fieldText(i), "");

	// Shown again and committed: the hidden responses are stored as off.
	locked([&] { fWindow->SelectProduct(0); });
	settle();
	ASSERT_TRUE(closeWith(fViews.ok));
	ProductEntry* stored = entryAt(fList, 0);
	EXPECT_EQ(stored->responseRequired, 1);
	// Was 1 in the entry. What is stored comes from the unchecked box, so the contradiction is
	// gone after one commit.
	EXPECT_EQ(stored->emailRequired, 0);
	EXPECT_EQ(stored->postalRequired, 0);
	EXPECT_EQ(stored->codeRequired, 0);
	EXPECT_EQ(stored->keywordRequired, 1);
	// Name and keyword are not in the form and stay as they were.
	EXPECT_STREQ(stored->name, "Cool App");
}
