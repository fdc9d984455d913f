// Runs a fuzz target over files, as libFuzzer does with a corpus, for
// compilers without libFuzzer and for the test suite: each argument is a
// file or a folder of files. Fails when it ran no input at all.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

static void runFile(const std::filesystem::path& path)
{
	std::ifstream in(path, std::ios::binary);
	std::vector<uint8_t> bytes(
		(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	// An empty vector's data() may be null; libFuzzer never passes null.
	uint8_t empty = 0;
	LLVMFuzzerTestOneInput(bytes.empty() ? &empty : bytes.data(), bytes.size());
}

int main(int argc, char** argv)
{
	int count = 0;
	for (int i = 1; i < argc; i++) {
		std::filesystem::path argument(argv[i]);
		std::vector<std::filesystem::path> files;
		if (std::filesystem::is_directory(argument)) {
			for (const auto& entry : std::filesystem::directory_iterator(argument)) {
				if (entry.is_regular_file())
					files.push_back(entry.path());
			}
			std::sort(files.begin(), files.end());
		} else
			files.push_back(argument);
		for (const std::filesystem::path& file : files) {
			// Named first, so that the input of a failed check is known.
			fprintf(stderr, "%s\n", file.c_str());
			runFile(file);
			count++;
		}
	}
	printf("%d inputs run\n", count);
	return count > 0 ? 0 : 1;
}
