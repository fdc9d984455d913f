// The exchange importer on arbitrary files: any readable file is read with
// B_OK, and what it gave exports and imports again to the same entry.

#include <File.h>
#include <ProductEntry.h>

#include "FuzzSupport.h"

namespace {

std::string textOf(const Str& text)
{
	// The exchange format has no null text: a null one comes back empty.
	return text == nullptr ? std::string() : std::string((const char*)text);
}

bool sameEntry(const ProductEntry& a, const ProductEntry& b)
{
	return textOf(a.name) == textOf(b.name) && textOf(a.author) == textOf(b.author)
		&& textOf(a.comment) == textOf(b.comment) && textOf(a.productCode) == textOf(b.productCode)
		&& textOf(a.userExtension) == textOf(b.userExtension) && a.userPrice == b.userPrice
		&& a.sitePrice == b.sitePrice && a.worldPrice == b.worldPrice
		&& a.responseRequired == b.responseRequired && a.emailRequired == b.emailRequired
		&& a.postalRequired == b.postalRequired && a.codeRequired == b.codeRequired
		&& a.keywordRequired == b.keywordRequired && textOf(a.keyword) == textOf(b.keyword);
}

// A text read from one line: no line feed, and no more than a line holds.
void checkLineText(const Str& text)
{
	std::string value = textOf(text);
	FUZZ_CHECK(value.find('\n') == std::string::npos);
	FUZZ_CHECK(value.size() < 256);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& folder = fuzz::ScratchFolder();
	const std::string in = folder + "/in.txt";
	const std::string out = folder + "/out.txt";
	fuzz::WriteFile(in, data, size);

	ProductEntry imported;
	imported.name = "Imported Entry";
	FUZZ_CHECK(imported.Import(in.c_str()) == B_OK);
	for (const Str* text : {&imported.name, &imported.author, &imported.comment,
			 &imported.productCode, &imported.userExtension, &imported.keyword})
		checkLineText(*text);

	// Without a Begin line nothing changes.
	if (memmem(data, size, kLineBegin, strlen(kLineBegin)) == nullptr) {
		ProductEntry fresh;
		fresh.name = "Imported Entry";
		FUZZ_CHECK(sameEntry(imported, fresh));
		FUZZ_CHECK(imported.keyword == nullptr);
	}

	{
		BFile file(out.c_str(), B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
		FUZZ_CHECK(file.InitCheck() == B_OK);
		FUZZ_CHECK(imported.Export(file) == B_OK);
	}
	ProductEntry again;
	again.name = "Imported Entry";
	FUZZ_CHECK(again.Import(out.c_str()) == B_OK);
	FUZZ_CHECK(sameEntry(again, imported));
	return 0;
}
