#pragma once
// Short helpers over document-text bytes shared by the editing code. Every position test is
// bounded: anything outside the text answers false.

#include <algorithm>
#include <cstdint>
#include <string>

#include "document/DocCmd.h"
#include "document/DocText.h"
#include "document/GapText.h"

namespace DocText {

inline int32_t Len(const std::string& text) { return static_cast<int32_t>(text.size()); }
inline int32_t Len(const CGapText& text) { return static_cast<int32_t>(text.size()); }

// A note's text read around a position without closing its gap: the bytes from pos on, and the
// bytes up to and including pos (and the sub-kind byte of a command starting there).
inline std::string_view TextFrom(const CGapText& text, int32_t pos) { return text.View(static_cast<size_t>(pos)); }
inline std::string_view TextUpTo(const CGapText& text, int32_t pos)
{
    return text.View(0, pos < 0 ? 0 : static_cast<size_t>(pos) + 3);
}

// A command needs its 0x01 and its kind letter, so the last byte never starts one.
inline bool IsCmd(const std::string& text, int32_t pos, char kind, char subKind = '?')
{
    return pos >= 0 && pos < Len(text) - 1 && IsCommandOfKind(text, pos, kind, subKind);
}

// The scans of DocText over a note's text in place, byte by byte, as DocText makes them.
inline bool IsCommandOfKindAt(const CGapText& text, int32_t pos, char kind, char subKind = '?')
{
    if (pos < 0 || pos + 1 >= Len(text) || text[static_cast<size_t>(pos)] != kCmdStart ||
        text[static_cast<size_t>(pos) + 1] != kind)
        return false;
    return kind != 'C' || subKind == '?' || (pos + 2 < Len(text) && text[static_cast<size_t>(pos) + 2] == subKind);
}
inline int32_t FindCommandStartBackward(const CGapText& text, int32_t pos, int32_t bound)
{
    for (int32_t p = std::min(pos, Len(text) - 1); p >= std::max(bound, 0); --p)
        if (text[static_cast<size_t>(p)] == kCmdStart)
            return p;
    return bound - 1;
}
inline int32_t FindCommandBackward(const CGapText& text, char kind, int32_t pos, char subKind, int32_t bound)
{
    for (int32_t p = std::min(pos, Len(text) - 1); p >= std::max(bound, 0); --p)
        if (IsCommandOfKindAt(text, p, kind, subKind))
            return p;
    return bound - 1;
}

inline bool IsCmd(const CGapText& text, int32_t pos, char kind, char subKind = '?')
{
    return pos >= 0 && pos < Len(text) - 1 && IsCommandOfKindAt(text, pos, kind, subKind);
}

inline bool IsFontAt(const std::string& text, int32_t pos) { return IsCmd(text, pos, 'F'); }

// Length of the command at pos, at least 1 so that a scan always moves on.
inline int32_t CmdLen(const std::string& text, int32_t pos)
{
    const int32_t n = CommandLengthAt(text, pos);
    return n > 0 ? n : 1;
}
inline int32_t CmdLen(const CGapText& text, int32_t pos)
{
    const int32_t n = pos >= 0 && pos < Len(text) ? CommandLengthAt(TextFrom(text, pos), 0) : -1;
    return n > 0 ? n : 1;
}

// The two digits of the attachment command at pos ("\x01A%02d\x02").
inline int AttachmentNumberAt(const std::string& text, int32_t pos)
{
    return (text[static_cast<size_t>(pos) + 2] - '0') * 10 + (text[static_cast<size_t>(pos) + 3] - '0');
}
inline void SetAttachmentNumberAt(std::string& text, int32_t pos, int number)
{
    text[static_cast<size_t>(pos) + 2] = static_cast<char>('0' + number / 10);
    text[static_cast<size_t>(pos) + 3] = static_cast<char>('0' + number % 10);
}

// Where a paragraph's layout command stands: after a print command at its start.
inline int32_t LayoutPositionOf(const std::string& text, int32_t paragraphStart)
{
    return IsCmd(text, paragraphStart, 'P') ? paragraphStart + CmdLen(text, paragraphStart) : paragraphStart;
}

// The last layout command at or before pos, or the default one.
inline std::string LayoutInEffect(const std::string& text, int32_t pos)
{
    if (pos < 0)
        return kDefaultLayoutCommand;
    const int32_t q = FindCommandBackward(text, 'L', pos, '?', 0);
    return q >= 0 ? GetCommandAt(text, q) : std::string(kDefaultLayoutCommand);
}

// The paragraph's own layout command at its layout position; empty when it has none.
inline std::string OwnLayoutAt(const std::string& text, int32_t layoutPos)
{
    return IsCmd(text, layoutPos, 'L') ? GetCommandAt(text, layoutPos) : std::string();
}

} // namespace DocText
