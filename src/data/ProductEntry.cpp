/*
 * Converts product entries between ProductEntry objects and fixed-size stored records, and loads
 * and saves whole lists of them. Loading runs from GetResourceList through ListFromRecords to the
 * record constructor; saving runs from SaveResourceList through MakeRecords to FlattenRecord. Both
 * directions keep a price and a range text apart: a non-empty range text is stored with price 0,
 * and a stored price other than 0 makes the reader ignore the range text.
 */
#include "ProductEntry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <ByteOrder.h>
#include <List.h>
#include <Resources.h>

#include "AppResources.h"
#include "ProductEntryRsrc.h"
#include "ProductIter.h"
#include "UserEntry.h"

// author and comment start as the very texts CheckEntryDefaults looks for, so an untouched entry
// brings up both questions.
ProductEntry::ProductEntry() :
	author(kDefaultAuthor),
	comment(kDefaultComment),
	productCode(kDefaultProductCode),
	userPrice(10),
	sitePrice(200),
	worldPrice(1000),
	responseRequired(0),
	emailRequired(0),
	postalRequired(0),
	codeRequired(0),
	keywordRequired(0)
{
}

// A record's text: up to its NUL or its field's end, "" for an empty field.
static Str recordText(const char* field, size_t size)
{
	// The buffer fits the longest text plus a NUL, for a field filled to its end has none of its
	// own. size must not exceed kRsrcLongTextSize, since only size bounds the copy.
	char text[kRsrcLongTextSize + 1];
	size_t length = strnlen(field, size);
	memcpy(text, field, length);
	text[length] = '\0';
	return Str(text);
}

ProductEntry::ProductEntry(const ProductEntryRsrc& record) :
	name(recordText(record.name, sizeof(record.name))),
	author(recordText(record.author, sizeof(record.author))),
	comment(recordText(record.comment, sizeof(record.comment))),
	productCode(recordText(record.productCode, sizeof(record.productCode))),
	userPrice(record.userPrice),
	sitePrice(record.sitePrice),
	worldPrice(record.worldPrice),
	responseRequired(record.responseRequired),
	emailRequired(record.emailRequired),
	postalRequired(record.postalRequired),
	codeRequired(record.codeRequired),
	keywordRequired(record.keywordRequired),
	keyword(recordText(record.keyword, sizeof(record.keyword)))
{
	// A stored price wins over whatever the range text field holds; a range
	// text counts only when it holds a delimiter.
	if (userPrice != 0)
		return;
	Str range = recordText(record.userExtension, sizeof(record.userExtension));
	if (range.length() > 0 && strpbrk(range, kUserEntryDelimiters) != nullptr)
		userExtension = range;
}

// The copy is made by assignment alone, so a field added to the class must also be added to
// operator= or both kinds of copy lose it.
ProductEntry::ProductEntry(const ProductEntry& other)
{
	*this = other;
}

ProductEntry::~ProductEntry()
{
}

ProductEntry& ProductEntry::operator=(const ProductEntry& other)
{
	name = other.name;
	author = other.author;
	comment = other.comment;
	productCode = other.productCode;
	userPrice = other.userPrice;
	sitePrice = other.sitePrice;
	worldPrice = other.worldPrice;
	responseRequired = other.responseRequired;
	emailRequired = other.emailRequired;
	postalRequired = other.postalRequired;
	codeRequired = other.codeRequired;
	keywordRequired = other.keywordRequired;
	keyword = other.keyword;
	userExtension = other.userExtension;
	return *this;
}

