/*
 * Converts a product record between its fields in memory and its fixed byte image. Flatten puts
 * each field at its offset constant and Unflatten copies it back from the same place, so the two
 * must change together. Texts go out through writeText, which ends them with a NUL even when
 * Unflatten loaded a field without one. The static assertions stop the build when an offset and a
 * field size no longer agree.
 */
#include "ProductEntryRsrc.h"

#include <ByteOrder.h>
#include <Utf8.h>

#include <cstring>

// Each field starts where the one before it ends, and the fields and the
// padding fill the record exactly.
static_assert(kRsrcAuthorOffset == kRsrcNameOffset + sizeof(ProductEntryRsrc::name));
// The author text starts at 32 and takes 32 bytes, so the product code has to start at 64.
// Widening one field means moving every offset after it.
static_assert(kRsrcProductCodeOffset == kRsrcAuthorOffset + sizeof(ProductEntryRsrc::author));
static_assert(
	kRsrcUserPriceOffset == kRsrcProductCodeOffset + sizeof(ProductEntryRsrc::productCode));
static_assert(kRsrcSitePriceOffset == kRsrcUserPriceOffset + sizeof(ProductEntryRsrc::userPrice));
static_assert(kRsrcWorldPriceOffset == kRsrcSitePriceOffset + sizeof(ProductEntryRsrc::sitePrice));
static_assert(
	kRsrcResponseRequiredOffset == kRsrcWorldPriceOffset + sizeof(ProductEntryRsrc::worldPrice));
static_assert(kRsrcEmailRequiredOffset
	== kRsrcResponseRequiredOffset + sizeof(ProductEntryRsrc::responseRequired));
static_assert(kRsrcPostalRequiredOffset
	== kRsrcEmailRequiredOffset + sizeof(ProductEntryRsrc::emailRequired));
static_assert(kRsrcCodeRequiredOffset
	== kRsrcPostalRequiredOffset + sizeof(ProductEntryRsrc::postalRequired));
static_assert(
	kRsrcKeywordRequiredOffset == kRsrcCodeRequiredOffset + sizeof(ProductEntryRsrc::codeRequired));
static_assert(
	kRsrcCommentOffset == kRsrcKeywordRequiredOffset + sizeof(ProductEntryRsrc::keywordRequired));
static_assert(kRsrcKeywordOffset == kRsrcCommentOffset + sizeof(ProductEntryRsrc::comment));
static_assert(kRsrcUserExtensionOffset == kRsrcKeywordOffset + sizeof(ProductEntryRsrc::keyword));
static_assert(
	kRsrcPaddingOffset == kRsrcUserExtensionOffset + sizeof(ProductEntryRsrc::userExtension));
// The padding starts at 273 and takes 3 bytes, which gives the record's 276.
static_assert(kProductEntryRsrcSize == kRsrcPaddingOffset + kRsrcPaddingSize);

// Writes a field's text, which need not end with a NUL inside the field.
static void writeText(uint8* bytes, const char* field, size_t size)
{
	size_t length = strnlen(field, size);
	// strnlen returns size itself when it meets no NUL, so a smaller value means the text and its
	// NUL both fit.
	if (length < size) {
		memcpy(bytes, field, length);
		// Bytes left behind a shorter text in memory do not reach the record.
		memset(bytes + length, 0, size - length);
		return;
	}
	// No NUL: cut a copy the way SetText cuts a text that is too long.
	char text[kRsrcLongTextSize + 1];
	// The copy gives SetText the NUL it needs to find the end. The buffer fits the longest text
	// field, 64 bytes and a NUL; a longer field would need a larger buffer.
	memcpy(text, field, size);
	text[size] = '\0';
	// For a full 32-byte field at most 31 bytes stay. If a two-byte character fills bytes 30 and
	// 31, the cut falls at 30 and both bytes become zero.
	ProductEntryRsrc::SetText((char*)bytes, size, text);
}

ProductEntryRsrc::ProductEntryRsrc()
{
	memset(name, 0, sizeof(name));
	memset(author, 0, sizeof(author));
	memset(productCode, 0, sizeof(productCode));
	userPrice = 0;
	sitePrice = 0;
	worldPrice = 0;
	responseRequired = 0;
	emailRequired = 0;
	postalRequired = 0;
	codeRequired = 0;
	keywordRequired = 0;
	memset(comment, 0, sizeof(comment));
	memset(keyword, 0, sizeof(keyword));
	memset(userExtension, 0, sizeof(userExtension));
}

void ProductEntryRsrc::Flatten(void* buffer) const
{
	uint8* bytes = (uint8*)buffer;
	writeText(bytes + kRsrcNameOffset, name, sizeof(name));
	writeText(bytes + kRsrcAuthorOffset, author, sizeof(author));
	writeText(bytes + kRsrcProductCodeOffset, productCode, sizeof(productCode));
	// The casts keep the bit pattern, so a negative price comes back unchanged from Unflatten: -1
	// is stored as four 0xFF bytes.
	WriteLittle32(bytes + kRsrcUserPriceOffset, (uint32)userPrice);
	WriteLittle32(bytes + kRsrcSitePriceOffset, (uint32)sitePrice);
	WriteLittle32(bytes + kRsrcWorldPriceOffset, (uint32)worldPrice);
	bytes[kRsrcResponseRequiredOffset] = responseRequired;
	bytes[kRsrcEmailRequiredOffset] = emailRequired;
	bytes[kRsrcPostalRequiredOffset] = postalRequired;
	bytes[kRsrcCodeRequiredOffset] = codeRequired;
	bytes[kRsrcKeywordRequiredOffset] = keywordRequired;
	writeText(bytes + kRsrcCommentOffset, comment, sizeof(comment));
	writeText(bytes + kRsrcKeywordOffset, keyword, sizeof(keyword));
	writeText(bytes + kRsrcUserExtensionOffset, userExtension, sizeof(userExtension));
	memset(bytes + kRsrcPaddingOffset, 0, kRsrcPaddingSize);
}

void ProductEntryRsrc::Unflatten(const void* buffer)
{
	const uint8* bytes = (const uint8*)buffer;
	memcpy(name, bytes + kRsrcNameOffset, sizeof(name));
	memcpy(author, bytes + kRsrcAuthorOffset, sizeof(author));
	memcpy(productCode, bytes + kRsrcProductCodeOffset, sizeof(productCode));
	userPrice = (int32)ReadLittle32(bytes + kRsrcUserPriceOffset);
	sitePrice = (int32)ReadLittle32(bytes + kRsrcSitePriceOffset);
	worldPrice = (int32)ReadLittle32(bytes + kRsrcWorldPriceOffset);
	responseRequired = bytes[kRsrcResponseRequiredOffset];
	emailRequired = bytes[kRsrcEmailRequiredOffset];
	postalRequired = bytes[kRsrcPostalRequiredOffset];
	codeRequired = bytes[kRsrcCodeRequiredOffset];
	keywordRequired = bytes[kRsrcKeywordRequiredOffset];
	memcpy(comment, bytes + kRsrcCommentOffset, sizeof(comment));
	memcpy(keyword, bytes + kRsrcKeywordOffset, sizeof(keyword));
	memcpy(userExtension, bytes + kRsrcUserExtensionOffset, sizeof(userExtension));
}

void ProductEntryRsrc::SetText(char* field, size_t size, const char* text)
{
	if (size == 0)
		return;
	// One byte is held back for the NUL, so length is at most size - 1 and the memset below writes
	// at least one zero.
	int32 length = Utf8FitLength(text, (int32)size - 1);
	if (length > 0)
		memmove(field, text, length);
	memset(field + length, 0, size - length);
}
