#ifndef COMMAND_H
#define COMMAND_H

// The subcommands of remitto-tool. Each group of commands lives in a .cpp of
// its own that registers its table with a static CommandGroup; the driver
// (RemittoTool.cpp) finds a command by name and runs it.

#include <SupportDefs.h>

#include <cstddef>

class BFile;
class BResources;

struct Command {
	const char* name;
	// The arguments after the name, as shown in the usage line.
	const char* arguments;
	// What the command does, one or more lines for --help.
	const char* help;
	// Runs the command on the arguments after its name; returns the exit
	// code (0 on success, 1 after printing one line to standard error).
	int (*run)(int argc, char** argv);
};

// Registers a table of commands for the lifetime of the program.
class CommandGroup {
public:
	template<size_t N>
	explicit CommandGroup(const Command (&commands)[N]) :
		CommandGroup(commands, N)
	{
	}
	CommandGroup(const Command* commands, size_t count);

	CommandGroup(const CommandGroup&) = delete;
	CommandGroup& operator=(const CommandGroup&) = delete;
};

// The registered command of that name; aborts when there is none, since
// the commands look up only their own names.
const Command& ToolCommand(const char* name);

// Prints "remitto-tool: " and the formatted message and a newline to
// standard error; returns 1, the failure exit code.
int ToolFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// "remitto-tool: FILE: reason" with the status's text.
int ToolFailFile(const char* file, status_t status);
// "remitto-tool: usage: remitto-tool NAME ARGUMENTS" for the command.
int ToolUsage(const Command& command);

// Opens the file at path with openMode and binds resources to it, keeping
// the resources it has. Returns the first failing step's status.
status_t OpenToolResources(const char* path, uint32 openMode, BFile* file, BResources* resources);

// A decimal int32 with an optional sign and nothing else; false otherwise.
bool ParseId(const char* text, int32* id);

// After a write of path through resources that could not keep the file's
// owner, says so on standard error (the command still succeeds).
void WarnOwnerChanged(const char* path, const BResources& resources);

#endif // COMMAND_H
