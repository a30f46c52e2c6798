#pragma once
// Command numbers and wx ids. wx takes menu ids only below 32767; the program's commands reach
// 61706, so the high ranges are folded into ids that no command uses.

#include <cstdint>

// The wx id of a command (-1 when the command lies in no range that has ids).
int CommandToWxId(std::uint32_t command);
// The command of a wx id made by CommandToWxId (0 for other ids).
std::uint32_t WxIdToCommand(int id);
