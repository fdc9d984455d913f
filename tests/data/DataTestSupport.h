#ifndef DATA_TEST_SUPPORT_H
#define DATA_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "ProductEntry.h"

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder {
public:
	TempFolder()
	{
		std::string pattern
			= (std::filesystem::temp_directory_path() / "pelcor-data-XXXXXX").string();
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
		std::filesystem::permissions(fPath, std::filesystem::perms::owner_all,
			std::filesystem::perm_options::add, error);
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

// A text for comparing, "<null>" for the null text.
inline std::string textOf(const char* text)
{
	return text == nullptr ? std::string("<null>") : std::string(text);
}

// The bytes of a malloc'ed resource copy, which this frees; "<none>" for
// null.
inline std::string bytesOf(void* data, size_t size)
{
	std::string bytes = data != nullptr ? std::string((const char*)data, size) : "<none>";
	free(data);
	return bytes;
}

// Runs check where a file's permission bits count: as root, in a child
// process that has given up its privileges. Returns check's result.
inline int runWithoutPrivileges(const std::function<int()>& check)
{
	if (geteuid() != 0)
		return check();
	pid_t child = fork();
	if (child == 0) {
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(100);
		_exit(check());
	}
	int status = 0;
	waitpid(child, &status, 0);
	return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

// Every field of an entry as text, null texts as "<null>", for comparing
// whole entries with one expectation.
inline std::map<std::string, std::string> fieldsOf(const ProductEntry& entry)
{
	return {
		{"name", textOf(entry.name)},
		{"author", textOf(entry.author)},
		{"comment", textOf(entry.comment)},
		{"productCode", textOf(entry.productCode)},
		{"userPrice", std::to_string(entry.userPrice)},
		{"sitePrice", std::to_string(entry.sitePrice)},
		{"worldPrice", std::to_string(entry.worldPrice)},
		{"responseRequired", std::to_string(entry.responseRequired)},
		{"emailRequired", std::to_string(entry.emailRequired)},
		{"postalRequired", std::to_string(entry.postalRequired)},
		{"codeRequired", std::to_string(entry.codeRequired)},
		{"keywordRequired", std::to_string(entry.keywordRequired)},
		{"keyword", textOf(entry.keyword)},
		{"userExtension", textOf(entry.userExtension)},
	};
}

#endif // DATA_TEST_SUPPORT_H
