// The stored record's decoder on arbitrary bytes: each whole record becomes
// one entry with the fields it holds, and the entry's record is a fixed
// point (storing what was read and reading it again changes nothing).

#include <List.h>
#include <ProductEntry.h>
#include <ProductEntryRsrc.h>

#include "FuzzSupport.h"

namespace {

std::string textOf(const Str& text)
{
	return text == nullptr ? "<null>" : std::string((const char*)text);
}

// A field's text as a reader sees it: up to its NUL or the field's end.
std::string fieldText(const uint8_t* record, size_t offset, size_t size)
{
	const char* field = (const char*)record + offset;
	return std::string(field, strnlen(field, size));
}

int32 fieldNumber(const uint8_t* record, size_t offset)
{
	const uint8_t* bytes = record + offset;
	return (int32)((uint32)bytes[0] | (uint32)bytes[1] << 8 | (uint32)bytes[2] << 16
		| (uint32)bytes[3] << 24);
}

int32 sequenceLength(uint8_t lead)
{
	return lead >= 0xF0 && lead <= 0xF4 ? 4
		: lead >= 0xE0 && lead <= 0xEF  ? 3
		: lead >= 0xC2 && lead <= 0xDF  ? 2
										: 1;
}

// A text stored into a field of size bytes: all of it when it fits before
// the NUL, otherwise cut where a whole character no longer fits.
void checkStored(const std::string& text, const std::string& stored, size_t size)
{
	size_t limit = size - 1;
	if (text.size() <= limit) {
		FUZZ_CHECK(stored == text);
		return;
	}
	FUZZ_CHECK(text.compare(0, stored.size(), stored) == 0);
	FUZZ_CHECK(stored.size() <= limit && stored.size() + 3 >= limit);
	if (stored.size() < limit) {
		size_t cut = stored.size();
		int32 length = sequenceLength((uint8_t)text[cut]);
		FUZZ_CHECK(length > 1 && cut + length > limit);
	}
}

struct Field {
	size_t offset;
	size_t size;
	Str ProductEntry::*text;
};

const Field kFields[] = {
	{kRsrcNameOffset, kRsrcShortTextSize, &ProductEntry::name},
	{kRsrcAuthorOffset, kRsrcShortTextSize, &ProductEntry::author},
	{kRsrcProductCodeOffset, kRsrcShortTextSize, &ProductEntry::productCode},
	{kRsrcCommentOffset, kRsrcShortTextSize, &ProductEntry::comment},
	{kRsrcKeywordOffset, kRsrcLongTextSize, &ProductEntry::keyword},
};

void checkEntry(const uint8_t* record, const ProductEntry& entry)
{
	for (const Field& field : kFields)
		FUZZ_CHECK(textOf(entry.*field.text) == fieldText(record, field.offset, field.size));
	FUZZ_CHECK(entry.userPrice == fieldNumber(record, kRsrcUserPriceOffset));
	FUZZ_CHECK(entry.sitePrice == fieldNumber(record, kRsrcSitePriceOffset));
	FUZZ_CHECK(entry.worldPrice == fieldNumber(record, kRsrcWorldPriceOffset));
	FUZZ_CHECK(entry.responseRequired == record[kRsrcResponseRequiredOffset]);
	FUZZ_CHECK(entry.emailRequired == record[kRsrcEmailRequiredOffset]);
	FUZZ_CHECK(entry.postalRequired == record[kRsrcPostalRequiredOffset]);
	FUZZ_CHECK(entry.codeRequired == record[kRsrcCodeRequiredOffset]);
	FUZZ_CHECK(entry.keywordRequired == record[kRsrcKeywordRequiredOffset]);
	std::string range = fieldText(record, kRsrcUserExtensionOffset, kRsrcLongTextSize);
	if (entry.userPrice == 0 && range.find_first_of(kUserEntryDelimiters) != std::string::npos)
		FUZZ_CHECK(textOf(entry.userExtension) == range);
	else
		FUZZ_CHECK(entry.userExtension == nullptr);
}

// The record of entry, as the list store writes it.
std::vector<uint8_t> storedRecord(const ProductEntry& entry)
{
	ProductEntryRsrc record;
	entry.MakeRsrc(record);
	std::vector<uint8_t> bytes(kProductEntryRsrcSize, 0xA5);
	record.Flatten(bytes.data());
	return bytes;
}

void checkStoredRecord(const ProductEntry& entry, const std::vector<uint8_t>& bytes)
{
	for (const Field& field : kFields) {
		std::string stored = fieldText(bytes.data(), field.offset, field.size);
		checkStored(textOf(entry.*field.text), stored, field.size);
		// The field ends in zeros.
		for (size_t i = stored.size(); i < field.size; i++)
			FUZZ_CHECK(bytes[field.offset + i] == 0);
	}
	for (size_t offset = kRsrcResponseRequiredOffset; offset <= kRsrcKeywordRequiredOffset;
		 offset++)
		FUZZ_CHECK(bytes[offset] == 0 || bytes[offset] == 1);
	for (size_t i = 0; i < kRsrcPaddingSize; i++)
		FUZZ_CHECK(bytes[kRsrcPaddingOffset + i] == 0);
	FUZZ_CHECK(fieldNumber(bytes.data(), kRsrcSitePriceOffset) == entry.sitePrice);
	FUZZ_CHECK(fieldNumber(bytes.data(), kRsrcWorldPriceOffset) == entry.worldPrice);
	if (entry.userExtension != nullptr && entry.userExtension.length() > 0)
		FUZZ_CHECK(fieldNumber(bytes.data(), kRsrcUserPriceOffset) == 0);
	else
		FUZZ_CHECK(fieldNumber(bytes.data(), kRsrcUserPriceOffset) == entry.userPrice);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BList* list = ProductEntry::ListFromRecords(data, size);
	FUZZ_CHECK(list != nullptr);
	FUZZ_CHECK((size_t)list->CountItems() == size / kProductEntryRsrcSize);
	for (int32 index = 0; index < list->CountItems(); index++) {
		const uint8_t* record = data + (size_t)index * kProductEntryRsrcSize;
		const ProductEntry& entry = *(ProductEntry*)list->ItemAt(index);
		checkEntry(record, entry);

		std::vector<uint8_t> stored = storedRecord(entry);
		checkStoredRecord(entry, stored);
		BList* again = ProductEntry::ListFromRecords(stored.data(), stored.size());
		FUZZ_CHECK(again->CountItems() == 1);
		const ProductEntry& reread = *(ProductEntry*)again->ItemAt(0);
		checkEntry(stored.data(), reread);
		std::vector<uint8_t> storedAgain = storedRecord(reread);
		// A range text that lost its only delimiter to the cut is no range
		// text once read again, and is then not stored again.
		std::string range = fieldText(stored.data(), kRsrcUserExtensionOffset, kRsrcLongTextSize);
		if (range.find_first_of(kUserEntryDelimiters) == std::string::npos) {
			for (size_t i = 0; i < kRsrcLongTextSize; i++)
				stored[kRsrcUserExtensionOffset + i] = 0;
		}
		FUZZ_CHECK(storedAgain == stored);
		BList* third = ProductEntry::ListFromRecords(storedAgain.data(), storedAgain.size());
		FUZZ_CHECK(storedRecord(*(ProductEntry*)third->ItemAt(0)) == storedAgain);
		ProductEntry::DeleteList(third);
		ProductEntry::DeleteList(again);

		// The record alone: its bytes come back, each text field up to its
		// NUL (or cut where it had none) and zeros after it.
		ProductEntryRsrc raw;
		raw.Unflatten(record);
		std::vector<uint8_t> flat(kProductEntryRsrcSize, 0xA5);
		raw.Flatten(flat.data());
		for (size_t offset = kRsrcUserPriceOffset; offset < kRsrcCommentOffset; offset++)
			FUZZ_CHECK(flat[offset] == record[offset]);
		for (const Field& field : kFields)
			checkStored(fieldText(record, field.offset, field.size),
				fieldText(flat.data(), field.offset, field.size), field.size);
	}
	ProductEntry::DeleteList(list);
	return 0;
}
