#ifndef TOOL_JSON_H
#define TOOL_JSON_H

// JSON output of remitto-tool's listing commands.

#include "Command.h"

#include <nlohmann/json.hpp>

#include <cstdio>

// Prints value as JSON, indented, and a newline. Bytes of a text that are
// not UTF-8 come out as U+FFFD. Returns what ToolFinishOutput returns.
inline int ToolPrintJson(const nlohmann::ordered_json& value)
{
	std::string text = value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
	fwrite(text.data(), 1, text.size(), stdout);
	fputc('\n', stdout);
	return ToolFinishOutput();
}

// A text for JSON: null gives "".
inline nlohmann::ordered_json ToolJsonText(const char* text)
{
	return text != nullptr ? text : "";
}

#endif // TOOL_JSON_H
