// What storing a product list of 10,000 entries costs, against the floor
// of writing the same bytes as a new file (write, fsync, rename) in the same
// run: into a plain Remitto file, and into a 50 MB executable.
//
//   store-bench [FOLDER] [ROUNDS]
//
// Each round stores one of two lists that differ, so every store writes,
// and writes the floor's copy of the file the store made; the two run in
// alternating order. Prints medians with their spread, the ratio of the
// medians, and the store's extra peak memory (VmHWM over the resident size
// before it) against the size of the file.

#include "BenchStats.h"

#include <File.h>
#include <List.h>
#include <Resources.h>

#include <AppResources.h>
#include <ProductEntry.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const int kProducts = 10000;

BList* makeList(int32 sitePrice)
{
	BList* list = new BList;
	for (int i = 0; i < kProducts; i++) {
		ProductEntry* entry = new ProductEntry;
		std::string name = "Product " + std::to_string(i);
		entry->name = name.c_str();
		entry->author = "Marta Okonkwo";
		entry->comment = "Version 2.3";
		entry->productCode = "PX";
		entry->userExtension = "1-9/25,10-49/20,50-999/15";
		entry->sitePrice = sitePrice + i;
		entry->worldPrice = 2500;
		entry->keyword = "open sesame";
		list->AddItem(entry);
	}
	return list;
}

bool writeAll(int fd, const void* data, size_t size)
{
	const char* bytes = (const char*)data;
	while (size > 0) {
		ssize_t written = write(fd, bytes, size);
		if (written <= 0)
			return false;
		bytes += written;
		size -= written;
	}
	return true;
}

