#include "AppResources.h"

#include <Application.h>
#include <Entry.h>
#include <Roster.h>

status_t GetRemittoRef(entry_ref* ref)
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	if (be_app == nullptr)
		return B_NO_INIT;
	app_info info;
	status_t status = be_app->GetAppInfo(&info);
	if (status != B_OK)
		return status;
	status = info.ref.set_name(kRemittoAppName);
	if (status != B_OK)
		return status;
	*ref = info.ref;
	return B_OK;
}

status_t OpenAppResources(BFile* file, BResources* resources, uint32 openMode)
{
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return OpenResourcesAt(ref, openMode, file, resources);
}

void* FindAppRsrc(type_code type, int32 id, size_t* size)
{
	entry_ref ref;
	if (GetRemittoRef(&ref) != B_OK)
		return nullptr;
	return FindRsrcAt(ref, type, id, size);
}

status_t ReplaceAppRsrc(type_code type, int32 id, const void* data, size_t size)
{
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return ReplaceRsrcAt(ref, type, id, data, size);
}

Str FindAppText(int32 id)
{
	entry_ref ref;
	if (GetRemittoRef(&ref) != B_OK)
		return Str();
	return FindTextAt(ref, id);
}

status_t ReplaceAppText(int32 id, const char* text)
{
	entry_ref ref;
	status_t status = GetRemittoRef(&ref);
	if (status != B_OK)
		return status;
	return ReplaceTextAt(ref, id, text);
}
