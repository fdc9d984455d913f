#ifndef RESOURCE_FILE_H
#define RESOURCE_FILE_H

#include <SupportDefs.h>

#include "Str.h"

#include <functional>

class BFile;
class BResources;
struct entry_ref;

// The resources the tool keeps in the Remitto file.
inline constexpr type_code kProductListType = 'pent';
inline constexpr int32 kProductListId = 0;
inline constexpr type_code kAdminTextType = 'strs';
inline constexpr int32 kFirstAdminTextId = 27;
inline constexpr int32 kAdminTextCount = 12;

// Access to the resources of one resource file, named by its reference. Each call opens the file,
// does one thing and closes it again; nothing is kept between calls. Failures come back as the
// kit's status codes, unchanged.

// Opens the file at ref with openMode (B_READ_ONLY or B_READ_WRITE) and binds
// resources to it, keeping the resources it has. Returns the first failing
// step's status, B_OK when both succeed. Unset resources before file closes.
status_t OpenResourcesAt(const entry_ref& ref, uint32 openMode, BFile* file, BResources* resources);

// A malloc'ed copy of resource (type, id) of the file, opened for reading
// only; the caller frees it. Null when the file cannot be read or has no
// such resource; otherwise *size (when size is not null) receives the data
// size.
void* FindRsrcAt(const entry_ref& ref, type_code type, int32 id, size_t* size);

// Asked, under the lock of a replacement, whether the data the file holds
// now under the resource being replaced (null and 0 when it holds none) may
// be replaced; false leaves the file as it is.
using StoredDataCheck = std::function<bool(const void* data, size_t size)>;

// Makes resource (type, id) of the file hold exactly size bytes of data,
// without a name: removes the old one (a missing one is fine), adds the new
// one and writes the file before returning. Returns the first failing
// status; on failure the file keeps its old resources. The file must exist;
// it is not created. ownerChanged, when not null, receives whether a write
// could not keep the file's owner (BResources::OwnerChanged); false when
// nothing was written. mayReplace, when given, sees the old data with the
// file locked, so that no other writer comes between what it sees and the
// write; when it says no, nothing is written and the result is B_CANCELED.
status_t ReplaceRsrcAt(const entry_ref& ref, type_code type, int32 id, const void* data,
	size_t size, bool* ownerChanged = nullptr, const StoredDataCheck& mayReplace = nullptr);

// The same operations on resources the caller has bound, for a command
// that reads, changes and writes one file: bound to a BFile opened with
// B_READ_WRITE, resources holds the file's lock from its SetTo to its Unset
// (Resources.h), so nothing changes the file between the read and the
// write, and the file is parsed once. ReplaceRsrc writes the file before it
// returns; on failure resources keep what they held before the call.
void* FindRsrc(BResources& resources, type_code type, int32 id, size_t* size);
status_t ReplaceRsrc(
	BResources& resources, type_code type, int32 id, const void* data, size_t size);
Str FindText(BResources& resources, int32 id);
status_t ReplaceText(BResources& resources, int32 id, const char* text);

// A text resource's data as a string: the bytes up to the first NUL, or all
// size bytes when there is none. Null data gives the null string.
Str TextFromRsrcData(const void* data, size_t size);

// Text resource (kAdminTextType, id) as a string; the null string when the
// file cannot be read or holds no such resource.
Str FindTextAt(const entry_ref& ref, int32 id);

// Stores text and its NUL as resource (kAdminTextType, id), as
// ReplaceRsrcAt does (ownerChanged and mayReplace too); a null text is
// stored as the empty text.
status_t ReplaceTextAt(const entry_ref& ref, int32 id, const char* text,
	bool* ownerChanged = nullptr, const StoredDataCheck& mayReplace = nullptr);

#endif // RESOURCE_FILE_H
