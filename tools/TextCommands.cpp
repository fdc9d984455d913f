// The text commands: list the twelve administrative texts of a Remitto file,
// print one, store one, as the administration window shows and stores them.

#include "Command.h"
#include "ToolJson.h"

#include <File.h>
#include <Resources.h>

#include <AdminTexts.h>
#include <AppResources.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Declared ahead for the table, whose entries the functions look up again for their usage
// messages.
int runTexts(int argc, char** argv);
int runText(int argc, char** argv);

const Command kTextCommands[] = {
	{"texts", "FILE [--json]",
		"Lists the twelve administrative texts of FILE, one line each, separated\n"
		"by tabs: the index (0 to 11, as the administration window's Text menu\n"
		"numbers them), the menu's title and the size of the stored text in bytes\n"
		"with its NUL (empty when FILE holds no such text). --json: an array of\n"
		"objects with the keys index, title, id (the resource id) and size (null\n"
		"when there is none).",
		runTexts},
	{"text", "FILE N [--shown] [--set TEXT | --file PATH]",
		"Prints administrative text N of FILE as it is, without a newline added.\n"
		"With --set or --file, stores TEXT, or the bytes of the file PATH (- for\n"
		"standard input), as text N instead, with its NUL, as the administration\n"
		"window stores it. Text 0, the exchange rates, is stored with entries\n"
		"separated by commas and hyphens beside each parenthesised part; --shown\n"
		"reads and writes it in the form the window shows (one entry a line,\n"
		"spaces for the hyphens) through the window's own conversions. The other\n"
		"texts look the same either way.",
		runText},
};

CommandGroup gTextCommands(kTextCommands);

// Prints one record for each possible index, stored or not, so that the index in the output
// matches the N of the text command.
int runTexts(int argc, char** argv)
{
	const char* path;
	bool json;
	int result = ParseListingArguments(ToolCommand("texts"), argc, argv, &path, &json);
	if (result != kToolSuccess)
		return result;
	BFile file;
	BResources resources;
	status_t status = OpenRemitto(path, B_READ_ONLY, &file, &resources);
	if (status != B_OK)
		return ToolFailFile(path, status);

	nlohmann::ordered_json texts = nlohmann::ordered_json::array();
	for (int32 index = 0; index < kAdminTextCount; index++) {
		size_t size = 0;
		// stored, not size, tells a missing text from an empty one, as size stays 0 when nothing
		// is found.
		bool stored = resources.GetResourceInfo(kAdminTextType, AdminTextId(index), nullptr, &size);
		if (json) {
			// Both branches are wrapped as JSON values because the conditional needs one common
			// type; a missing text becomes null.
			texts.push_back({{"index", index}, {"title", gAdminStrings[index]},
				{"id", AdminTextId(index)},
				{"size", stored ? nlohmann::ordered_json(size) : nlohmann::ordered_json(nullptr)}});
		} else {
			// A missing text leaves the third column empty, but its tab is still written, so each
			// line has three columns.
			std::string sizeText = stored ? std::to_string(size) : "";
			printf("%d\t%s\t%s\n", (int)index, ToolEscape(gAdminStrings[index]).c_str(),
				sizeText.c_str());
		}
	}
	if (json)
		return ToolPrintJson(texts);
	return ToolFinishOutput();
}

// The whole of the file at path, "-" for standard input; see
// ToolReadWholeFile.
status_t readInput(const char* path, std::string* bytes, off_t* size)
{
	if (strcmp(path, "-") != 0)
		return ToolReadWholeFile(path, bytes, size);
	// Standard input has no size to ask for beforehand, so it is read in pieces and measured as it
	// grows.
	char buffer[8192];
	size_t count;
	while ((count = fread(buffer, 1, sizeof(buffer), stdin)) > 0) {
		bytes->append(buffer, count);
		// Tested after each piece, so at most 8192 bytes beyond the limit are held. size is then
		// what was read so far, not the length of the whole input; it is set in this case alone
		// for standard input.
		if ((off_t)bytes->size() > kToolMaxResourceSize) {
			*size = (off_t)bytes->size();
			return errno_to_status(EFBIG);
		}
	}
	// fread returns 0 both at the end and on an error, and ferror tells them apart. Without it,
	// input cut short would be stored as if complete.
	return ferror(stdin) ? B_IO_ERROR : B_OK;
}

