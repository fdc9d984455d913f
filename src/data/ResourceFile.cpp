/*
 * Reads and replaces single resources of a file, as plain bytes or as text stored with its NUL.
 * The calls that take an entry_ref open the file through OpenResourcesAt first; ReplaceRsrcAt then
 * ends in the same ReplaceRsrc that serves callers with bound resources. The text readers turn the
 * block they find into a Str and free the block.
 */
#include "ResourceFile.h"

#include <cstdlib>
#include <cstring>

#include <Entry.h>
#include <File.h>
#include <Resources.h>

status_t OpenResourcesAt(const entry_ref& ref, uint32 openMode, BFile* file, BResources* resources)
{
	if (file == nullptr || resources == nullptr)
		return B_BAD_VALUE;
	status_t status = file->SetTo(&ref, openMode);
	if (status != B_OK)
		return status;
	return resources->SetTo(file, false);
}

void* FindRsrcAt(const entry_ref& ref, type_code type, int32 id, size_t* size)
{
	// Locals are destroyed in reverse order, so resources lets go of the file before file closes.
	// Keep this order.
	BFile file;
	BResources resources;
	if (OpenResourcesAt(ref, B_READ_ONLY, &file, &resources) != B_OK)
		return nullptr;
	return resources.FindResource(type, id, size);
}

void* FindRsrc(BResources& resources, type_code type, int32 id, size_t* size)
{
	return resources.FindResource(type, id, size);
}

status_t ReplaceRsrc(BResources& resources, type_code type, int32 id, const void* data, size_t size)
{
	if (data == nullptr && size > 0)
		return B_BAD_VALUE;
	status_t status = resources.InitCheck();
	if (status != B_OK)
		return status;
	return resources.StoreResource(type, id, data, size, nullptr);
}

status_t ReplaceRsrcAt(const entry_ref& ref, type_code type, int32 id, const void* data,
	size_t size, bool* ownerChanged, const StoredDataCheck& mayReplace)
{
	if (ownerChanged != nullptr)
		*ownerChanged = false;
	if (data == nullptr && size > 0)
		return B_BAD_VALUE;

	BFile file;
	BResources resources;
	status_t status = OpenResourcesAt(ref, B_READ_WRITE, &file, &resources);
	if (status != B_OK)
		return status;
	// An empty function tests false, and the old data is then replaced without asking.
	if (mayReplace) {
		size_t oldSize = 0;
		void* old = resources.FindResource(type, id, &oldSize);
		bool replace = mayReplace(old, old != nullptr ? oldSize : 0);
		// Freed before the answer is acted on, so a refusal does not leak the copy.
		free(old);
		if (!replace)
			return B_CANCELED;
	}
	status = ReplaceRsrc(resources, type, id, data, size);
	// Reported whether or not the write succeeded.
	if (ownerChanged != nullptr)
		*ownerChanged = resources.OwnerChanged();
	return status;
}

Str TextFromRsrcData(const void* data, size_t size)
{
	if (data == nullptr)
		return Str();
	// A resource written by other means may lack the NUL; never read past
	// its data.
	const char* bytes = (const char*)data;
	// The five bytes "ab", NUL, "cd" give "ab"; the three bytes "abc" without a NUL give all
	// three.
	const void* nul = memchr(bytes, '\0', size);
	size_t length = nul != nullptr ? (size_t)((const char*)nul - bytes) : size;
	char* copy = new char[length + 1];
	memcpy(copy, bytes, length);
	copy[length] = '\0';
	Str text(copy);
	delete[] copy;
	return text;
}

Str FindText(BResources& resources, int32 id)
{
	size_t size = 0;
	void* data = resources.FindResource(kAdminTextType, id, &size);
	// A missing resource leaves data null: the result is the null string, and free does nothing.
	Str text = TextFromRsrcData(data, size);
	free(data);
	return text;
}

status_t ReplaceText(BResources& resources, int32 id, const char* text)
{
	if (text == nullptr)
		text = "";
	// The NUL is stored too, so an empty text is a resource of one byte and reads back as the
	// empty string, not the null one.
	return ReplaceRsrc(resources, kAdminTextType, id, text, strlen(text) + 1);
}

Str FindTextAt(const entry_ref& ref, int32 id)
{
	size_t size = 0;
	void* data = FindRsrcAt(ref, kAdminTextType, id, &size);
	Str text = TextFromRsrcData(data, size);
	free(data);
	return text;
}

status_t ReplaceTextAt(const entry_ref& ref, int32 id, const char* text, bool* ownerChanged,
	const StoredDataCheck& mayReplace)
{
	if (text == nullptr)
		text = "";
	return ReplaceRsrcAt(ref, kAdminTextType, id, text, strlen(text) + 1, ownerChanged, mayReplace);
}
