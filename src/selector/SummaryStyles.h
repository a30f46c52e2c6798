#pragma once
// The text styles of summaries as font commands.

#include <string>

// The font command of a summary text style (1: the heading); the plain font for the others.
std::string SummaryStyleFontCommand(int style);
