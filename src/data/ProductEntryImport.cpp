#include "ProductEntry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// One line as fgets hands it over: at most 255 bytes and the NUL.
static const int kImportLineSize = 256;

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
	FILE* file = fopen(path, "r");
	if (file == nullptr)
		return B_ERROR;

	bool inBlock = false;
	char line[kImportLineSize];
	char* value;
	while (fgets(line, sizeof(line), file) != nullptr) {
		size_t length = strlen(line);
		if (length == 0)
			continue;
		// Only the line feed goes; a carriage return before it stays.
		if (line[length - 1] == '\n')
			line[length - 1] = '\0';

		if (!inBlock)
			inBlock = MatchLinePrefix(line, kLineBegin, &value);
		else if (MatchLinePrefix(line, kLineEnd, &value))
			inBlock = false;
		else
			importLine(line);
	}

	// A read that fails (a folder opens, but cannot be read as a file) is
	// not a file that was read.
	bool failed = ferror(file) != 0;
	fclose(file);
	return failed ? B_ERROR : B_OK;
}
