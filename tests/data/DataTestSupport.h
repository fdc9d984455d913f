#ifndef DATA_TEST_SUPPORT_H
#define DATA_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include "TestFiles.h"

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
