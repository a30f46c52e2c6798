#pragma once
// Where a dialog with a remembered place opens, and the history list of a one-line input: plain
// arithmetic for the dialog bases.

#include <string>
#include <vector>

#include "platform/Types.h"

// The remembered edges (-1 where missing) of a dialog; a dialog without a sizing border keeps its
// present size. Answers whether the place applies (the top-left or top-right corner lies on the
// screen, whose top counts one caption height higher) and the rectangle in out.
bool ChooseRememberedRect(const CRect& remembered, bool sizable, const CSize& present, const CRect& screen,
                          int captionHeight, CRect& out);

// The entries of a history text are those of SplitListText (WindowUtil.h).
// The history after value was entered: value first, an entry equal to it without regard to case
// dropped, at most 20 entries; entries are joined by separator, empty ones are left out.
std::string UpdateHistoryText(const std::string& history, char separator, const std::string& value);
