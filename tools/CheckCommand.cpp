// The check command: asks of stored products every question the author
// window's details form asks before it commits them, for release scripts.

#include "Command.h"
#include "ToolJson.h"

#include <List.h>

#include <EntryDetails.h>
#include <ProductEntry.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int runCheck(int argc, char** argv);

// The name here must match the string runCheck passes to ToolCommand, which aborts on a name that
// is not registered.
const Command kCheckCommands[] = {
	{"check", "FILE [INDEX] [--json]",
		"Asks of each product entry of FILE (or only of entry INDEX) every question\n"
		"that the author window's details form would ask before storing it, as if\n"
		"each answer went on: one line per question, separated by tabs, with the\n"
		"entry's index and name, a short name of the question (default-author,\n"
		"default-comment, unreadable-range, overlapping-ranges, zero-user-price,\n"
		"zero-single-price, zero-site-price, zero-world-price, short-code) and the\n"
		"question's own text. Exits with 1 when any question would be asked, 0\n"
		"when none. --json: an array of objects with the keys index, name, question\n"
		"and text.",
		runCheck},
};

CommandGroup gCheckCommands(kCheckCommands);

// Goes on at every question and keeps them.
class QuestionList : public DetailsAsker {
public:
	int32 Ask(const DetailsQuestion& question) override
	{
		// Keeps the address, not a copy: runCheck reads the key and text after
		// ValidateEntryDetails has returned, so a question has to outlive that call.
		asked.push_back(&question);
		// Every question's first button goes on.
		return 0;
	}

	std::vector<const DetailsQuestion*> asked;
};

int runCheck(int argc, char** argv)
{
	const Command& command = ToolCommand("check");
	ToolArguments arguments;
	std::string problem;
	if (!ParseToolArguments(argc, argv, {{"--json", false}}, &arguments, &problem))
		return ToolUsageProblem(command, problem.c_str());
	size_t count = arguments.positional.size();
	if (count < 1 || count > 2)
		return ToolUsage(command);
	const char* path = arguments.positional[0];
	// -1 stands for all entries. ParseId accepts a sign and "-1" counts as positional, so a
	// negative INDEX is refused below; otherwise it would silently check the whole list.
	int32 only = -1;
	if (count == 2 && (!ParseId(arguments.positional[1], &only) || only < 0))
		return ToolUsageProblem(command, "INDEX must be a product entry's index (from 0)");

	BList* list = nullptr;
	status_t status = ReadProducts(path, &list);
	if (status != B_OK)
		return ToolFailFile(path, status);
	// With 3 entries, INDEX 3 is refused and 2 is the last one accepted. The -1 default never gets
	// in here, even for an empty list.
	if (only >= list->CountItems()) {
		int32 entries = list->CountItems();
		ProductEntry::DeleteList(list);
		return ToolFailNoEntry(path, only, entries);
	}

	bool json = arguments.Has("--json");
	nlohmann::ordered_json questions = nlohmann::ordered_json::array();
	bool anyAsked = false;
	for (int32 index = 0; index < list->CountItems(); index++) {
		if (only >= 0 && index != only)
			continue;
		const ProductEntry* entry = static_cast<const ProductEntry*>(list->ItemAt(index));
		// A new asker for each entry, so that the questions it holds belong to this index alone.
		QuestionList asker;
		ValidateEntryDetails(EntryDetails::FromEntry(*entry), asker, true);
		for (const DetailsQuestion* question : asker.asked) {
			anyAsked = true;
			if (json) {
				questions.push_back({{"index", index}, {"name", ToolJsonText(entry->name)},
					{"question", question->key}, {"text", question->text}});
			} else {
				printf("%" PRId32 "\t%s\t%s\t%s\n", index, ToolEscape(entry->name).c_str(),
					question->key, ToolEscape(question->text).c_str());
			}
		}
	}
	ProductEntry::DeleteList(list);
	// Runs even when nothing was asked, so --json then prints an empty array. Failed output is
	// returned ahead of the answer below, so a script never takes lost output for a passed check.
	int result = json ? ToolPrintJson(questions) : ToolFinishOutput();
	if (result != kToolSuccess)
		return result;
	// Exit code 1 is the command's answer here and comes without a line on standard error.
	return anyAsked ? kToolFailure : kToolSuccess;
}

} // namespace