void ProductEntry::MakeRsrc(ProductEntryRsrc& record) const
{
	record = ProductEntryRsrc();
	ProductEntryRsrc::SetText(record.name, sizeof(record.name), name);
	ProductEntryRsrc::SetText(record.author, sizeof(record.author), author);
	ProductEntryRsrc::SetText(record.productCode, sizeof(record.productCode), productCode);
	ProductEntryRsrc::SetText(record.comment, sizeof(record.comment), comment);
	ProductEntryRsrc::SetText(record.keyword, sizeof(record.keyword), keyword);
	record.sitePrice = sitePrice;
	record.worldPrice = worldPrice;
	record.responseRequired = responseRequired != 0 ? 1 : 0;
	record.emailRequired = emailRequired != 0 ? 1 : 0;
	record.postalRequired = postalRequired != 0 ? 1 : 0;
	record.codeRequired = codeRequired != 0 ? 1 : 0;
	record.keywordRequired = keywordRequired != 0 ? 1 : 0;
	if (userExtension.length() > 0) {
		record.userPrice = 0;
		ProductEntryRsrc::SetText(
			record.userExtension, sizeof(record.userExtension), userExtension);
	} else
		record.userPrice = userPrice;
}

// Writes straight to the field offsets without a ProductEntryRsrc in between. buffer needs room
// for kProductEntryRsrcSize bytes, and a change to the storing rules in MakeRsrc must be made here
// too, or the two give different records.
void ProductEntry::FlattenRecord(void* buffer) const
{
	// SetText leaves each field with its NUL and zeros after it, which is
	// what Flatten writes for such a field.
	uint8* bytes = (uint8*)buffer;
	auto text = [bytes](size_t offset, size_t size, const char* value) {
		ProductEntryRsrc::SetText((char*)bytes + offset, size, value);
	};
	text(kRsrcNameOffset, kRsrcShortTextSize, name);
	text(kRsrcAuthorOffset, kRsrcShortTextSize, author);
	text(kRsrcProductCodeOffset, kRsrcShortTextSize, productCode);
	const char* extension = userExtension;
	bool range = extension != nullptr && extension[0] != '\0';
	// With range text "1-9/20" and userPrice 10 the stored price is 0, which is what lets the
	// record constructor take the range text back.
	WriteLittle32(bytes + kRsrcUserPriceOffset, range ? 0 : (uint32)userPrice);
	WriteLittle32(bytes + kRsrcSitePriceOffset, (uint32)sitePrice);
	WriteLittle32(bytes + kRsrcWorldPriceOffset, (uint32)worldPrice);
	bytes[kRsrcResponseRequiredOffset] = responseRequired != 0 ? 1 : 0;
	bytes[kRsrcEmailRequiredOffset] = emailRequired != 0 ? 1 : 0;
	bytes[kRsrcPostalRequiredOffset] = postalRequired != 0 ? 1 : 0;
	bytes[kRsrcCodeRequiredOffset] = codeRequired != 0 ? 1 : 0;
	bytes[kRsrcKeywordRequiredOffset] = keywordRequired != 0 ? 1 : 0;
	text(kRsrcCommentOffset, kRsrcShortTextSize, comment);
	text(kRsrcKeywordOffset, kRsrcLongTextSize, keyword);
	text(kRsrcUserExtensionOffset, kRsrcLongTextSize, range ? extension : nullptr);
	// MakeRecords passes fresh new[] memory with undefined contents, so the padding must be
	// cleared or stray bytes would be stored.
	memset(bytes + kRsrcPaddingOffset, 0, kRsrcPaddingSize);
}

// Reads one number of a range item as "%ld" would: white space and a sign
// may come first, at least one digit must follow. Fails as well when the
// value does not fit a signed 32-bit integer.
static bool scanNumber(const char*& text, int32& value)
{
	char* end;
	// strtol sets errno on overflow but does not clear it on success, so an old ERANGE would make
	// a good number fail.
	errno = 0;
	long number = strtol(text, &end, 10);
	if (end == text || errno == ERANGE || number < INT32_MIN || number > INT32_MAX)
		return false;
	value = (int32)number;
	text = end;
	return true;
}

