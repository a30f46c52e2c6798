#include "document/DocTextSummary.h"

#include "document/DocCmd.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace {

// The end of the command at pos (after its 0x02, or the text's end).
size_t CommandEnd(std::string_view text, size_t pos)
{
    const size_t end = text.find(kCmdEnd, pos + 1);
    return end == std::string_view::npos ? text.size() : end + 1;
}

char CommentKind(std::string_view text, size_t pos)
{
    return pos + 2 < text.size() && text[pos + 1] == 'C' ? text[pos + 2] : 0;
}

bool IsLinkCommand(std::string_view text, size_t pos)
{
    const char kind = CommentKind(text, pos);
    return kind == CK_HYPERLINK || kind == CK_RECIPIENT;
}

// A tab is a blank, other control bytes are left out.
void AppendShown(std::string& out, std::string_view bytes)
{
    for (const char c : bytes)
        if (c == '\t')
            out += ' ';
        else if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
}

// An A, P, a or p followed by M or m, after a time of day ending in digit, separator, two
// digits, with or without one blank between.
bool IsTimeMarkerAt(std::string_view text, size_t pos, char separator)
{
    if (pos + 1 >= text.size())
        return false;
    const char first = UpperAscii(text[pos]);
    if ((first != 'A' && first != 'P') || (text[pos + 1] != 'M' && text[pos + 1] != 'm'))
        return false;
    size_t at = pos;
    if (at > 0 && text[at - 1] == ' ')
        --at;
    return at >= 4 && IsAsciiDigit(text[at - 4]) && text[at - 3] == separator && IsAsciiDigit(text[at - 2]) &&
           IsAsciiDigit(text[at - 1]);
}

} // namespace

std::string TextSummary(std::string_view text, size_t room, const CTextSummaryRules& rules)
{
    std::string out;
    if (room <= 1)
        return out;
    size_t pos = 0;
    for (;;) {
        while (pos < text.size()) {
            const char c = text[pos];
            if (c == ' ' || c == '\r' || c == '\n') {
                ++pos;
            } else if (c == kCmdStart) {
                if (IsLinkCommand(text, pos))
                    break;
                pos = CommandEnd(text, pos);
            } else if (rules.skipNonAlpha && !rules.numeric && !IsLetterByte(c)) {
                ++pos;
            } else {
                break;
            }
        }
        if (!IsTimeMarkerAt(text, pos, rules.timeSeparator))
            break;
        pos += 2;
    }
    const size_t limit = room - 1;
    if (rules.quote)
        out += '"';
    while (pos < text.size() && out.size() < limit) {
        const char c = text[pos];
        if (c == '\r' || c == '\n' || c == '\0')
            break;
        if (c == kCmdStart) {
            const size_t end = CommandEnd(text, pos);
            const std::string command(text.substr(pos, end - pos));
            const char kind = CommentKind(text, pos);
            const bool shown = IsValidCommentCommand(command);
            if (shown && IsLinkCommand(text, pos))
                AppendShown(out, CCommentCmd(command).GetDisplayText(false));
            else if (shown && kind == CK_NUMBERING)
                AppendShown(out, CCommentCmd(command).GetDisplayText(false) + " ");
            pos = end;
            continue;
        }
        AppendShown(out, text.substr(pos, 1));
        ++pos;
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}