// A plain resource file with the application's usual resources.
bool makePlain(const std::string& path)
{
	unlink(path.c_str());
	BFile file(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
	BResources resources(&file);
	const char signature[] = "application/x-vnd.pelcor-remitto";
	resources.AddResource('MIMS', 1, signature, sizeof(signature), "BEOS:APP_SIG");
	for (int32 id = 27; id < 39; id++)
		resources.AddResource('strs', id, "Administrative text", 20);
	return resources.Sync() == B_OK;
}

// A little-endian ELF64 whose one loadable segment is megabytes of
// incompressible bytes, written out (not sparse), then the same resources.
bool makeExecutable(const std::string& path, size_t megabytes)
{
	std::vector<uint8_t> image(megabytes << 20);
	std::mt19937_64 random(7);
	for (size_t i = 0; i + 8 <= image.size(); i += 8) {
		uint64_t value = random();
		memcpy(&image[i], &value, 8);
	}
	memset(image.data(), 0, 64 + 56);
	memcpy(image.data(),
		"\x7f"
		"ELF",
		4);
	image[4] = 2;
	image[5] = 1;
	image[6] = 1;
	auto put16 = [&](size_t at, uint16_t value) { memcpy(&image[at], &value, 2); };
	auto put32 = [&](size_t at, uint32_t value) { memcpy(&image[at], &value, 4); };
	auto put64 = [&](size_t at, uint64_t value) { memcpy(&image[at], &value, 8); };
	put16(16, 2);
	put16(18, 62);
	put32(20, 1);
	put64(32, 64);
	put16(52, 64);
	put16(54, 56);
	put16(56, 1);
	put16(58, 64);
	put32(64, 1);
	put64(64 + 32, image.size());
	put64(64 + 40, image.size());
	put64(64 + 48, 0x1000);

	int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
	if (fd < 0)
		return false;
	bool written = writeAll(fd, image.data(), image.size());
	written = close(fd) == 0 && written;
	if (!written)
		return false;
	BFile file(path.c_str(), B_READ_WRITE);
	BResources resources(&file);
	const char signature[] = "application/x-vnd.pelcor-remitto";
	resources.AddResource('MIMS', 1, signature, sizeof(signature), "BEOS:APP_SIG");
	return resources.Sync() == B_OK;
}

std::vector<char> readFile(const std::string& path)
{
	std::vector<char> bytes;
	int fd = open(path.c_str(), O_RDONLY);
	if (fd < 0)
		return bytes;
	struct stat info;
	if (fstat(fd, &info) == 0) {
		bytes.resize(info.st_size);
		ssize_t count = pread(fd, bytes.data(), bytes.size(), 0);
		bytes.resize(count > 0 ? count : 0);
	}
	close(fd);
	return bytes;
}

// The floor: the same bytes as a new file beside the target, flushed, then
// renamed over it; with syncFolder the folder is flushed after, as a store
// does to make the rename itself durable.
bool writeFloor(const std::string& folder, const std::vector<char>& bytes, bool syncFolder)
{
	std::string temporary = folder + "/.store-bench-floor.new";
	std::string target = folder + "/store-bench-floor";
	int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
	if (fd < 0)
		return false;
	bool done = writeAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
	done = close(fd) == 0 && done;
	done = done && rename(temporary.c_str(), target.c_str()) == 0;
	if (done && syncFolder) {
		int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
		done = folderFd >= 0 && fsync(folderFd) == 0;
		if (folderFd >= 0)
			close(folderFd);
	}
	return done;
}

struct Result {
	bench::Spread store;
	bench::Spread floor;
	bench::Spread durableFloor;
	long extraKilobytes = 0;
	size_t fileSize = 0;
};

bool run(
	const std::string& folder, const std::string& path, int rounds, BList* lists[2], Result* result)
{
	std::vector<double> stores, floors, durableFloors;
	// The program's own store path, on this file.
	SetRemittoPath(path.c_str());
	if (ProductEntry::SaveResourceList(lists[1]) != B_OK)
		return false;
	for (int round = 0; round < rounds; round++) {
		std::vector<char> bytes = readFile(path);
		result->fileSize = bytes.size();
		auto floor = [&] {
			floors.push_back(bench::TimeMilliseconds([&] { writeFloor(folder, bytes, false); }));
			durableFloors.push_back(
				bench::TimeMilliseconds([&] { writeFloor(folder, bytes, true); }));
		};
		auto store = [&] {
			long before = bench::StatusKilobytes("VmRSS");
			bench::ResetPeak();
			status_t status = B_OK;
			stores.push_back(bench::TimeMilliseconds(
				[&] { status = ProductEntry::SaveResourceList(lists[round % 2]); }));
			result->extraKilobytes =
				std::max(result->extraKilobytes, bench::StatusKilobytes("VmHWM") - before);
			return status == B_OK;
		};
		if (round % 2 == 0) {
			floor();
			bytes = std::vector<char>();
			if (!store())
				return false;
		} else {
			if (!store())
				return false;
			floor();
		}
	}
	result->store = bench::SpreadOf(stores);
	result->floor = bench::SpreadOf(floors);
	result->durableFloor = bench::SpreadOf(durableFloors);
	return true;
}

void print(const char* label, const Result& result)
{
	printf("%s: file %.1f MiB\n", label, result.fileSize / 1048576.0);
	printf("  store  %8.2f ms median (%.2f to %.2f)\n", result.store.median, result.store.low,
		result.store.high);
	printf("  floor  %8.2f ms median (%.2f to %.2f)  write+fsync+rename of the same bytes\n",
		result.floor.median, result.floor.low, result.floor.high);
	printf("  floor  %8.2f ms median (%.2f to %.2f)  the same and a folder fsync\n",
		result.durableFloor.median, result.durableFloor.low, result.durableFloor.high);
	printf("  ratio  %8.2fx the floor (%.2fx the floor with the folder fsync)\n",
		result.store.median / result.floor.median,
		result.store.median / result.durableFloor.median);
	printf("  extra memory %ld KiB = %.2fx the file\n", result.extraKilobytes,
		result.extraKilobytes * 1024.0 / result.fileSize);
}

} // namespace

int main(int argc, char** argv)
{
	std::string folder = argc > 1 ? argv[1] : "/tmp";
	int rounds = argc > 2 ? atoi(argv[2]) : 21;
	if (rounds < 1)
		rounds = 1;
	if (!bench::ResetPeak())
		printf("note: this kernel cannot reset VmHWM; memory figures cover the whole run\n");

	BList* lists[2] = {makeList(100), makeList(200)};
	std::string plain = folder + "/store-bench-Remitto";
	std::string executable = folder + "/store-bench-executable";
	Result plainResult, executableResult;
	bool done = makePlain(plain) && run(folder, plain, rounds, lists, &plainResult);
	if (done) {
		print("10,000 products into a plain Remitto file", plainResult);
		done = makeExecutable(executable, 50)
			&& run(folder, executable, rounds, lists, &executableResult);
	}
	if (done)
		print("10,000 products into a 50 MB executable", executableResult);
	unlink(plain.c_str());
	unlink(executable.c_str());
	unlink((folder + "/store-bench-floor").c_str());
	ProductEntry::DeleteList(lists[0]);
	ProductEntry::DeleteList(lists[1]);
	if (!done) {
		fprintf(stderr, "store-bench: a store into %s failed\n", folder.c_str());
		return 1;
	}
	return 0;
}