// Scans "low-high/price"; the separators must follow the numbers directly
// and whatever follows the price is ignored.
static bool scanUserEntry(const char* item, UserEntry& entry)
{
	const char* text = item;
	if (!scanNumber(text, entry.low) || *text != '-')
		return false;
	// Stepping over the '-' matters: strtol would take it as a sign, and "1-9/20" would give high
	// as -9.
	text++;
	if (!scanNumber(text, entry.high) || *text != '/')
		return false;
	text++;
	return scanNumber(text, entry.price);
}

BList* ProductEntry::MakeUserEntryList(Str text)
{
	if (text == nullptr || strpbrk(text, kUserEntryDelimiters) == nullptr)
		return nullptr;

	// text is our own copy, so the tokenizer may cut it up.
	BList* list = new BList;
	char* state = nullptr;
	// strtok_r joins adjacent commas, so "1-9/20,,10-49/15" gives two ranges; "1-9/20,x,10-49/15"
	// gives one, as x ends the scan.
	for (char* item = strtok_r(text, ",", &state); item != nullptr;
		 item = strtok_r(nullptr, ",", &state)) {
		UserEntry scanned;
		if (!scanUserEntry(item, scanned))
			break;
		list->AddItem(new UserEntry(scanned));
	}
	return list;
}

void ProductEntry::DeleteList(BList* list)
{
	if (list == nullptr)
		return;
	for (ProductIter iter(list); iter; iter++)
		delete iter();
	delete list;
}

BList* ProductEntry::ListFromRecords(const void* data, size_t size)
{
	BList* list = new BList;
	if (data == nullptr)
		return list;
	const uint8* bytes = (const uint8*)data;
	// Whole-number division drops a partial record: two and a half records' worth of bytes gives
	// 2.
	size_t count = size / kProductEntryRsrcSize;
	for (size_t index = 0; index < count; index++) {
		ProductEntryRsrc record;
		record.Unflatten(bytes + index * kProductEntryRsrcSize);
		list->AddItem(new ProductEntry(record));
	}
	return list;
}

uint8* ProductEntry::MakeRecords(BList* list, size_t* size)
{
	*size = 0;
	if (list == nullptr || list->IsEmpty())
		return nullptr;
	// Room is taken for every item, but null items are skipped and next moves on only for written
	// ones, so three items with one null give a size of two records.
	uint8* buffer = new uint8[(size_t)list->CountItems() * kProductEntryRsrcSize];
	uint8* next = buffer;
	for (ProductIter iter(list); iter; iter++) {
		if (iter() == nullptr)
			continue;
		iter()->FlattenRecord(next);
		next += kProductEntryRsrcSize;
	}
	*size = (size_t)(next - buffer);
	return buffer;
}

BList* ProductEntry::GetResourceList()
{
	size_t size = 0;
	void* data = FindAppRsrc(kProductListType, kProductListId, &size);
	BList* list = ListFromRecords(data, size);
	// The entries hold their own copies of the texts, so the bytes can be freed at once; free
	// accepts null as well.
	free(data);
	return list;
}

status_t ProductEntry::SaveResourceList(
	BList* list, bool* ownerChanged, const StoredDataCheck& mayReplace)
{
	// Cleared first, so the early return for an empty list also reports false.
	if (ownerChanged != nullptr)
		*ownerChanged = false;
	// An emptied list is not stored: the old list stays in the file.
	if (list == nullptr || list->IsEmpty())
		return B_OK;
	size_t size = 0;
	uint8* records = MakeRecords(list, &size);
	status_t status =
		ReplaceAppRsrc(kProductListType, kProductListId, records, size, ownerChanged, mayReplace);
	delete[] records;
	return status;
}

// Writes into the caller's bound resources directly, so neither an owner result nor a mayReplace
// check takes part here.
status_t ProductEntry::SaveResourceList(BResources& resources, BList* list)
{
	if (list == nullptr || list->IsEmpty())
		return B_OK;
	size_t size = 0;
	uint8* records = MakeRecords(list, &size);
	status_t status = ReplaceRsrc(resources, kProductListType, kProductListId, records, size);
	delete[] records;
	return status;
}
