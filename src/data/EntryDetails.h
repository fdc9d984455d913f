#ifndef ENTRY_DETAILS_H
#define ENTRY_DETAILS_H

#include <SupportDefs.h>

#include "Str.h"

class BList;
class ProductEntry;
struct UserEntry;

// The six texts of the author window's details form, and the questions the
// form asks before its content is committed. The window asks them with
// alerts; remitto-tool's check asks them of stored products and prints them.

struct EntryDetails {
	// The texts the form shows for entry: author, comment and code as they
	// are (a null text as ""), the single-user field as the price in decimal
	// when it is not 0 and otherwise as the range text, site and world in
	// decimal.
	static EntryDetails FromEntry(const ProductEntry& entry);

	Str author;
	Str comment;
	Str single;
	Str site;
	Str world;
	Str code;
};

// A field's text read as a number: as strtol reads it in base 10 (white
// space and a sign first, digits up to the first other byte, 0 without
// digits), held to the signed 32-bit range; null reads as 0.
int32 DetailsNumber(const char* text);

enum details_question {
	kQuestionDefaultAuthor = 0,
	kQuestionDefaultComment,
	kQuestionUnreadableRange,
	kQuestionOverlappingRanges,
	kQuestionZeroUserPrice,
	kQuestionZeroSinglePrice,
	kQuestionZeroSitePrice,
	kQuestionZeroWorldPrice,
	kQuestionShortCode,
	kDetailsQuestionCount
};

// An answer that no button gives: the question stops validation whatever
// is pressed.
inline constexpr int32 kAlwaysStops = -2;
// No answer stops validation.
inline constexpr int32 kNeverStops = -1;

struct DetailsQuestion {
	details_question what;
	// A short name for scripts ("zero-site-price").
	const char* key;
	const char* text;
	const char* button0;
	// Null for a notice with one button.
	const char* button1;
	// The answer that stops validation, kNeverStops or kAlwaysStops.
	int32 stopAnswer;
};

// The questions, indexed by details_question.
extern const DetailsQuestion gDetailsQuestions[kDetailsQuestionCount];

// Who answers the questions.
class DetailsAsker {
public:
	virtual ~DetailsAsker() = default;
	// The 0-based index of the button the answer chose.
	virtual int32 Ask(const DetailsQuestion& question) = 0;
};

// Whether the form holding details may be committed, asking asker each
// question that applies, in the form's order: the defaults, the single-user
// field (a range list that yields no range, overlapping ranges, or a plain
// price of zero), the zero prices, a code shorter than two bytes. The first
// answer that stops makes the result false. With askAll, every question
// that applies is asked even after one has stopped (for a report of all of
// them); the result is then false when any stopped.
bool ValidateEntryDetails(const EntryDetails& details, DetailsAsker& asker, bool askAll = false);
// The first step: the default author, then the default comment, compared
// byte for byte. False when an answer stops (with askAll, both are asked).
bool CheckEntryDefaults(const EntryDetails& details, DetailsAsker& asker, bool askAll = false);
// The third step: single-user, site and world fields that read as zero.
bool CheckEntryZeros(const EntryDetails& details, DetailsAsker& asker, bool askAll = false);
// True when ranges a and b overlap: an inclusive bound of one lies within
// the other (ranges that only touch overlap).
bool UserEntriesOverlap(const UserEntry& a, const UserEntry& b);
// True when item index of ranges (UserEntry items) overlaps another of them.
bool UserEntryOverlapsAnother(const BList* ranges, int32 index);
// Deletes a list that ProductEntry::MakeUserEntryList made: its items, then
// the list; null does nothing.
void DeleteUserEntryList(BList* ranges);
// True when no two of ranges (UserEntry items; null is none) overlap, an
// inclusive bound of one lying within the other; otherwise asks once about
// the overlap and gives false.
bool CheckRangeOverlap(BList* ranges, DetailsAsker& asker);

#endif // ENTRY_DETAILS_H
