#pragma once
// The tips file: one tip a line; runs of control bytes and blanks lie between tips, so blank
// lines and leading blanks do not count.

#include <string>

// The tip of that index (from 0); empty when the contents hold fewer tips. The contents end at
// their first zero byte.
std::string GetTipLine(const std::string& contents, int index);
