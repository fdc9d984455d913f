// Temporary folders and whole-file reads and writes for the tests of every
// layer.
#ifndef TEST_FILES_H
#define TEST_FILES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
	explicit TempFolder(const char* prefix = "pelcor-test")
	{
		std::string pattern =
			(std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
		char* made = mkdtemp(pattern.data());
		if (made == nullptr)
			ADD_FAILURE() << "cannot make a temporary folder";
		else
			fPath = made;
	}
	~TempFolder()
	{
		if (fPath.empty())
			return;
		std::error_code error;
		// A test may have taken the write permission away.
		std::filesystem::permissions(
			fPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
		std::filesystem::remove_all(fPath, error);
	}
	TempFolder(const TempFolder&) = delete;
	TempFolder& operator=(const TempFolder&) = delete;

	const std::string& Path() const { return fPath; }
	std::string PathOf(const std::string& name) const { return fPath + "/" + name; }

private:
	std::string fPath;
};

inline void writeFile(const std::string& path, const std::string& contents)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << contents;
}

// The file's bytes; "<no file>" for what is not a regular file.
inline std::string readFile(const std::string& path)
{
	if (!std::filesystem::is_regular_file(path))
		return "<no file>";
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif // TEST_FILES_H
