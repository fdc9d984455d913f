#ifndef APP_RESOURCES_H
#define APP_RESOURCES_H

#include <StorageDefs.h>

#include "ResourceFile.h"

// The Remitto file: the sibling payment-form application. Unless the
// program chose another file with SetRemittoPath, it is the file of this
// name in the folder of the running executable. Each function below finds
// it afresh and then does what its counterpart in ResourceFile.h does.
inline constexpr char kRemittoAppName[] = "Remitto";
// The program that edits it, as its messages on standard error begin.
inline constexpr char kProgramName[] = "pelcor-author";

// Chooses the Remitto file for the rest of the run: path (a relative path
// is taken from the current folder now), or with null the default beside
// the executable. Called once at start, before any access.
void SetRemittoPath(const char* path);

// The reference of the Remitto file; the file need not exist, its folder
// must. Otherwise the status of finding the executable or the folder.
status_t GetRemittoRef(entry_ref* ref);

// The absolute path of the Remitto file, as the user is told it; the null
// string when GetRemittoRef fails.
Str RemittoPath();

// What a window tells when the Remitto file did not take what: "WHAT could
// not be stored in the Remitto file 'PATH': REASON", the path left out when
// it cannot be named.
Str NotStoredText(const char* what, status_t status);

// Says on standard error that a store into the Remitto file went through
// but could not keep the file's owner: it is now the user's. A window
// would vanish before it could be read when the program ends right after.
void ReportOwnerChanged();

// Opens the Remitto file with openMode and binds resources to it, keeping
// its resources. The first failing step's status, B_OK on success.
status_t OpenAppResources(BFile* file, BResources* resources, uint32 openMode = B_READ_WRITE);

// A malloc'ed copy of the Remitto file's resource (type, id), read with the
// file opened for reading only, so a read-only file is read as well. The
// caller frees it. Null when the file cannot be read or has no such
// resource; *size (when size is not null) is set only on success.
void* FindAppRsrc(type_code type, int32 id, size_t* size = nullptr);

// Makes (type, id) of the Remitto file hold exactly size bytes of data
// without a name, written to disk before returning; the first failing
// status otherwise (a read-only file gives B_PERMISSION_DENIED).
// ownerChanged and mayReplace as for ReplaceRsrcAt.
status_t ReplaceAppRsrc(type_code type, int32 id, const void* data, size_t size,
	bool* ownerChanged = nullptr, const StoredDataCheck& mayReplace = nullptr);

// Text resource (kAdminTextType, id) of the Remitto file, read up to its
// NUL or its size; the null string when it cannot be read.
Str FindAppText(int32 id);
// Stores text and its NUL as (kAdminTextType, id); null stores "".
// ownerChanged and mayReplace as for ReplaceRsrcAt.
status_t ReplaceAppText(int32 id, const char* text, bool* ownerChanged = nullptr,
	const StoredDataCheck& mayReplace = nullptr);

#endif // APP_RESOURCES_H
