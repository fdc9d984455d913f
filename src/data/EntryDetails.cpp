/*
 * Turns a product entry into form texts and decides, by questions put to a DetailsAsker, whether
 * those texts may be committed. ValidateEntryDetails runs the steps in form order, and each
 * question goes through stops, which picks its row from gDetailsQuestions and weighs the answer
 * against that row's stopAnswer. Without askAll the first stop ends the run; with it, passed
 * remembers the stop while later questions are still asked. Nothing is kept between calls.
 */
#include "EntryDetails.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <List.h>

#include "ProductEntry.h"
#include "UserEntry.h"

// stops indexes this table with the enum value and does not look at the what field, so the rows
// must stay in enum order. A stopAnswer of 1 means the second button, "Stop" or "No".
const DetailsQuestion gDetailsQuestions[kDetailsQuestionCount] = {
	{kQuestionDefaultAuthor, "default-author",
		"The Author entry looks like the default string which is entered when you click the "
		"Add button. Click Continue if that's okay, or click Stop if you want to change it.",
		"Continue", "Stop", 1},
	{kQuestionDefaultComment, "default-comment",
		"The Comment entry looks like the default string which is entered when you click the "
		"Add button. Click Continue if that's okay, or click Stop if you want to change it.",
		"Continue", "Stop", 1},
	{kQuestionUnreadableRange, "unreadable-range",
		"You should check your entry for the single user license. It appears you wanted to "
		"enter a range for a price, but I wasn't able to figure it out. It should have the "
		"form \"x-y/z\" where x is the low end of the range, y is the high end, and z is the "
		"price for the product when the quantity selected is between those two.",
		"OK", nullptr, kNeverStops},
	{kQuestionOverlappingRanges, "overlapping-ranges",
		"One of your single user license ranges overlaps with another. This may cause "
		"unexpected results when the user is selecting single user licenses.",
		"OK", nullptr, kAlwaysStops},
	{kQuestionZeroUserPrice, "zero-user-price",
		"Do you really want to enter zero for the single user license price?", "Yes", "No", 1},
	{kQuestionZeroSinglePrice, "zero-single-price",
		"Do you really want to enter zero for the single license price?", "Yes", "No", 1},
	{kQuestionZeroSitePrice, "zero-site-price",
		"Do you really want to enter zero for the site license price?", "Yes", "No", 1},
	{kQuestionZeroWorldPrice, "zero-world-price",
		"Do you really want to enter zero for the world license price?", "Yes", "No", 1},
	{kQuestionShortCode, "short-code",
		"Every product should have a code registered with Pelcor which is at least two "
		"characters long. Do you really want to enter an empty string?",
		"OK", "No", 1},
};

static Str numberText(int32 value)
{
	char text[16];
	snprintf(text, sizeof(text), "%" PRId32, value);
	return Str(text);
}

static const char* orEmpty(const char* text)
{
	return text != nullptr ? text : "";
}

EntryDetails EntryDetails::FromEntry(const ProductEntry& entry)
{
	EntryDetails details;
	details.author = orEmpty(entry.author);
	details.comment = orEmpty(entry.comment);
	// With price 20 the field is "20" whatever the range text holds; with price 0 and no range
	// text it is "", not "0", which DetailsNumber still reads as zero.
	details.single =
		entry.userPrice != 0 ? numberText(entry.userPrice) : Str(orEmpty(entry.userExtension));
	details.site = numberText(entry.sitePrice);
	details.world = numberText(entry.worldPrice);
	details.code = orEmpty(entry.productCode);
	return details;
}

int32 DetailsNumber(const char* text)
{
	// strtol holds values at the limits of long, so the two tests below suffice even for text
	// beyond long: "99999999999" gives 2147483647.
	long value = strtol(orEmpty(text), nullptr, 10);
	if (value > INT32_MAX)
		return INT32_MAX;
	if (value < INT32_MIN)
		return INT32_MIN;
	return (int32)value;
}

// Asks question; true when its answer stops validation.
static bool stops(details_question what, DetailsAsker& asker)
{
	const DetailsQuestion& question = gDetailsQuestions[what];
	int32 answer = asker.Ask(question);
	// kNeverStops needs no test of its own: being -1, it equals no button index.
	return question.stopAnswer == kAlwaysStops || answer == question.stopAnswer;
}

