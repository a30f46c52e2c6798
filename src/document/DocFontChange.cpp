// A font change word applied to the selection or at the caret: font commands are changed,
// inserted and removed so that the range shows the new font and the text after it keeps its own.
#include <algorithm>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/RtfString.h"

using DocText::Len;
using DocText::CmdLen;
using DocText::IsFontAt;

// Applies one change word to the selection, or at the caret, by rewriting the font commands in the
// text. It first makes sure that a font command stands at the start, then changes or drops those
// in the range, settles the font of the text behind, and at last sets the selection or caret
// again. Along the way previous is the font in effect before the scan position and lastBefore the
// latest command as it was before its change; end is corrected as the range grows or shrinks,
// since t is the live text.
void CDocData::ApplyFontChange(uint32_t change, int value, const std::string& face, bool restore)
{
    CElementAutoLock lock(this);
    const CGapText& t = m_strText;
    UpdateFontDisplay(true);
    const CFontCmd rangeFont = theTypingFont;
    std::string previous = rangeFont.GetText();
    const bool selected = HasSelection();
    const bool caretAtStart = selected && m_nCaret < m_nAnchor;
    int32_t start = selected ? GetSelectionStart() : m_nCaret;
    int32_t end = selected ? GetSelectionEnd() : m_nCaret;
    BeginUndoStep("font formatting", true);

    // A font command directly before the start is taken into the range and rewritten, so that no
    // second one piles up behind it. The font in effect then comes from the command before that
    // one, or is the default.
    if (start > 0 && t[static_cast<size_t>(start - 1)] == kCmdEnd) {
        const int32_t q = DocText::FindCommandStartBackward(t, start, 0);
        if (IsFontAt(t, q)) {
            start = q;
            const int32_t before = DocText::FindCommandBackward(t, 'F', q - 1, '?', 0);
            previous = before >= 0 ? DocText::GetCommandAt(t, before) : std::string(kDefaultFontCommand);
        }
    }
    const int32_t s = PositionForInsertion(start, 'F');
    end = std::max(end, s);
    // The loop changes only commands it meets, so the range needs one at its start. At the caret,
    // where end equals s, the inserted command is the whole range.
    if (!(IsFontAt(t, s) && end > s)) {
        InsertRaw(s, rangeFont.GetText());
        end += rangeFont.GetLength();
        NotifyTextChange(s, s + rangeFont.GetLength(), false);
    }
    std::string lastBefore = previous;
    for (int32_t q = s; q < end && q < Len(t) - 1;) {
        if (t[static_cast<size_t>(q)] != kCmdStart) {
            ++q;
            continue;
        }
        const int32_t n = CmdLen(t, q);
        if (!IsFontAt(t, q)) {
            q += n;
            continue;
        }
        CFontCmd cmd(t.substr(static_cast<size_t>(q), static_cast<size_t>(n)));
        lastBefore = cmd.GetText();
        cmd.ApplyChange(change, rangeFont, value, face);
        const std::string& changed = cmd.GetText();
        const bool followedByFont = selected && IsFontAt(t, q + n);
        // A command is dropped if it would repeat the font already in effect, or if, in a
        // selection, another font command follows at once and leaves it no text. After a deletion
        // q stays, as the next bytes have moved up to it.
        if (changed != previous && !followedByFont) {
            if (changed != lastBefore)
                ReplaceRange(q, q + n - 1, changed.data(), Len(changed));
            end += Len(changed) - n;
            previous = changed;
            q += Len(changed);
        } else {
            DeleteRaw(q, q + n - 1);
            NotifyTextChange(q, q + n - 1, true);
            SetChanged(false, true);
            end -= n;
        }
    }
    // After a line end the font goes behind the next paragraph's print and layout commands.
    const int32_t after = end < Len(t) - 1 ? PositionForInsertion(end, 'F') : end;
    if (after < Len(t) - 1) {
        if (IsFontAt(t, after)) {
            const int32_t n = CmdLen(t, after);
            if (t.compare(static_cast<size_t>(after), static_cast<size_t>(n), previous) == 0) {
                DeleteRaw(after, after + n - 1);
                NotifyTextChange(after, after + n - 1, true);
            }
        } else if (restore && lastBefore != previous) {
            // Bold put on plain text leaves previous bold and lastBefore plain; the plain command
            // goes in here so that the text behind stays plain.
            InsertRaw(after, lastBefore);
        }
    }
    NotifyTextChange(s, end, false);
    int32_t p = s;
    while (IsFontAt(t, p))
        p += CmdLen(t, p);
    p = std::min(p, end);
    if (selected) {
        m_nAnchor = caretAtStart ? end : p;
        SetCaret(caretAtStart ? p : end);
        if (m_nAnchor == m_nCaret)
            m_nAnchor = -1;
    } else {
        m_nAnchor = -1;
        SetCaret(p);
    }
    SetChanged(false, true);
    DocumentHost().editor.Get().LayoutAfter(this, s);
    m_bTakeCaretColumn = true;
    EndTypingStep(true);
    theRedisplayRequested = true;
}
