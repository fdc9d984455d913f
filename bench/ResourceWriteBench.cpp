// Measures what replacing one resource costs in a large executable: the
// image around the resource block is streamed, so the peak memory should
// stay near the size of the block whatever the size of the image.
//
//   resource-write-bench [IMAGE_MEGABYTES] [FOLDER]
//
// Makes a sparse ELF64 file whose one loadable segment covers the image,
// adds a product-list-sized resource, then replaces it ten times, and
// prints the median time per write with its spread and the peak resident
// size during the writes (VmHWM).

#include "BenchStats.h"

#include <File.h>
#include <Resources.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
	memcpy(&bytes[at], &value, 2);
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
	memcpy(&bytes[at], &value, 4);
}

void put64(std::vector<uint8_t>& bytes, size_t at, uint64_t value)
{
	memcpy(&bytes[at], &value, 8);
}

// A little-endian ELF64 header and one PT_LOAD program header whose file
// part ends at imageSize; the rest of the file is a hole.
bool makeImage(const std::string& path, uint64_t imageSize)
{
	std::vector<uint8_t> head(64 + 56, 0);
	memcpy(&head[0],
		"\x7f"
		"ELF",
		4);
	head[4] = 2; // 64-bit
	head[5] = 1; // little-endian
	head[6] = 1;
	put16(head, 16, 2);  // executable
	put16(head, 18, 62); // x86-64
	put32(head, 20, 1);
	put64(head, 32, 64); // program headers right after the header
	put16(head, 52, 64);
	put16(head, 54, 56);
	put16(head, 56, 1);
	put16(head, 58, 64);
	put32(head, 64, 1);              // PT_LOAD
	put64(head, 64 + 8, 0);          // offset
	put64(head, 64 + 32, imageSize); // file size
	put64(head, 64 + 40, imageSize);
	put64(head, 64 + 48, 0x1000);

	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	bool written = fwrite(head.data(), 1, head.size(), file) == head.size();
	written = fclose(file) == 0 && written;
	return written && truncate(path.c_str(), (off_t)imageSize) == 0;
}

} // namespace

int main(int argc, char** argv)
{
	uint64_t megabytes = argc > 1 ? strtoull(argv[1], nullptr, 10) : 256;
	std::string folder = argc > 2 ? argv[2] : "/tmp";
	std::string path = folder + "/resource-write-bench.elf";
	if (megabytes == 0 || !makeImage(path, megabytes << 20)) {
		fprintf(stderr, "cannot make %s\n", path.c_str());
		return 1;
	}

	const int kWrites = 10;
	std::vector<uint8_t> data(276 * 50);
	long before = bench::StatusKilobytes("VmRSS");
	bool reset = bench::ResetPeak();
	std::vector<double> times;
	for (int i = 0; i < kWrites; i++) {
		data[0] = (uint8_t)i; // a change each time, so every round writes
		status_t status = B_OK;
		times.push_back(bench::TimeMilliseconds([&] {
			BFile file(path.c_str(), B_READ_WRITE);
			BResources resources;
			status = resources.SetTo(&file);
			if (status == B_OK)
				status = resources.AddResource('pent', 0, data.data(), data.size());
			if (status == B_OK)
				status = resources.Sync();
		}));
		if (status != B_OK) {
			fprintf(stderr, "write %d failed: %s\n", i, status_text(status));
			unlink(path.c_str());
			return 1;
		}
	}
	long peak = bench::StatusKilobytes("VmHWM");
	unlink(path.c_str());

	bench::Spread spread = bench::SpreadOf(times);
	printf("image %llu MiB, block %zu bytes: %.1f ms per write (median of %d; %.1f to %.1f), "
		   "peak resident %ld KiB during the writes, %ld KiB before%s\n",
		(unsigned long long)megabytes, data.size(), spread.median, kWrites, spread.low, spread.high,
		peak, before, reset ? "" : " (peak not reset: whole run)");
	return 0;
}
