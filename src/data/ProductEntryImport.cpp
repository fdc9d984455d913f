#include "ProductEntry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <File.h>

// One line as fgets hands it over: at most 255 bytes and the NUL.
static const int kImportLineSize = 256;
// An exchange file holds one entry of a few hundred bytes; a file beyond
// this is not one, and is not read.
static const size_t kMaxImportFileSize = 1024 * 1024;

bool ProductEntry::MatchLinePrefix(const char* line, const char* key, char** value)
{
	size_t keyLength = strlen(key);
	if (strncmp(line, key, keyLength) != 0)
		return false;
	// The two separator bytes are skipped without looking at them.
	size_t rest = strlen(line + keyLength);
	*value = (char*)line + keyLength + (rest < 2 ? rest : 2);
	return true;
}

// A value read as strtol reads it in base 10: leading white space, a sign,
// digits up to the first other byte, 0 without digits. Values beyond 32
// bits are held at the nearest limit, as a 32-bit strtol does.
static int32 numberValue(const char* value)
{
	long number = strtol(value, nullptr, 10);
	if (number > INT32_MAX)
		return INT32_MAX;
	if (number < INT32_MIN)
		return INT32_MIN;
	return (int32)number;
}

status_t ProductEntry::importLine(const char* line)
{
	struct TextKey {
		const char* key;
		Str ProductEntry::*field;
	};
	struct NumberKey {
		const char* key;
		int32 ProductEntry::*field;
	};
	// The order matters where one key is a prefix of another: Keyword comes
	// after KeywordRequired.
	static const TextKey kLeadingTexts[] = {
		{kLineName, &ProductEntry::name},
		{kLineAuthor, &ProductEntry::author},
		{kLineComment, &ProductEntry::comment},
		{kLineProductCode, &ProductEntry::productCode},
		{kLineUserExtension, &ProductEntry::userExtension},
	};
	static const NumberKey kNumbers[] = {
		{kLineUserPrice, &ProductEntry::userPrice},
		{kLineSitePrice, &ProductEntry::sitePrice},
		{kLineWorldPrice, &ProductEntry::worldPrice},
		{kLineResponseRequired, &ProductEntry::responseRequired},
		{kLineEMailRequired, &ProductEntry::emailRequired},
		{kLinePostalRequired, &ProductEntry::postalRequired},
		{kLineCodeRequired, &ProductEntry::codeRequired},
		{kLineKeywordRequired, &ProductEntry::keywordRequired},
	};

	char* value;
	for (const TextKey& key : kLeadingTexts) {
		if (MatchLinePrefix(line, key.key, &value)) {
			this->*key.field = value;
			return B_OK;
		}
	}
	for (const NumberKey& key : kNumbers) {
		if (MatchLinePrefix(line, key.key, &value)) {
			this->*key.field = numberValue(value);
			return B_OK;
		}
	}
	if (MatchLinePrefix(line, kLineKeyword, &value))
		keyword = value;
	return B_OK;
}

status_t ProductEntry::Import(const char* path)
{
	if (path == nullptr)
		return B_ERROR;
	// Regular files only, opened without blocking (a FIFO or a device would
	// hang the reader), and never more than an exchange file can be.
	BFile file(path, B_READ_ONLY);
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK
		|| (uint64)size > kMaxImportFileSize)
		return B_ERROR;
	std::vector<char> bytes(kMaxImportFileSize + 1);
	ssize_t length = file.Read(bytes.data(), bytes.size());
	if (length < 0 || (size_t)length > kMaxImportFileSize)
		return B_ERROR;

	// Lines are cut as fgets cuts them: at a line feed, which stays with the
	// line, or after 255 bytes.
	bool inBlock = false;
	char line[kImportLineSize];
	char* value;
	for (size_t at = 0; at < (size_t)length;) {
		size_t take = std::min((size_t)length - at, sizeof(line) - 1);
		const void* feed = memchr(bytes.data() + at, '\n', take);
		if (feed != nullptr)
			take = (size_t)((const char*)feed - (bytes.data() + at)) + 1;
		memcpy(line, bytes.data() + at, take);
		line[take] = '\0';
		at += take;

		size_t lineLength = strlen(line);
		if (lineLength == 0)
			continue;
		// Only the line feed goes; a carriage return before it stays.
		if (line[lineLength - 1] == '\n')
			line[lineLength - 1] = '\0';

		if (!inBlock)
			inBlock = MatchLinePrefix(line, kLineBegin, &value);
		else if (MatchLinePrefix(line, kLineEnd, &value))
			inBlock = false;
		else
			importLine(line);
	}
	return B_OK;
}
