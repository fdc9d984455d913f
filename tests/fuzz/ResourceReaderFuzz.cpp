// The resource reader and writer on arbitrary files: whatever a file holds,
// reading it never misbehaves, a file that is refused is never changed, a
// change that is written reads back as the old resources plus the change,
// with the container's own bytes kept, and nothing is left beside it.

#include <File.h>
#include <ResourceFormat.h>
#include <Resources.h>

#include "FuzzSupport.h"

#include <map>
#include <utility>

namespace {

struct Resource {
	std::string name;
	std::string data;
	bool operator==(const Resource& other) const = default;
};

using ResourceMap = std::map<std::pair<type_code, int32>, Resource>;

// Reads every resource of path through a read-only file, checking that the
// enumeration and the look-ups agree.
status_t readResources(const std::string& path, ResourceMap* resources)
{
	BFile file(path.c_str(), B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return file.InitCheck();
	BResources reader;
	status_t status = reader.SetTo(&file);
	if (status != B_OK) {
		FUZZ_CHECK(reader.InitCheck() == status);
		FUZZ_CHECK(reader.CountResources() == 0);
		FUZZ_CHECK(reader.FindResource('fuzz', 0, nullptr) == nullptr);
		return status;
	}
	int32 count = reader.CountResources();
	FUZZ_CHECK(count >= 0);
	for (int32 index = 0; index < count; index++) {
		type_code type = 0;
		int32 id = 0;
		const char* name = nullptr;
		size_t size = 0;
		FUZZ_CHECK(reader.GetResourceInfo(index, &type, &id, &name, &size));
		FUZZ_CHECK(name != nullptr);
		FUZZ_CHECK(reader.HasResource(type, id));
		size_t foundSize = ~(size_t)0;
		void* data = reader.FindResource(type, id, &foundSize);
		FUZZ_CHECK(data != nullptr);
		FUZZ_CHECK(foundSize == size);
		Resource resource{name, std::string((const char*)data, size)};
		free(data);
		// (type, id) is unique within a file.
		FUZZ_CHECK(resources->emplace(std::make_pair(type, id), resource).second);
	}
	FUZZ_CHECK(!reader.GetResourceInfo(count, nullptr, nullptr, nullptr, nullptr));
	FUZZ_CHECK(!reader.GetResourceInfo(-1, nullptr, nullptr, nullptr, nullptr));
	return B_OK;
}

class MemorySource : public BPrivate::ResourceSource {
public:
	MemorySource(const uint8_t* data, size_t size) :
		fData(data),
		fSize(size)
	{
	}

	status_t ReadAt(uint64 position, void* buffer, size_t size) override
	{
		if (position > fSize || size > fSize - position)
			return B_IO_ERROR;
		memcpy(buffer, fData + position, size);
		return B_OK;
	}

private:
	const uint8_t* fData;
	size_t fSize;
};

// The bytes of the file that belong to its container, not to its block.
std::string containerBytes(const uint8_t* data, size_t size)
{
	MemorySource source(data, size);
	BPrivate::ResourceLayout layout;
	if (BPrivate::locate_resource_block(source, size, &layout) != B_OK)
		return std::string();
	return std::string((const char*)data, std::min<uint64>(layout.imageEnd, size));
}

enum Change { kAdd, kReplace, kRemove, kRewriteSame, kChangeCount };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& folder = fuzz::ScratchFolder();
	const std::string path = folder + "/file";
	const std::string input((const char*)data, size);
	fuzz::WriteFile(path, data, size);

	ResourceMap before;
	status_t readStatus = readResources(path, &before);
	FUZZ_CHECK(fuzz::ReadFile(path) == input);

	uint32_t hash = fuzz::Hash(data, size);
	Change change = (Change)(hash % kChangeCount);
	if (before.empty())
		change = kAdd;
	auto chosen = before.begin();
	if (!before.empty())
		std::advance(chosen, (hash / kChangeCount) % before.size());
	std::string newData = input.substr(0, hash % 97);
	std::pair<type_code, int32> newKey('fzzA', (int32)(hash % 5) - 2);

	status_t writeStatus;
	{
		BFile file(path.c_str(), B_READ_WRITE);
		FUZZ_CHECK(file.InitCheck() == B_OK);
		BResources writer;
		status_t status = writer.SetTo(&file);
		// Read-only or for writing, a file parses the same way.
		FUZZ_CHECK(status == readStatus);
		if (status != B_OK) {
			FUZZ_CHECK(writer.AddResource('fzzA', 1, "x", 1) != B_OK);
			FUZZ_CHECK(writer.Sync() != B_OK);
			writeStatus = status;
		} else {
			// A file of no known kind holds no resources and takes none.
			status_t changed = B_OK;
			switch (change) {
				case kAdd:
					changed = writer.AddResource(
						newKey.first, newKey.second, newData.data(), newData.size(), "fuzz");
					break;
				case kReplace:
					changed = writer.AddResource(chosen->first.first, chosen->first.second,
						newData.data(), newData.size(), chosen->second.name.c_str());
					FUZZ_CHECK(changed == B_OK);
					break;
				case kRemove:
					changed = writer.RemoveResource(chosen->first.first, chosen->first.second);
					FUZZ_CHECK(changed == B_OK);
					FUZZ_CHECK(!writer.HasResource(chosen->first.first, chosen->first.second));
					break;
				case kRewriteSame:
				case kChangeCount:
					changed = writer.AddResource(chosen->first.first, chosen->first.second,
						chosen->second.data.data(), chosen->second.data.size(),
						chosen->second.name.c_str());
					FUZZ_CHECK(changed == B_OK);
					break;
			}
			writeStatus = changed == B_OK ? writer.Sync() : changed;
		}
	}

	// Nothing but the file itself is left in the folder, written or not.
	FUZZ_CHECK(fuzz::FolderNames(folder) == std::vector<std::string>{"file"});
	std::string after = fuzz::ReadFile(path);
	if (readStatus != B_OK || writeStatus != B_OK) {
		FUZZ_CHECK(after == input);
		return 0;
	}

	ResourceMap expected = before;
	switch (change) {
		case kAdd:
			expected[newKey] = Resource{"fuzz", newData};
			break;
		case kReplace:
			expected[chosen->first].data = newData;
			break;
		case kRemove:
			expected.erase(chosen->first);
			break;
		case kRewriteSame:
		case kChangeCount:
			// Resources that end up as they were leave the file untouched.
			FUZZ_CHECK(after == input);
			break;
	}
	ResourceMap reread;
	FUZZ_CHECK(readResources(path, &reread) == B_OK);
	FUZZ_CHECK(reread == expected);
	// Everything outside the block is kept byte for byte.
	std::string container = containerBytes(data, size);
	FUZZ_CHECK(after.compare(0, container.size(), container) == 0);
	return 0;
}
