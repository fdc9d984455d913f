// What the fuzz targets share: a check that stops the run, and a scratch
// folder for the targets that go through real files.
#ifndef FUZZ_SUPPORT_H
#define FUZZ_SUPPORT_H

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A broken promise is a finding: libFuzzer keeps the input that aborts.
#define FUZZ_CHECK(condition)                                                                      \
	do {                                                                                           \
		if (!(condition)) {                                                                        \
			fprintf(stderr, "%s:%d: broken promise: %s\n", __FILE__, __LINE__, #condition);        \
			abort();                                                                               \
		}                                                                                          \
	} while (0)

namespace fuzz {

// A folder of this process's own, on a memory file system where there is
// one (the targets write and flush a file per input), removed at exit.
// Files written there are capped at 64 MiB, so an input that makes a
// writer produce a huge file fails that write instead of filling memory.
inline const std::string& ScratchFolder()
{
	static std::string folder = [] {
		std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
		if (base.empty())
			base = std::filesystem::temp_directory_path().string();
		std::string pattern = base + "/pelcor-fuzz-XXXXXX";
		if (mkdtemp(pattern.data()) == nullptr) {
			perror("mkdtemp");
			abort();
		}
		static std::string removeAtExit = pattern;
		atexit([] {
			std::error_code error;
			std::filesystem::remove_all(removeAtExit, error);
		});
		signal(SIGXFSZ, SIG_IGN);
		struct rlimit limit = {64u << 20, 64u << 20};
		setrlimit(RLIMIT_FSIZE, &limit);
		return pattern;
	}();
	return folder;
}

inline void WriteFile(const std::string& path, const void* data, size_t size)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write((const char*)data, (std::streamsize)size);
	out.close();
	FUZZ_CHECK(out.good());
}

inline std::string ReadFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names in folder, "." and ".." left out.
inline std::vector<std::string> FolderNames(const std::string& folder)
{
	std::vector<std::string> names;
	DIR* dir = opendir(folder.c_str());
	FUZZ_CHECK(dir != nullptr);
	while (struct dirent* entry = readdir(dir)) {
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			names.push_back(entry->d_name);
	}
	closedir(dir);
	return names;
}

// A small hash of the input, to pick what a target does with it.
inline uint32_t Hash(const uint8_t* data, size_t size)
{
	uint32_t hash = 2166136261u;
	for (size_t i = 0; i < size; i++)
		hash = (hash ^ data[i]) * 16777619u;
	return hash;
}

} // namespace fuzz

#endif // FUZZ_SUPPORT_H