bool CheckEntryDefaults(const EntryDetails& details, DetailsAsker& asker, bool askAll)
{
	bool passed = true;
	if (strcmp(orEmpty(details.author), kDefaultAuthor) == 0
		&& stops(kQuestionDefaultAuthor, asker)) {
		if (!askAll)
			return false;
		passed = false;
	}
	if (strcmp(orEmpty(details.comment), kDefaultComment) == 0
		&& stops(kQuestionDefaultComment, asker))
		passed = false;
	return passed;
}

bool CheckEntryZeros(const EntryDetails& details, DetailsAsker& asker, bool askAll)
{
	struct Price {
		const char* text;
		details_question question;
	};
	const Price prices[] = {
		{details.single, kQuestionZeroSinglePrice},
		{details.site, kQuestionZeroSitePrice},
		{details.world, kQuestionZeroWorldPrice},
	};
	bool passed = true;
	for (const Price& price : prices) {
		// An empty field reads as 0 and is asked about; a range such as "1-9/20" reads as 1, since
		// reading ends at the '-', and is not.
		if (DetailsNumber(price.text) == 0 && stops(price.question, asker)) {
			if (!askAll)
				return false;
			passed = false;
		}
	}
	return passed;
}

bool UserEntriesOverlap(const UserEntry& a, const UserEntry& b)
{
	auto boundWithin = [](int32 bound, const UserEntry& range) {
		return range.low <= bound && bound <= range.high;
	};
	// Both directions are needed: for 1-100 and 10-20 only the second range's bounds lie inside
	// the other. 1-9 and 9-20 overlap, 1-9 and 10-49 do not.
	return boundWithin(a.low, b) || boundWithin(a.high, b) || boundWithin(b.low, a)
		|| boundWithin(b.high, a);
}

bool UserEntryOverlapsAnother(const BList* ranges, int32 index)
{
	const UserEntry* range = static_cast<const UserEntry*>(ranges->ItemAt(index));
	for (int32 other = 0; other < ranges->CountItems(); other++) {
		// Items are told apart by index, not by value, so two equal ranges count as overlapping.
		if (other != index
			&& UserEntriesOverlap(*range, *static_cast<const UserEntry*>(ranges->ItemAt(other))))
			return true;
	}
	return false;
}

void DeleteUserEntryList(BList* ranges)
{
	if (ranges == nullptr)
		return;
	for (int32 i = 0; i < ranges->CountItems(); i++)
		delete static_cast<UserEntry*>(ranges->ItemAt(i));
	delete ranges;
}

bool CheckRangeOverlap(BList* ranges, DetailsAsker& asker)
{
	int32 count = ranges != nullptr ? ranges->CountItems() : 0;
	for (int32 i = 0; i < count; i++) {
		if (UserEntryOverlapsAnother(ranges, i)) {
			// The answer is ignored because this question's row holds kAlwaysStops. Returning here
			// keeps it to one asking, though the other range of the pair would match as well.
			stops(kQuestionOverlappingRanges, asker);
			return false;
		}
	}
	return true;
}

bool ValidateEntryDetails(const EntryDetails& details, DetailsAsker& asker, bool askAll)
{
	bool passed = CheckEntryDefaults(details, asker, askAll);
	if (!passed && !askAll)
		return false;

	const char* single = orEmpty(details.single);
	// A delimiter alone decides the branch, so "-5" is taken as range text: it yields no range,
	// brings the notice and skips the zero question.
	if (strpbrk(single, kUserEntryDelimiters) != nullptr) {
		// An unreadable range text does not stop: it is stored as typed.
		BList* ranges = ProductEntry::MakeUserEntryList(Str(single));
		// One readable range is enough to avoid the notice: "1-9/20,x" gives a list of one.
		if (ranges == nullptr || ranges->CountItems() == 0)
			stops(kQuestionUnreadableRange, asker);
		bool separate = CheckRangeOverlap(ranges, asker);
		DeleteUserEntryList(ranges);
		if (!separate) {
			if (!askAll)
				return false;
			passed = false;
		}
	} else if (DetailsNumber(single) == 0 && stops(kQuestionZeroUserPrice, asker)) {
		if (!askAll)
			return false;
		passed = false;
	}

	if (!CheckEntryZeros(details, asker, askAll)) {
		if (!askAll)
			return false;
		passed = false;
	}

	if (strlen(orEmpty(details.code)) < 2 && stops(kQuestionShortCode, asker))
		passed = false;
	return passed;
}
