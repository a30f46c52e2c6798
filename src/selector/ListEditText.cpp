/*
 * Converts text between a display line and an edit control, and applies word deletion and case
 * change to an edit's text and selection. The editing functions clip the selection to the text and
 * accept its ends in either order.
 */
#include "selector/ListEditText.h"
#include "platform/AsciiText.h"
#include "foundation/UtilText.h"

#include <algorithm>
#include <cctype>

namespace ListEditText {

// "ab", 0x0A, "cd", 0x0D, "ef" becomes "abcd\nef". The wrap marks are lost, and FromEdit does not
// put them back.
std::string ToEdit(const std::string& line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c == '\x0A')
            continue;
        out.push_back(c == '\x0D' ? '\n' : c);
    }
    return out;
}

std::string FromEdit(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the "\r" is skipped; the "\n" after it then writes the one 0x0D. A lone "\r" or
        // "\n" writes its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // "\r\n" is one line break
        out.push_back(text[i] == '\n' || text[i] == '\r' ? '\x0D' : text[i]);
    }
    return out;
}

namespace {
} // namespace

bool DeleteWord(CEditTextState& state)
{
    std::string& text = state.text;
    size_t start = std::min(state.selStart, text.size());
    size_t end = std::min(state.selEnd, text.size());
    if (start > end)
        std::swap(start, end);
    if (start == end) {
        if (start >= text.size())
            return false;
        end = start;
        while (end < text.size() && !IsAsciiSpace(text[end]))
            ++end;
        // The end == start case lets a line break go only when the caret stands right on it. "foo
        // \nbar" at 0 leaves "\nbar".
        while (end < text.size() && IsAsciiSpace(text[end]) && ((text[end] != '\r' && text[end] != '\n') || end == start))
            ++end;
    }
    if (end == start)
        return false;
    text.erase(start, end - start);
    state.selStart = state.selEnd = start;
    return true;
}

// Works byte by byte on ASCII letters, so the length and the offsets stay valid. A selection stays
// selected.
bool ChangeCase(CEditTextState& state, bool upper)
{
    std::string& text = state.text;
    size_t start = std::min(state.selStart, text.size());
    size_t end = std::min(state.selEnd, text.size());
    if (start > end)
        std::swap(start, end);
    const bool selection = start != end;
    if (!selection) {
        if (start >= text.size())
            return false;
        end = start + 1;
    }
    for (size_t i = start; i < end; ++i) {
        text[i] = upper ? UpperAscii(text[i]) : LowerAscii(text[i]);
    }
    // Moving the caret on lets repeated calls convert a word letter by letter.
    if (!selection)
        state.selStart = state.selEnd = end;
    return true;
}

} // namespace ListEditText
