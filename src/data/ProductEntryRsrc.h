#ifndef PRODUCT_ENTRY_RSRC_H
#define PRODUCT_ENTRY_RSRC_H

#include <SupportDefs.h>

// The stored form of one product: a record of exactly kProductEntryRsrcSize
// bytes, the items of the product list resource. Integers are signed 32-bit
// little-endian; each text field holds its bytes and a NUL inside the field.
enum {
	kProductEntryRsrcSize = 276,

	kRsrcNameOffset = 0,
	kRsrcAuthorOffset = 32,
	kRsrcProductCodeOffset = 64,
	kRsrcUserPriceOffset = 96,
	kRsrcSitePriceOffset = 100,
	kRsrcWorldPriceOffset = 104,
	kRsrcResponseRequiredOffset = 108,
	kRsrcEmailRequiredOffset = 109,
	kRsrcPostalRequiredOffset = 110,
	kRsrcCodeRequiredOffset = 111,
	kRsrcKeywordRequiredOffset = 112,
	kRsrcCommentOffset = 113,
	kRsrcKeywordOffset = 145,
	kRsrcUserExtensionOffset = 209,
	kRsrcPaddingOffset = 273,

	// Field sizes; a text keeps at most its size less one byte.
	kRsrcShortTextSize = 32,
	kRsrcLongTextSize = 64,
	kRsrcPaddingSize = 3
};

// The record's fields in memory. The in-memory layout is the compiler's:
// the bytes of a record are made and read only by Flatten and Unflatten.
struct ProductEntryRsrc {
	// All texts empty, all numbers 0.
	ProductEntryRsrc();

	// Writes the record's kProductEntryRsrcSize bytes to buffer. A text
	// field that holds no NUL, or holds a text too long for it, is cut at a
	// UTF-8 character boundary so that its NUL fits; the bytes after each
	// NUL and the padding are written as zeros.
	void Flatten(void* buffer) const;
	// Reads kProductEntryRsrcSize bytes from buffer, the text fields as they
	// stand (a field may then lack its NUL).
	void Unflatten(const void* buffer);

	// Copies text into a text field of size bytes: at most size - 1 bytes,
	// cut at a character boundary, then zeros to the field's end. A null
	// text gives an empty field.
	static void SetText(char* field, size_t size, const char* text);

	char name[kRsrcShortTextSize];
	char author[kRsrcShortTextSize];
	char productCode[kRsrcShortTextSize];
	int32 userPrice;
	int32 sitePrice;
	int32 worldPrice;
	uint8 responseRequired;
	uint8 emailRequired;
	uint8 postalRequired;
	uint8 codeRequired;
	uint8 keywordRequired;
	char comment[kRsrcShortTextSize];
	char keyword[kRsrcLongTextSize];
	char userExtension[kRsrcLongTextSize];
};

#endif // PRODUCT_ENTRY_RSRC_H
