// Track changes: deleted text is marked instead of removed, and all marks of a note are
// accepted or rejected at once. The marks are font commands: colour 'Y' for inserted text,
// colour 'Z' with strikeout for deleted text.
#include <algorithm>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "foundation/RtfString.h"
#include "foundation/WaitCursor.h"

using DocText::Len;
using DocText::CmdLen;
using DocText::IsFontAt;
using DocText::IsCmd;

namespace {

// Puts deletion marks into a note and later resolves the marks of the whole note. MarkDeleted
// keeps deleted text under a 'Z' font command but really removes text that stands under 'Y';
// AcceptOrRejectTrackChanges drops one of the two kinds of text together with the marks. Both scan
// from command to command, carry along what the last font command said, and collect the new text
// in a string before the document is touched. After the change the view is notified, the anchor
// dropped and the caret set, in that order.
std::string MarkCommand(char color, bool strikeout)
{
    std::string cmd = kDefaultFontCommand;
    FontCmdSetColorLetter(cmd, color, color == '-');
    FontCmdSetAttribute(cmd, 'X', strikeout);
    return cmd;
}

} // namespace

// Returns false with the text untouched when the range shows nothing or lies wholly under 'Y'.
bool CDocData::MarkDeleted(int32_t first, int32_t last, const CDocKeyState& keys)
{
    ASSERT(GetTrackChanges());
    const CGapText& t = m_strText;
    std::string visible = t.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
    StripCommandRuns(visible);
    // A single paragraph mark counts as visible text. In a longer string the paragraph marks are
    // dropped, so a range of two of them and nothing else ends up empty.
    if (visible.size() > 1)
        visible.erase(std::remove(visible.begin(), visible.end(), '\r'), visible.end());
    if (visible.empty())
        return false;
    CFontCmd rangeFont;
    GetFontOfRange(rangeFont, first, last + 1);
    // A range of one colour needs no rebuilding: the font toggle is applied to it through a
    // temporary selection.
    if (rangeFont.GetState(FA_COLOR) != FS_MIXED) {
        if (FontCmdGetColorLetter(rangeFont.GetText()) == 'Y')
            return false;
        SetSelection(first, last, false);
        ApplyFontChange(FC_TOGGLE_DELETED, 0, std::string(), true);
        ClearSelection();
        return true;
    }
    // The marks stand where font commands may: behind the print and layout commands that
    // open the range's first paragraph, and behind those of the paragraph that the range's
    // end reaches into.
    first = PositionForInsertion(first, 'F');
    const bool endsInParagraphCommands =
        t[static_cast<size_t>(last)] == '\r' ||
        (t[static_cast<size_t>(last)] == kCmdEnd && IsCmd(t, DocText::FindCommandStartBackward(t, last, 0), 'P'));
    if (endsInParagraphCommands && last + 1 < Len(t) - 1)
        last = PositionForInsertion(last + 1, 'F') - 1;
    CFontCmd atStart;
    GetFontOfRange(atStart, first, -1);
    char current = FontCmdGetColorLetter(atStart.GetText());
    std::string rebuilt = MarkCommand('Z', true);
    // Example: for "ab", a 'Y' command, "cd", a plain font command and "e", the loop keeps "ab"
    // and "e" and drops "cd". Font commands stay even under 'Y', other commands there go with
    // their text.
    for (int32_t q = first; q <= last;) {
        if (t[static_cast<size_t>(q)] != kCmdStart) {
            if (current != 'Y')
                rebuilt += t[static_cast<size_t>(q)];
            ++q;
            continue;
        }
        const int32_t n = CmdLen(t, q);
        std::string cmd = t.substr(static_cast<size_t>(q), static_cast<size_t>(n));
        if (IsFontAt(t, q)) {
            current = FontCmdGetColorLetter(cmd);
            if (current != 'Y') {
                CFontCmd font(cmd);
                font.ApplyChange(FC_TOGGLE_DELETED, font, 0, std::string());
                cmd = font.GetText();
                current = FontCmdGetColorLetter(cmd);
            }
            rebuilt += cmd;
        } else if (current != 'Y') {
            rebuilt += cmd;
        }
        q += n;
    }
    CFontCmd atEnd;
    GetFontOfRange(atEnd, last + 1, -1);
    // Without this closing command the 'Z' mark would run on into the text behind the range. The
    // colour there has to be read before the replacement moves the text.
    rebuilt += MarkCommand(FontCmdGetColorLetter(atEnd.GetText()), false);
    if (!keys.ExtendsSelection() && m_nAnchor >= 0)
        ClearSelection();
    {
        CElementAutoLock lock(this);
        ReplaceRange(first, last, rebuilt.data(), Len(rebuilt));
    }
    NotifyTextChange(first, first + Len(rebuilt), false);
    m_nAnchor = -1;
    SetCaret(first + Len(rebuilt));
    SetChanged(false, true);
    return true;
}

int CDocData::AcceptOrRejectTrackChanges(bool accept)
{
    const int answer = SafeMessageBox(accept ? "Accept Track Changes?" : "Reject Track Changes?",
                                                    Msg::OkCancel | Msg::IconQuestion);
    if (answer != Msg::IdOk)
        return answer;
    COurWaitCursor wait(accept ? "Accepting..." : "Rejecting...");
    const CGapText& t = m_strText;
    const int32_t endMarker = Len(t) - 1;
    std::string result;
    result.reserve(t.size());
    bool leaving = false;
    for (int32_t q = 0; q < endMarker;) {
        if (t[static_cast<size_t>(q)] != kCmdStart) {
            if (!leaving)
                result += t[static_cast<size_t>(q)];
            ++q;
            continue;
        }
        // The length is cut at the end marker, so a command that claims more cannot pull the
        // marker into the result.
        const int32_t n = std::min(CmdLen(t, q), endMarker - q);
        if (IsFontAt(t, q)) {
            // Example: "ab", 'Z', "cd", plain, "ef" becomes "ab", plain, "ef" when accepted and
            // "ab", "cd", plain, "ef" when rejected. The 'Y' and 'Z' commands themselves go in
            // both cases.
            const char color = FontCmdGetColorLetter(t.substr(static_cast<size_t>(q), static_cast<size_t>(n)));
            if (color == 'Y') {
                leaving = !accept;
            } else if (color == 'Z') {
                leaving = accept;
            } else {
                result.append(t, static_cast<size_t>(q), static_cast<size_t>(n));
                leaving = false;
            }
        } else if (!leaving) {
            result.append(t, static_cast<size_t>(q), static_cast<size_t>(n));
        }
        q += n;
    }
    // The result is built by leaving bytes out, so equal length means nothing was dropped. A note
    // of just the end marker also returns here, which keeps endMarker - 1 below from being
    // negative for it.
    if (Len(result) == endMarker)
        return 1;
    {
        CElementAutoLock lock(this);
        BeginUndoStep(accept ? "Accept Track Changes" : "Reject Track Changes", true);
        if (result.empty())
            DeleteRaw(0, endMarker - 1);
        else
            ReplaceRange(0, endMarker - 1, result.data(), Len(result));
        NotifyTextChange(0, Len(result), false);
        m_nAnchor = -1;
        SetCaret(0);
        SetChanged(true, true);
        EndTypingStep(true);
    }
    return 1;
}