// Prints the text when neither --set nor --file is given, and otherwise replaces it. --shown
// applies to both directions, converting after the read or before the write.
int runText(int argc, char** argv)
{
	const Command& command = ToolCommand("text");
	ToolArguments arguments;
	std::string problem;
	if (!ParseToolArguments(argc, argv, {{"--shown", false}, {"--set", true}, {"--file", true}},
			&arguments, &problem))
		return ToolUsageProblem(command, problem.c_str());
	if (arguments.positional.size() != 2)
		return ToolUsage(command);
	const char* path = arguments.positional[0];
	int32 index;
	// The parser lets "-1" through as a positional argument, so negative numbers are refused here.
	// index is looked at only after ParseId has set it.
	if (!ParseId(arguments.positional[1], &index) || !IsAdminTextIndex(index))
		return ToolUsageProblem(command, "N must be a text index from 0 to 11");
	// Null means not given. --set "" yields an empty string, which is not null, and so goes on to
	// store an empty text rather than to print.
	const char* set = arguments.Value("--set");
	const char* input = arguments.Value("--file");
	if (set != nullptr && input != nullptr)
		return ToolUsageProblem(command, "--set and --file exclude each other");
	bool shown = arguments.Has("--shown");

	if (set == nullptr && input == nullptr) {
		BFile file;
		BResources resources;
		status_t status = OpenRemitto(path, B_READ_ONLY, &file, &resources);
		if (status != B_OK)
			return ToolFailFile(path, status);
		Str text = FindText(resources, AdminTextId(index));
		// Null stands for a text that FILE does not hold, which is a failure here; an empty text
		// prints nothing and succeeds.
		if (text == nullptr) {
			return ToolFail("%s: holds no text %d (%s)", path, (int)index, gAdminStrings[index]);
		}
		if (shown)
			text = ShownAdminText(index, text);
		// Written by length and without a newline, so the output can be given back through --file
		// unchanged. A failed write is noticed by ToolFinishOutput.
		fwrite((const char*)text, 1, text.length(), stdout);
		return ToolFinishOutput();
	}

	// The new text is read and converted in full before FILE is opened. Bad input thus leaves FILE
	// alone, and FILE is not held open while standard input is awaited.
	std::string given;
	if (input != nullptr) {
		off_t size = 0;
		status_t status = readInput(input, &given, &size);
		if (status == errno_to_status(EFBIG)) {
			return ToolFail("%s: too large for a text (%lld bytes; at most %lld)", input,
				(long long)size, (long long)kToolMaxResourceSize - 1);
		}
		if (status != B_OK)
			return ToolFailFile(input, status);
		// A text ends at its NUL: a file holding one would lose the rest.
		if (given.find('\0') != std::string::npos)
			return ToolFail("%s: holds a NUL byte, which no text can hold", input);
	} else
		given = set;
	// Building from a C string loses nothing: input from --file was just checked for NUL bytes,
	// and a command-line argument cannot contain one.
	Str text(given.c_str());
	if (shown)
		text = StoredAdminText(index, text);

	// One lock from the open to the rename of the new file.
	BFile file;
	BResources resources;
	// Opened for writing from the start, and without B_CREATE_FILE, unlike in put. A failed open
	// skips ReplaceText, and both failures share the message below.
	status_t status = OpenRemitto(path, B_READ_WRITE, &file, &resources);
	if (status == B_OK)
		status = ReplaceText(resources, AdminTextId(index), text);
	if (status != B_OK)
		return ToolFailFile(path, status);
	return kToolSuccess;
}

} // namespace
