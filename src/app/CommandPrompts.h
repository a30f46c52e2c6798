#pragma once
// The string table of commands: each command's status-bar prompt and, after a line break, its
// tool tip. Commands without an entry have neither.

#include <cstdint>
#include <string>

// The prompt shown in the status bar's message pane while the command's menu entry is highlighted.
std::string GetCommandPrompt(std::uint32_t command);
// The tool tip of the command's toolbar button (the entry's second line); empty when it has none.
std::string GetCommandTip(std::uint32_t command);
