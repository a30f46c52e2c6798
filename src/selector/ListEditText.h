#pragma once
// Text operations of a list's in-place edit, on the edit's text and selection: the exchange with
// a multi-line display line, delete word and case change.

#include <string>

struct CEditTextState {
    std::string text;
    size_t selStart = 0;
    size_t selEnd = 0;
};

namespace ListEditText {
// A multi-line display line as the edit shows it: wrap marks (0x0A) leave, hard line ends
// (0x0D) become the edit's line breaks ("\n").
std::string ToEdit(const std::string& line);
// The edit's text as a display line: every line break becomes a hard line end (0x0D).
std::string FromEdit(const std::string& text);
// The selection deleted, or without one the word at the caret and the blanks after it (a line
// end after them stays). Answers whether anything changed.
bool DeleteWord(CEditTextState& state);
// The selection converted, or without one the character after the caret (the caret then moves
// past it). Answers false only at the end of the text without a selection.
bool ChangeCase(CEditTextState& state, bool upper);
} // namespace ListEditText
