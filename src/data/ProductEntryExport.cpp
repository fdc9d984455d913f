/*
 * Writes one product entry as "key: value" lines to an open file. Export sends its text through
 * writeExportLine and, for the entry's own lines, compares the bytes written with the length
 * expected; the first mismatch goes to reportWriteError, which tells the reporter installed for
 * the process. The begin and end keys frame the block that Import reads, so the explanation ahead
 * of them is skipped there.
 */
#include "ProductEntry.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include <File.h>

#include <atomic>

// None of these may begin with kLineBegin, or Import would start its block too early.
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

// Atomic, so installing and reading may happen on different threads. It holds a bare pointer: the
// reporter must stay alive while an Export may use it.
static std::atomic<ExportReporter*> gExportReporter{nullptr};

void ProductEntry::SetExportReporter(ExportReporter* reporter)
{
	gExportReporter.store(reporter);
}

static void reportWriteError(const BFile& file, status_t status)
{
	ExportReporter* reporter = gExportReporter.load();
	if (reporter == nullptr)
		return;
	const char* path = file.ResolvedPath();
	const char* leaf = path != nullptr ? strrchr(path, '/') : nullptr;
	reporter->WriteFailed(leaf != nullptr && leaf[1] != '\0' ? leaf + 1 : nullptr, status);
}

ssize_t ProductEntry::writeExportLine(const char* key, const char* value, BFile& file)
{
	Str line(key);
	// MatchLinePrefix skips two bytes after the key, so the separator must stay two bytes long.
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
		// Mirrors writeExportLine: for "ProductEntry UserPrice: 10" the key is 22 bytes, the
		// separator 2, the value 2 and the line feed 1, so 27 are expected.
		ssize_t expected = SafeLen(line.key) + 2 + line.value.length() + 1;
		ssize_t result = writeExportLine(line.key, line.value, file);
		if (result > 0 && result == expected)
			continue;
		// A write that took less than the line, or nothing, without an
		// error of its own still failed.
		status_t status = result < 0 ? (status_t)result : B_IO_ERROR;
		reportWriteError(file, status);
		return status;
	}
	return B_OK;
}
