// Find Next inside a note: the next hit of the find key from the caret, shown at the caret, and
// the report that the end of the text was passed, so that the next Find Next moves on.
#include <algorithm>
#include <string>

#include "document/DocData.h"
#include "document/DocFind.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocViewIface.h"
#include "foundation/Messages.h"

using DocText::Len;

bool theFindPassedEnd = false;

namespace {

// Where the last search passed the end of a text, and the key text of the last call.
const CDocData* g_passedEndNote = nullptr;
uint64_t g_passedEndSerial = 0;
std::string g_lastKeyText;

bool IsPassedEndNote(const CDocData* doc)
{
    return g_passedEndNote == doc && doc->GetSerial() == g_passedEndSerial;
}

void ForgetPassedEnd() { g_passedEndNote = nullptr; }

// The hit that the last search selected: its note and range.
const CDocData* g_shownHitNote = nullptr;
uint64_t g_shownHitSerial = 0;
int32_t g_shownHitStart = -1;
int32_t g_shownHitEnd = -1;

bool IsShownHit(const CDocData* doc, int32_t start, int32_t end)
{
    return g_shownHitNote == doc && doc->GetSerial() == g_shownHitSerial && g_shownHitStart == start &&
           g_shownHitEnd == end;
}

void RememberShownHit(const CDocData* doc, int32_t start, int32_t end)
{
    g_shownHitNote = doc;
    g_shownHitSerial = doc->GetSerial();
    g_shownHitStart = start;
    g_shownHitEnd = end;
}

bool IsFontOrLayoutAt(const std::string& t, int32_t pos)
{
    return DocText::IsCmd(t, pos, 'F') || DocText::IsCmd(t, pos, 'L');
}

} // namespace

int32_t CDocData::FindStyledStretch(const CSearchKey& key, int32_t from, bool fromCaret)
{
    const CGapText& t = m_strText;
    const int32_t end = Len(t) - 1;
    bool leftOwnStretch = !fromCaret;
    for (int32_t p = from; p < end;) {
        while (p < end && DocText::IsFontAt(t, p))
            p += DocText::CmdLen(t, p);
        if (p >= end)
            break;
        const bool match = MatchStyleAt(key.m_nStyles, key.m_strFontName, key.m_nColor, p, 0);
        if (match && leftOwnStretch)
            return p;
        if (!match)
            leftOwnStretch = true;
        while (p < end && !DocText::IsFontAt(t, p))
            p += t[static_cast<size_t>(p)] == kCmdStart ? DocText::CmdLen(t, p) : 1;
    }
    return -1;
}

bool CDocData::FindNextInText(CSearchKey& key)
{
    if (key.GetKeyLength() == 0 && !key.HasStyleCriteria())
        return false;
    EnsureBodyLoaded();
    const CGapText& t = m_strText;
    const bool editing = GetDocumentInEditMode() == this && CElementData::CurrentElement == this;
    IDocEditHost& host = DocumentHost().editor.Get();
    if (Len(t) > 1) {
        if (host.HeldKeys().ExtendsSelection()) {
            // The hit shown last extends from its start, as a caret there would.
            if (m_nAnchor < 0 || IsShownHit(this, m_nCaret, m_nAnchor))
                m_nAnchor = m_nCaret;
        } else if (HasSelection()) {
            RedrawRange(GetSelectionStart(), GetSelectionEnd());
            m_nAnchor = -1;
        }
    }
    const bool styleOnly = key.GetKeyLength() == 0;
    const bool restart = !editing || !DocumentHost().viewLink.Get().IsEditorView(this);
    int32_t start = restart ? 0 : std::clamp(m_nCaret, 0, std::max(Len(t) - 1, 0));
    int32_t hit = -1;
    if (styleOnly) {
        hit = FindStyledStretch(key, start, !restart);
    } else {
        if (!restart && start < Len(t) - 1) {
            if (DocText::IsCmd(t, start, 'C') || DocText::IsCmd(t, start, 'A'))
                start += DocText::CmdLen(t, start);
            else if (!IsFontOrLayoutAt(t, start))
                start += t[static_cast<size_t>(start)] == kCmdStart ? DocText::CmdLen(t, start) : 1;
        }
        key.m_nCommandState = -1;
        const int32_t found =
            start < Len(t) ? key.FindInText(t.data() + start, Len(t) - start, this, false, true) : -1;
        hit = found < 0 ? -1 : start + found;
    }
    const std::string keyText = key.GetKey();
    if (hit >= 0 && hit < Len(t) - 1) {
        ForgetPassedEnd();
        // The hit is selected (a hit inside a link or an attachment selects the command), the
        // caret at its start so that the next search steps on from there; with Shift held the
        // selection is extended to it instead.
        const bool extending = m_nAnchor >= 0 && host.HeldKeys().ExtendsSelection();
        int32_t hitLength = styleOnly ? 0 : std::max<int32_t>(key.m_nMatchLength, 0);
        if (!styleOnly && t[static_cast<size_t>(hit)] == kCmdStart)
            hitLength = DocText::CmdLen(t, hit);
        hitLength = std::min(hitLength, Len(t) - 1 - hit);
        auto showHit = [&] {
            if (extending || hitLength <= 0) {
                SetCaret(hit);
                return;
            }
            SetSelection(hit, hit + hitLength - 1, true);
            RememberShownHit(this, hit, hit + hitLength);
        };
        showHit();
        if (GetDocumentInEditMode() != this) {
            const uint64_t serial = GetSerial();
            EnterEditMode();
            // Entering edit mode may reload a shared data file and destroy this note.
            if (!IsLiveElement(this, serial)) {
                SafeMessageBox("The Shared File was reopened.\nPlease repeat the last Find command.",
                               Msg::Ok | Msg::IconInformation);
                return true;
            }
            // Entering edit mode places the caret anew.
            showHit();
        }
        if (DocumentHost().viewLink.Get().IsEditorView(this))
            DocumentHost().viewLink.Get().CaretMoved(this);
        RedrawView();
        g_lastKeyText = keyText;
        return true;
    }
    if (restart)
        return false;
    if (IsPassedEndNote(this) && keyText == g_lastKeyText)
        return false;
    DocumentHost().viewLink.Get().CaretMoved(this); // the view brings the caret into sight again
    g_passedEndNote = this;
    g_passedEndSerial = GetSerial();
    theFindPassedEnd = true;
    g_lastKeyText = keyText;
    return true;
}
