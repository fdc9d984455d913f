/*
 * Checks the validation of a product entry's form texts without showing a dialog. A recording
 * asker stands in for the user: it logs the key of each question and returns one fixed answer, so
 * a test can compare both the questions put and the verdict returned. In the first test each row
 * starts from a form that raises no question, while the second answers so that validation stops.
 * The last test covers the step before validation, in which an entry becomes form texts and texts
 * become numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EntryDetails.h"
#include "ProductEntry.h"

namespace {

// Answers every question with a fixed answer and keeps what was asked.
class RecordingAsker : public DetailsAsker {
public:
	explicit RecordingAsker(int32 answer) :
		fAnswer(answer)
	{
	}

	int32 Ask(const DetailsQuestion& question) override
	{
		// The key is kept before the answer goes back, so the question that stops validation is in
		// the list too.
		asked.push_back(question.key);
		return fAnswer;
	}

	std::vector<std::string> asked;

private:
	int32 fAnswer;
};

// A form that asks nothing; each row changes what it needs.
EntryDetails quietDetails()
{
	EntryDetails details;
	// Each text stays clear of a question: author and comment differ from the defaults, the prices
	// read as nonzero numbers, and the code has more than one byte.
	details.author = "Ada Lovelace";
	details.comment = "Version 2";
	details.single = "15";
	details.site = "200";
	details.world = "1000";
	details.code = "ADAL";
	return details;
}

} // namespace

// Each question from the form it belongs to: answered so that validation
// goes on, the questions come in the form's order; with askAll even after
// one that stops.
TEST(EntryDetails, QuestionsInTheFormsOrder)
{
	struct Row {
		const char* name;
		void (*change)(EntryDetails&);
		std::vector<std::string> asked;    // answering 0
		// Checked in both runs, since askAll changes what is asked but not the verdict.
		bool passes;                       // answering 0
		std::vector<std::string> askedAll; // answering 0, askAll
	};
	// Answer 0 does not carry validation past overlapping ranges, so those rows expect false. A
	// plain single price that reads as 0 raises two questions, while the range list "0-5/10"
	// raises only zero-single-price. Junk behind a readable range asks nothing, because one range
	// was still found.
	const std::vector<Row> rows = {
		{"nothing to ask", [](EntryDetails&) {}, {}, true, {}},
		{"default author", [](EntryDetails& d) { d.author = kDefaultAuthor; }, {"default-author"},
			true, {"default-author"}},
		{"default author followed by a blank", [](EntryDetails& d) { d.author = "Your Name "; }, {},
			true, {}},
		{"default comment", [](EntryDetails& d) { d.comment = kDefaultComment; },
			{"default-comment"}, true, {"default-comment"}},
		{"range text that yields no range", [](EntryDetails& d) { d.single = "-5"; },
			{"unreadable-range"}, true, {"unreadable-range"}},
		{"range text cut short by junk", [](EntryDetails& d) { d.single = "1-5/10,junk"; }, {},
			true, {}},
		{"separate ranges", [](EntryDetails& d) { d.single = "1-5/10,6-10/8"; }, {}, true, {}},
		{"touching ranges, zero site price",
			[](EntryDetails& d) {
				// The ranges 1-5 and 5-9 share the number 5, which is enough to count as an
				// overlap. The overlap ends validation, so the zero site price shows up only in
				// the askAll list.
				d.single = "1-5/10,5-9/8";
				d.site = "0";
			},
			{"overlapping-ranges"}, false, {"overlapping-ranges", "zero-site-price"}},
		{"range inside another", [](EntryDetails& d) { d.single = "1-10/10,3-4/8"; },
			{"overlapping-ranges"}, false, {"overlapping-ranges"}},
		{"range list read as zero", [](EntryDetails& d) { d.single = "0-5/10"; },
			{"zero-single-price"}, true, {"zero-single-price"}},
		{"zero single price, asked twice", [](EntryDetails& d) { d.single = "0"; },
			{"zero-user-price", "zero-single-price"}, true,
			{"zero-user-price", "zero-single-price"}},
		{"empty single price", [](EntryDetails& d) { d.single = ""; },
			{"zero-user-price", "zero-single-price"}, true,
			{"zero-user-price", "zero-single-price"}},
		{"zero site price", [](EntryDetails& d) { d.site = "abc"; }, {"zero-site-price"}, true,
			{"zero-site-price"}},
		{"zero world price", [](EntryDetails& d) { d.world = "-0"; }, {"zero-world-price"}, true,
			{"zero-world-price"}},
		{"code of one byte", [](EntryDetails& d) { d.code = "X"; }, {"short-code"}, true,
			{"short-code"}},
		{"empty code", [](EntryDetails& d) { d.code = ""; }, {"short-code"}, true, {"short-code"}},
		{"new entry left as it was",
			[](EntryDetails& d) { d = EntryDetails::FromEntry(ProductEntry()); },
			{"default-author", "default-comment"}, true, {"default-author", "default-comment"}},
	};
	for (const Row& row : rows) {
		SCOPED_TRACE(row.name);
		EntryDetails details = quietDetails();
		row.change(details);

		// Each run gets its own asker, because the list of keys only grows.
		RecordingAsker goOn(0);
		EXPECT_EQ(ValidateEntryDetails(details, goOn), row.passes);
		EXPECT_EQ(goOn.asked, row.asked);

		RecordingAsker all(0);
		EXPECT_EQ(ValidateEntryDetails(details, all, true), row.passes);
		EXPECT_EQ(all.asked, row.askedAll);
	}
}

// Answer 1 stops at the first question that can stop; with askAll the rest
// is still asked.
TEST(EntryDetails, AStopEndsValidation)
{
	// The new entry brings the default author and comment, and the next two lines add a zero site
	// price and a one-byte code, so four questions are due.
	EntryDetails details = EntryDetails::FromEntry(ProductEntry());
	details.site = "0";
	details.code = "X";

	RecordingAsker stop(1);
	EXPECT_FALSE(ValidateEntryDetails(details, stop));
	EXPECT_EQ(stop.asked, std::vector<std::string>{"default-author"});

	// Asking on does not undo the stop: the verdict stays false after the remaining three
	// questions.
	RecordingAsker all(1);
	EXPECT_FALSE(ValidateEntryDetails(details, all, true));
	EXPECT_EQ(all.asked,
		(std::vector<std::string>{
			"default-author", "default-comment", "zero-site-price", "short-code"}));
}

TEST(EntryDetails, FormTextsOfAnEntry)
{
	ProductEntry entry;
	// A null text has to reach the form as an empty one.
	entry.author = nullptr;
	entry.userPrice = -7;
	// The smallest 32-bit number has no positive counterpart, so a conversion that negated it
	// first would overflow.
	entry.sitePrice = INT32_MIN;
	EntryDetails details = EntryDetails::FromEntry(entry);
	EXPECT_STREQ(details.author, "");
	EXPECT_STREQ(details.comment, kDefaultComment);
	EXPECT_STREQ(details.single, "-7");
	EXPECT_STREQ(details.site, "-2147483648");
	EXPECT_STREQ(details.world, "1000");
	EXPECT_STREQ(details.code, "XXYY");

	// A price of 0 shows the range text, whatever it is; none shows empty.
	entry.userPrice = 0;
	entry.userExtension = "1-9/20";
	EXPECT_STREQ(EntryDetails::FromEntry(entry).single, "1-9/20");
	entry.userExtension = nullptr;
	EXPECT_STREQ(EntryDetails::FromEntry(entry).single, "");

	// Leading blanks and a plus sign are accepted and reading stops at the first byte that is no
	// digit. Numbers beyond 32 bits are clamped to the nearest end of the range instead of
	// wrapping.
	EXPECT_EQ(DetailsNumber(" +12abc"), 12);
	EXPECT_EQ(DetailsNumber("99999999999"), INT32_MAX);
	EXPECT_EQ(DetailsNumber("-99999999999"), INT32_MIN);
	EXPECT_EQ(DetailsNumber(nullptr), 0);
}
