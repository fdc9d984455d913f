#ifndef PRODUCT_ENTRY_H
#define PRODUCT_ENTRY_H

#include <SupportDefs.h>

#include "ResourceFile.h"
#include "Str.h"

class BFile;
class BResources;
class BList;
struct ProductEntryRsrc;

// Texts of a new entry.
inline constexpr char kDefaultAuthor[] = "Your Name";
inline constexpr char kDefaultComment[] = "Version 1.0 (or whatever)";
inline constexpr char kDefaultProductCode[] = "XXYY";

// A single-user price text holding one of these is a range text such as
// "1-9/20,10-49/15"; any other text is a plain number.
inline constexpr char kUserEntryDelimiters[] = "-/,";

// Keys of the text exchange format, in the order the writer uses.
inline constexpr char kLineBegin[] = "ProductEntry Begin";
inline constexpr char kLineName[] = "ProductEntry Name";
inline constexpr char kLineAuthor[] = "ProductEntry Author";
inline constexpr char kLineComment[] = "ProductEntry Comment";
inline constexpr char kLineProductCode[] = "ProductEntry ProductCode";
inline constexpr char kLineUserExtension[] = "ProductEntry UserExtension";
inline constexpr char kLineUserPrice[] = "ProductEntry UserPrice";
inline constexpr char kLineSitePrice[] = "ProductEntry SitePrice";
inline constexpr char kLineWorldPrice[] = "ProductEntry WorldPrice";
inline constexpr char kLineResponseRequired[] = "ProductEntry ResponseRequired";
inline constexpr char kLineEMailRequired[] = "ProductEntry EMailRequired";
inline constexpr char kLinePostalRequired[] = "ProductEntry PostalRequired";
inline constexpr char kLineCodeRequired[] = "ProductEntry CodeRequired";
inline constexpr char kLineKeywordRequired[] = "ProductEntry KeywordRequired";
inline constexpr char kLineKeyword[] = "ProductEntry Keyword";
inline constexpr char kLineEnd[] = "ProductEntry End";

// The explanation that heads every exported file, one text per line; the
// fifth line starts with the support address.
inline constexpr int32 kExplanationLineCount = 6;
extern const char* const kExplanationLines[kExplanationLineCount];

// Told when Export fails to write a line, so that the user learns of it.
// The data layer shows nothing itself: the window layer installs one with
// ProductEntry::SetExportReporter.
class ExportReporter {
public:
	virtual ~ExportReporter() = default;
	// fileName is the written file's leaf name, or null when it has none;
	// status is what Export returns.
	virtual void WriteFailed(const char* fileName, status_t status) = 0;
};

// One product. A plain record: the fields are public and every text is
// owned by the entry. Single-user pricing is either a price in userPrice
// with no range text, or a range text in userExtension with userPrice 0.
class ProductEntry {
public:
	// Null name and keyword, the default author, comment and product code,
	// prices 10, 200 and 1000, all flags off, no range text.
	ProductEntry();
	// An entry read from a stored record: texts up to their NUL or their
	// field's end (an empty field gives ""), flags as stored, and a range
	// text only when the stored userPrice is 0 and the stored text holds a
	// delimiter.
	explicit ProductEntry(const ProductEntryRsrc& record);
	ProductEntry(const ProductEntry& other);
	~ProductEntry();

	// Copies every field; texts are copied, never shared.
	ProductEntry& operator=(const ProductEntry& other);

	// Fills every field of record. Null texts become empty fields and texts
	// too long for their field are cut at a UTF-8 character boundary; flags
	// become 1 or 0; a non-empty userExtension is stored with userPrice 0,
	// otherwise userPrice is stored with an empty range text.
	void MakeRsrc(ProductEntryRsrc& record) const;
	// Writes the entry's stored record, kProductEntryRsrcSize bytes, to
	// buffer: the bytes that MakeRsrc and ProductEntryRsrc::Flatten give,
	// made in one pass.
	void FlattenRecord(void* buffer) const;

	// Writes the entry in the text exchange format at the file's position.
	// B_OK when every line was written. Otherwise stops at the first failed
	// line, tells the installed reporter (if any) once, and returns the
	// failed write's status (B_IO_ERROR when the write reported no error but
	// did not take the whole line). Lines written before stay in the file.
	status_t Export(BFile& file);
	// Installs the reporter Export tells of a failed write, for the whole
	// process; null (the start) reports nothing. Not owned.
	static void SetExportReporter(ExportReporter* reporter);
	// Reads the exchange file at path into this entry; fields the file does
	// not mention keep their values. B_OK when the file was read, whatever
	// it held; B_ERROR, with the entry unchanged, when it cannot be opened,
	// is not a regular file (or a link to one), is larger than any exchange
	// file (1 MiB) or reading it fails. Never blocks; shows nothing.
	status_t Import(const char* path);

	// Writes "key: value\n" with a single Write; a null value writes no
	// value. Returns what BFile::Write returns.
	ssize_t writeExportLine(const char* key, const char* value, BFile& file);
	// Applies one line from inside an entry block; lines without a known
	// key are ignored. Returns B_OK.
	status_t importLine(const char* line);

	// True when line begins with key (case-sensitive). *value then points two
	// bytes past the key, or at the line's end when fewer follow; otherwise
	// *value is left alone.
	static bool MatchLinePrefix(const char* line, const char* key, char** value);

	// The ranges of a range text, in text order, as a new list of new
	// UserEntry items that the caller releases (each with delete, then the
	// list). Null when text is null or holds no delimiter. Items are the
	// comma-separated parts, empty ones skipped; scanning stops at the first
	// item that is not low-high/price with numbers that fit 32 bits, so the
	// list may be empty or shortened.
	static BList* MakeUserEntryList(Str text);

	// Deletes every entry of a product list, then the list; null does nothing.
	static void DeleteList(BList* list);

	// A new list, owned by the caller, of one entry per whole record in
	// size bytes of stored records; trailing bytes of a partial record are
	// ignored. Null data gives an empty list.
	static BList* ListFromRecords(const void* data, size_t size);

	// The stored form of list: one record per entry (null items skipped),
	// back to back, in a new[]'d buffer that the caller deletes with
	// delete[]; *size receives its size. Null for an empty or null list.
	static uint8* MakeRecords(BList* list, size_t* size);

	// The product list stored in the Remitto file (see AppResources.h):
	// always a new list, owned by the caller, empty when the file or the
	// resource cannot be read.
	static BList* GetResourceList();
	// Stores list as the product list resource of that file with
	// ReplaceAppRsrc, replacing the one before. An empty (or null) list
	// writes nothing and returns B_OK; otherwise the status of the
	// replacement. ownerChanged, when not null, receives whether the write
	// could not keep the file's owner (see ReplaceAppRsrc). mayReplace,
	// when given, sees the records stored now, with the file locked, and
	// may refuse to replace them (B_CANCELED, nothing written).
	static status_t SaveResourceList(
		BList* list, bool* ownerChanged = nullptr, const StoredDataCheck& mayReplace = nullptr);
	// Stores list into resources the caller has bound for writing, under
	// the lock they hold (ReplaceRsrc in ResourceFile.h); an empty list
	// writes nothing.
	static status_t SaveResourceList(BResources& resources, BList* list);

	Str name;
	Str author;
	Str comment;
	Str productCode;
	int32 userPrice;
	int32 sitePrice;
	int32 worldPrice;
	int32 responseRequired;
	int32 emailRequired;
	int32 postalRequired;
	int32 codeRequired;
	int32 keywordRequired;
	Str keyword;
	Str userExtension;
};

#endif // PRODUCT_ENTRY_H
