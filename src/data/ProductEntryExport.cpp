#include "ProductEntry.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <Alert.h>
#include <Beep.h>
#include <File.h>

const char* const kExplanationLines[kExplanationLineCount] = {
	"This information was written by the Pelcor Shareware Remitto",
	"Author application for the BeBox. If you modify it, then use",
	"the Import button to read it in, it will create another product",
	"entry in the application. You can send this information to",
	"support@pelcor.example to have someone take a look at it if you're",
	"having problems.",
};

static Str numberText(int32 value)
{
	char text[16];
	snprintf(text, sizeof(text), "%" PRId32, value);
	return Str(text);
}

// Tells the user that writing the file failed, naming it when it is known.
static void showWriteError(const BFile& file)
{
	const char* path = file.ResolvedPath();
	const char* leaf = path != nullptr ? strrchr(path, '/') : nullptr;
	Str text;
	if (leaf != nullptr && leaf[1] != '\0') {
		text = "An error occurred while writing to file '";
		text += leaf + 1;
		text += "'.";
	} else
		text = "An error occurred while writing to the file.";

	BAlert* alert = new BAlert("", text, "OK", nullptr, nullptr, B_WIDTH_AS_USUAL, B_STOP_ALERT);
	beep();
	alert->Go();
}

ssize_t ProductEntry::writeExportLine(const char* key, const char* value, BFile& file)
{
	Str line(key);
	line += ": ";
	line += value;
	line += "\n";
	return file.Write((const char*)line, line.length());
}

status_t ProductEntry::Export(BFile& file)
{
	// The explanation is written as the key of a line with an empty value,
	// which gives the ": " line after it. Nothing depends on it, so its
	// result is not looked at.
	Str explanation;
	for (const char* line : kExplanationLines) {
		explanation += line;
		explanation += "\n";
	}
	explanation += "\n";
	writeExportLine(explanation, "", file);

	struct Line {
		const char* key;
		Str value;
	};
	const Line lines[] = {
		{kLineBegin, ""},
		{kLineName, name},
		{kLineAuthor, author},
		{kLineComment, comment},
		{kLineProductCode, productCode},
		{kLineUserExtension, userExtension},
		{kLineUserPrice, numberText(userPrice)},
		{kLineSitePrice, numberText(sitePrice)},
		{kLineWorldPrice, numberText(worldPrice)},
		{kLineResponseRequired, numberText(responseRequired)},
		{kLineEMailRequired, numberText(emailRequired)},
		{kLinePostalRequired, numberText(postalRequired)},
		{kLineCodeRequired, numberText(codeRequired)},
		{kLineKeywordRequired, numberText(keywordRequired)},
		{kLineKeyword, keyword},
		{kLineEnd, ""},
	};
	for (const Line& line : lines) {
		ssize_t expected = SafeLen(line.key) + 2 + line.value.length() + 1;
		ssize_t result = writeExportLine(line.key, line.value, file);
		if (result > 0 && result == expected)
			continue;
		showWriteError(file);
		// A write that took less than the line, or nothing, without an
		// error of its own still failed.
		return result < 0 ? (status_t)result : B_IO_ERROR;
	}
	return B_OK;
}
