// The range text parser on arbitrary texts, against the C library's own
// reading of each item as "%ld-%ld/%ld".

#include <List.h>
#include <ProductEntry.h>
#include <UserEntry.h>

#include "FuzzSupport.h"

#include <climits>

namespace {

// The ranges the text's comma-separated items give, empty items skipped,
// up to the first item that does not read as three numbers that fit 32
// bits. Items are read by sscanf in 64 bits so that the fit can be seen.
std::vector<UserEntry> expectedRanges(const std::string& text)
{
	std::vector<UserEntry> ranges;
	size_t start = 0;
	while (start <= text.size()) {
		size_t end = text.find(',', start);
		if (end == std::string::npos)
			end = text.size();
		std::string item = text.substr(start, end - start);
		start = end + 1;
		if (item.empty())
			continue;
		long long low, high, price;
		if (sscanf(item.c_str(), "%lld-%lld/%lld", &low, &high, &price) != 3)
			break;
		auto fits = [](long long value) { return value >= INT32_MIN && value <= INT32_MAX; };
		if (!fits(low) || !fits(high) || !fits(price))
			break;
		ranges.push_back(UserEntry{(int32)low, (int32)high, (int32)price});
	}
	return ranges;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// A range text is a C string: it ends at the first NUL.
	std::string text((const char*)data, strnlen((const char*)data, size));
	BList* list = ProductEntry::MakeUserEntryList(Str(text.c_str()));
	if (text.find_first_of(kUserEntryDelimiters) == std::string::npos) {
		FUZZ_CHECK(list == nullptr);
		return 0;
	}
	FUZZ_CHECK(list != nullptr);
	std::vector<UserEntry> expected = expectedRanges(text);
	FUZZ_CHECK((size_t)list->CountItems() == expected.size());
	for (int32 i = 0; i < list->CountItems(); i++) {
		const UserEntry* range = (const UserEntry*)list->ItemAt(i);
		FUZZ_CHECK(range->low == expected[i].low);
		FUZZ_CHECK(range->high == expected[i].high);
		FUZZ_CHECK(range->price == expected[i].price);
	}
	for (int32 i = 0; i < list->CountItems(); i++)
		delete (UserEntry*)list->ItemAt(i);
	delete list;
	// The null text is no range text.
	FUZZ_CHECK(ProductEntry::MakeUserEntryList(Str()) == nullptr);
	return 0;
}
