// Search and replace over a note's text: each hit is confirmed through the replace host or
// replaced at once in Replace All mode; hits inside link fields and attachment file names are
// replaced there. The whole run over one note is one undo step "replace".
#include "document/DocFind.h"

#include <memory>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "elements/ElemReplace.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Prefetch.h"
#include "foundation/WaitCursor.h"

using DocText::Len;

bool theHitHighlightSuppressed = false;
bool theSelectionShownOutsideEdit = false;

namespace {


bool FontPasses(const std::string& font, uint32_t styles, const std::string& face, int32_t color)
{
    static const struct { uint32_t bit; char letter; } kStyles[] = {
        {CSearchKey::STYLE_BOLD, 'B'}, {CSearchKey::STYLE_ITALIC, 'I'},
        {CSearchKey::STYLE_STRIKEOUT, 'X'}, {CSearchKey::STYLE_UNDERLINE, 'U'}};
    for (const auto& s : kStyles)
        if ((styles & s.bit) && !FontCmdHasAttribute(font, s.letter))
            return false;
    if (!face.empty() && FontCmdGetFaceName(font) != face)
        return false;
    if (color == CSearchKey::kAnyColorButDefault)
        return FontCmdGetColorLetter(font) != '-';
    if (color >= 0 && color <= kDefaultColorIndex)
        return FontColorIndexFromLetter(FontCmdGetColorLetter(font)) == color;
    return true;
}

// The attributes of a font command as change-word bits (bold, italic, strikeout, underline).
uint32_t StyleBitsOf(const std::string& font)
{
    uint32_t bits = 0;
    if (FontCmdHasAttribute(font, 'B')) bits |= FC_BOLD;
    if (FontCmdHasAttribute(font, 'I')) bits |= FC_ITALIC;
    if (FontCmdHasAttribute(font, 'X')) bits |= FC_STRIKEOUT;
    if (FontCmdHasAttribute(font, 'U')) bits |= FC_UNDERLINE;
    return bits;
}

uint32_t ChosenStyleBits(uint32_t flags)
{
    uint32_t bits = 0;
    if (flags & FRF_STYLE_BOLD) bits |= FC_BOLD;
    if (flags & FRF_STYLE_ITALIC) bits |= FC_ITALIC;
    if (flags & FRF_STYLE_STRIKEOUT) bits |= FC_STRIKEOUT;
    if (flags & FRF_STYLE_UNDERLINE) bits |= FC_UNDERLINE;
    return bits;
}

std::string DescribeCommandHit(char kind, char subKind, int field)
{
    if (kind == 'A')
        return " (File attachment name)";
    std::string text;
    if (subKind == 'H') {
        text = "Hyperlink";
        if (field == 0) text += " label";
        else if (field == 1) text += " address";
    } else if (subKind == 'R') {
        text = "Recipient";
        static const char* const kFields[] = {" label", " address", " entry"};
        if (field >= 0 && field < 3) text += kFields[field];
    }
    return " (" + text + ")";
}

} // namespace

int32_t MoveSavedCaret(int32_t caret, int32_t hitStart, int32_t hitEnd, int32_t newStart, int32_t newEnd,
                       int32_t textLength)
{
    if (caret < hitStart)
        return caret;
    if (caret <= hitEnd)
        return std::clamp(caret + (newStart - hitStart), newStart, std::max(newStart, newEnd));
    const int32_t moved = caret + (newEnd - hitEnd);
    return std::max(std::min(moved, textLength - 1), newEnd);
}

int32_t CDocData::GetStyledTextLength() { return Len(m_strText); }

void CDocData::PrefetchSearchData(int step) const
{
    if (step == 0) {
        PrefetchBytes(this, sizeof(CDocData));
        return;
    }
    CElementData::PrefetchSearchData(step);
    const std::string_view head = m_strText.Head(), tail = m_strText.Tail();
    PrefetchBytes(head.data(), head.size());
    PrefetchBytes(tail.data(), tail.size());
}

bool CDocData::GetAttachmentFileName(int number, std::string& name)
{
    IDocAttachmentList* list = GetAttachments();
    return list && list->GetCount() > 0 && list->GetFileName(number, name);
}

bool CDocData::MatchStyleAt(uint32_t styles, const std::string& face, int32_t color, int32_t pos, int32_t length)
{
    if (styles == 0 && face.empty() && color < 0)
        return true;
    if (pos < 0 || pos >= Len(m_strText))
        return false;
    CFontCmd font;
    GetFontOfRange(font, pos, -1);
    if (!FontPasses(font.GetText(), styles, face, color))
        return false;
    const int32_t end = std::min(Len(m_strText), pos + std::max(length, 0));
    for (int32_t p = pos; p < end;) {
        if (DocText::IsFontAt(m_strText, p)) {
            if (!FontPasses(GetCommandAt(p), styles, face, color))
                return false;
        }
        p += m_strText[static_cast<size_t>(p)] == kCmdStart ? DocText::CmdLen(m_strText, p) : 1;
    }
    return true;
}

// ---- the replace run over one note ------------------------------------------------------

class CReplaceRun
{
public:
    CReplaceRun(CDocData& doc, CSearchQuery& search, std::string& replacement, uint32_t& flags,
                ITextReplaceOwner* owner = nullptr)
        : m_doc(doc), m_search(search), m_key(search.GetKey()), m_replacement(replacement), m_flags(flags),
          m_owner(owner)
    {
    }
    ~CReplaceRun()
    {
        if (!m_vanished)
            ReleaseAllLocks();
    }

    // Answers the count of replacements, -1 minus it when the user closed the dialog.
    int Run(int count);
    bool Shown() const { return m_shown; }
    bool Replaced() const { return m_replaced; }
    // The note was destroyed while a confirmation was open.
    bool Vanished() const { return m_vanished; }

private:
    struct CHit
    {
        int32_t pos = -1;
        int32_t length = 0;
        char kind = 0; // 0 plain, 'C' link field, 'A' attachment name
        char subKind = 0;
        int field = 0;
        int32_t fieldStart = 0; // offset of the field in the command
        int32_t inCommand = 0;  // offset of the hit in the command (C) or in the name (A)
        std::string found;
    };

    int32_t Find(int32_t from, int32_t to);
    void Classify(CHit& hit);
    int Ask(const CHit& hit, std::string& replacement);
    // Replaces the hit; answers the continuation point.
    int32_t Replace(const CHit& hit, const std::string& replacement);
    int32_t ReplaceStyles(const CHit& hit, int32_t start, int32_t end);
    void HoldLocksForReplaceAll();
    void ReleaseAllLocks();

    CDocData& m_doc;
    CSearchQuery& m_search;
    CSearchKey& m_key;
    std::string& m_replacement;
    uint32_t& m_flags;
    ITextReplaceOwner* m_owner;
    int32_t m_savedCaret = 0;
    bool m_replaced = false;
    bool m_lastReplaced = false; // the last Replace changed the text or a name
    bool m_shown = false;
    bool m_vanished = false;
    bool m_locked = false;
    std::unique_ptr<CModificationLocker> m_modificationLock;
};

int32_t CReplaceRun::Find(int32_t from, int32_t to)
{
    const std::string& text = m_doc.GetTextRef();
    to = std::min(to, Len(text));
    if (from < 0 || from >= to)
        return -1;
    int32_t found;
    if (m_search.UsesExpression() && !m_search.GetSearchString().empty())
    {
        // A match through NOT alone has no place in the text to replace.
        const CRegularExpression::CMatch match = m_search.GetExpression().Match(text.data() + from, to - from, &m_doc);
        found = match.HasPosition() ? match.offset : -1;
        m_key.m_nMatchLength = match.length;
        m_key.m_nCommandState = match.commandState;
    }
    else
        found = m_key.FindInText(text.data() + from, to - from, &m_doc, false, true);
    return found < 0 ? -1 : from + found;
}

void CReplaceRun::Classify(CHit& hit)
{
    const std::string& text = m_doc.GetTextRef();
    hit.length = m_key.m_nMatchLength;
    hit.kind = 0;
    if (text[static_cast<size_t>(hit.pos)] == kCmdStart && !m_key.GetKey().empty() && m_key.m_nCommandState >= 0) {
        const std::string command = m_doc.GetCommandAt(hit.pos);
        if (command.size() > 4 && command[1] == 'C') {
            hit.kind = 'C';
            hit.subKind = command[2];
            hit.inCommand = m_key.m_nCommandState + 4;
            CCommentCmd comment(command);
            hit.field = 0;
            hit.fieldStart = 4;
            for (;;) {
                const int32_t fieldLength = Len(comment.GetField(hit.field));
                if (hit.fieldStart + fieldLength + 1 > hit.inCommand || hit.fieldStart + fieldLength + 1 >= Len(command))
                    break;
                hit.fieldStart += fieldLength + 1;
                ++hit.field;
            }
            hit.found = comment.GetField(hit.field);
            return;
        }
        if (command.size() == 5 && command[1] == 'A') {
            std::string name;
            IDocAttachmentList* list = m_doc.GetAttachments();
            if (list && list->GetFileName(DocText::AttachmentNumberAt(text, hit.pos), name)) {
                hit.kind = 'A';
                hit.inCommand = m_key.m_nCommandState;
                hit.found = name;
                return;
            }
        }
    }
    hit.found = text.substr(static_cast<size_t>(hit.pos), static_cast<size_t>(hit.length));
}

int CReplaceRun::Ask(const CHit& hit, std::string& replacement)
{
    IReplaceHost& host = DocumentHost().replace.Get();
    if (!m_shown && m_owner) {
        m_shown = true;
        if (!m_owner->PrepareConfirmation())
            return REPLACE_ANSWER_CLOSE;
        theHitHighlightSuppressed = true;
    }
    if (!m_shown) {
        m_shown = true;
        if (GetDocumentInEditMode() != &m_doc)
            m_doc.MakeCurrent(false, false, 0);
        host.ShowNote(&m_doc);
        theHitHighlightSuppressed = true;
    }
    if (hit.kind == 0)
        m_doc.SetSelection(hit.pos, hit.pos + hit.length - 1, false);
    else
        m_doc.SetSelection(hit.pos, hit.pos + m_doc.CommandLengthAt(hit.pos) - 1, false);
    theSelectionShownOutsideEdit = true;
    if (DocumentHost().viewLink.Get().IsEditorView(&m_doc))
        DocumentHost().viewLink.Get().RedrawWithFrame(&m_doc);
    std::string shown = hit.found;
    RemoveAllCommands(shown);
    int32_t rangeStart = 0;
    int32_t rangeEnd = -1;
    if (hit.kind != 0) {
        shown += DescribeCommandHit(hit.kind, hit.subKind, hit.field);
        rangeStart = hit.kind == 'C' ? hit.inCommand - hit.fieldStart : hit.inCommand;
        rangeEnd = rangeStart + hit.length;
    }
    return host.ConfirmReplace(&m_doc, shown, replacement, rangeStart, rangeEnd);
}

void CReplaceRun::HoldLocksForReplaceAll()
{
    if (m_locked)
        return;
    m_doc.Lock();
    m_locked = true;
    m_modificationLock = std::make_unique<CModificationLocker>();
    m_modificationLock->Lock();
}

void CReplaceRun::ReleaseAllLocks()
{
    m_modificationLock.reset();
    if (m_locked) {
        m_doc.Unlock();
        m_locked = false;
    }
}

int32_t CReplaceRun::Replace(const CHit& hit, const std::string& replacement)
{
    const bool all = (m_flags & FRF_REPLACE_ALL) != 0;
    CElementView* view = m_doc.GetView();
    if (all) {
        HoldLocksForReplaceAll();
        m_doc.SetView(nullptr);
    }
    int32_t next = hit.pos + hit.length;
    int32_t newStart = hit.pos;
    int32_t newEnd = hit.pos + hit.length;
    if (hit.kind == 0 && !m_key.GetKey().empty()) {
        if (!replacement.empty()) {
            // As typed over the selection: font commands inside the hit stay for the text after it.
            m_doc.SetSelection(hit.pos, hit.pos + hit.length - 1, true);
            m_doc.ReplaceSelection(replacement);
            newEnd = m_doc.GetCaret();
            newStart = std::max(hit.pos, newEnd - Len(replacement));
            m_doc.SetCaret(newStart);
            m_doc.SetAnchor(newEnd);
        } else {
            CElementAutoLock lock(&m_doc);
            m_doc.DeleteRange(hit.pos, hit.pos + hit.length - 1, DRF_NO_PARAGRAPH_CARRY);
            theSourceLineChanged = true;
            newEnd = newStart = hit.pos;
            m_doc.SetCaret(hit.pos);
            m_doc.SetAnchor(-1);
        }
        next = newEnd;
        m_savedCaret = MoveSavedCaret(m_savedCaret, hit.pos, hit.pos + hit.length, newStart, newEnd,
                                      Len(m_doc.GetTextRef()));
    } else if (hit.kind == 'C') {
        std::string command = m_doc.GetCommandAt(hit.pos);
        const int32_t oldCommandLength = Len(command);
        command.replace(static_cast<size_t>(hit.inCommand), static_cast<size_t>(hit.length), replacement);
        {
            CElementAutoLock lock(&m_doc);
            // Through the primitive, so that the run's undo step restores the command.
            m_doc.ReplaceRange(hit.pos, hit.pos + oldCommandLength - 1, command.data(), Len(command));
        }
        m_doc.NotifyTextChange(hit.pos, hit.pos + Len(command), false);
        if (m_savedCaret > hit.pos)
            m_savedCaret += Len(command) - oldCommandLength;
        newEnd = hit.pos + Len(command);
        m_key.m_nCommandState += Len(replacement);
        next = hit.pos;
    } else if (hit.kind == 'A') {
        std::string name = hit.found;
        name.replace(static_cast<size_t>(hit.inCommand), static_cast<size_t>(hit.length), replacement);
        IDocAttachmentList* list = m_doc.GetAttachments();
        const bool renamed = list && list->SetFileName(DocText::AttachmentNumberAt(m_doc.GetTextRef(), hit.pos), name);
        newEnd = hit.pos + 5;
        // A name that could not be set is passed over like a skipped hit.
        m_key.m_nCommandState += renamed ? Len(replacement) : hit.length;
        next = hit.pos;
        if (!renamed) {
            if (all)
                m_doc.SetView(view);
            m_lastReplaced = false;
            return next;
        }
    }
    if (theReplaceStyles) {
        const int32_t styleStart = hit.kind == 0 ? newStart : hit.pos;
        const int32_t styleEnd = hit.kind == 0 ? newEnd : hit.pos + m_doc.CommandLengthAt(hit.pos);
        next += ReplaceStyles(hit, styleStart, styleEnd);
    }
    if (all)
        m_doc.SetView(view);
    m_replaced = m_lastReplaced = true;
    StepStatusProgress(1);
    return next;
}

// Changes the formatting of [start, end); answers how much the text grew.
int32_t CReplaceRun::ReplaceStyles(const CHit& hit, int32_t start, int32_t end)
{
    const std::string& text = m_doc.GetTextRef();
    const int32_t before = Len(text);
    if (end >= before)
        end = before - (!text.empty() && text.back() == kEndMarker ? 1 : 0);
    if (end <= start)
        return 0;
    m_doc.SetCaret(start);
    m_doc.SetAnchor(end);
    CFontCmd font;
    m_doc.GetFontOfRange(font, start, end);
    const std::string& fontText = font.GetText();
    const uint32_t have = StyleBitsOf(fontText);
    uint32_t change = ChosenStyleBits(m_flags);
    if (m_flags & FRF_CLEAR_STYLES)
        change &= have;
    else if (m_flags & FRF_SET_STYLES)
        change ^= have;
    else if (m_flags & FRF_ADD_STYLES)
        change &= ~have;
    std::string face;
    if (!theReplaceFaceName.empty() && theReplaceFaceName != FontCmdGetFaceName(fontText)) {
        change |= FC_FACE;
        face = theReplaceFaceName;
    }
    if (theReplaceColor >= 0 && theReplaceColor != FontColorIndexFromLetter(FontCmdGetColorLetter(fontText))) {
        if (theReplaceColor == kDefaultColorIndex)
            change |= FC_COLOR | FC_RESET;
        else
            change |= FC_COLOR | FontChangePaletteIndex(static_cast<uint32_t>(theReplaceColor));
    }
    if (change != 0 || have != 0)
        m_doc.ApplyFontChange(change, 0, face, true);
    const int32_t grown = Len(m_doc.GetTextRef()) - before;
    m_savedCaret = MoveSavedCaret(m_savedCaret, start, end, start, end + grown, Len(m_doc.GetTextRef()));
    (void)hit;
    return grown;
}

int CReplaceRun::Run(int count)
{
    m_doc.BeginUndoStep("replace", true);
    const CGapText& text = m_doc.GetGapText(); // its length stays true across the replacements
    int32_t from = 0;
    int32_t to = Len(text);
    if (m_owner) {
        // The whole text, whatever the document's own selection was.
    } else if (m_doc.HasSelection()) {
        from = m_doc.GetSelectionStart();
        to = m_doc.GetSelectionEnd();
    } else if (m_doc.GetCaret() >= 0 && m_doc.GetCaret() < Len(text) - 1 && GetDocumentInEditMode() == &m_doc) {
        from = m_doc.GetCaret();
    }
    m_savedCaret = m_doc.GetCaret();
    int32_t pos = Find(from, to);
    if (pos >= 0 && !m_owner && m_doc.HasSelection() && pos == m_doc.GetSelectionStart() &&
        m_key.m_nMatchLength == m_doc.GetSelectionEnd() - m_doc.GetSelectionStart()) {
        m_key.m_nCommandState = -1;
        pos = Find(0, Len(text));
    }
    std::string replacement = m_replacement;
    bool closed = false;
    const bool expression = m_search.UsesExpression() && !m_search.GetSearchString().empty();
    while (pos >= 0) {
        CHit hit;
        hit.pos = pos;
        Classify(hit);
        std::string adapted = replacement;
        if ((m_flags & FRF_SMART_CASE) && !adapted.empty()) {
            std::string found = hit.found;
            RemoveAllCommands(found);
            AdaptReplacementCase(found, adapted);
        }
        bool replace = true;
        if (!(m_flags & FRF_REPLACE_ALL) && m_doc.GetParent()) {
            const std::string offered = adapted;
            const int32_t lengthBefore = Len(text);
            CElementRef self(&m_doc);
            const int answer = Ask(hit, adapted);
            // The dialog ran a message loop: a note that went away or changed ends its part.
            if (!self.Get()) {
                m_vanished = true;
                return closed || answer == REPLACE_ANSWER_CLOSE ? -1 - count : count;
            }
            if (Len(text) != lengthBefore || (m_owner && !m_owner->IsStillThere())) {
                closed = answer == REPLACE_ANSWER_CLOSE;
                break;
            }
            if (adapted != offered)
                replacement = adapted;
            if (answer == REPLACE_ANSWER_CLOSE) {
                closed = true;
                break;
            }
            if (answer == REPLACE_ANSWER_ALL)
                m_flags |= FRF_REPLACE_ALL;
            replace = answer != REPLACE_ANSWER_SKIP;
        }
        int32_t next;
        if (replace) {
            next = Replace(hit, adapted);
            if (m_lastReplaced)
                ++count;
        } else if (hit.kind == 0) {
            next = hit.pos + hit.length;
        } else {
            m_key.m_nCommandState += hit.length;
            next = hit.pos;
        }
        // An expression resets its terms' state, so it cannot resume inside a command.
        if (hit.kind != 0 && expression)
            next = hit.pos + m_doc.CommandLengthAt(hit.pos);
        if (hit.kind == 0 || expression)
            m_key.m_nCommandState = -1;
        pos = Find(next, Len(text));
    }
    m_doc.SetCaret(std::min(m_savedCaret, Len(text) - 1));
    m_doc.SetAnchor(-1);
    // A stand-in text goes back to its owner: the document keeps no undo step of it.
    m_doc.EndTypingStep(m_replaced && !m_owner);
    ReleaseAllLocks();
    return closed ? -1 - count : count;
}

CTextReplaceResult ReplaceInWholeText(CDocData& doc, CSearchQuery& search, std::string& replacement,
                                      uint32_t& flags, ITextReplaceOwner& owner)
{
    search.GetKey().m_nCommandState = -1;
    CTextReplaceResult result;
    CReplaceRun run(doc, search, replacement, flags, &owner);
    result.count = run.Run(0);
    result.replaced = run.Replaced();
    result.shown = run.Shown();
    result.vanished = run.Vanished();
    return result;
}

int CDocData::FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags)
{
    ASSERT(flags & (FRF_TEXTS | FRF_CAPTIONS));
    if (!search || GetSearchHit() == 0)
        return 0;
    if (RefuseReadOnlyReplace(*this, flags))
        return 0;
    search->GetKey().m_nCommandState = -1;
    int count;
    CElementRef self(this);
    {
        CModificationLocker unmarked;
        if (flags & FRF_REPLACE_ALL)
            unmarked.Lock();
        count = CElementData::FindReplace(search, replacement, flags);
    }
    // A caption confirmation ran a message loop: the note may have gone meanwhile.
    if (!self.Get())
        return count;
    const bool captionReplacedInAll = (flags & FRF_REPLACE_ALL) && count > 0;
    if (count < 0 || !(flags & FRF_TEXTS)) {
        if (captionReplacedInAll)
            SetChanged(true, true);
        return count;
    }
    EnsureBodyLoaded();
    CReplaceRun run(*this, *search, replacement, flags);
    count = run.Run(count);
    if (run.Vanished()) {
        theHitHighlightSuppressed = false;
        theSelectionShownOutsideEdit = false;
        return count;
    }
    if (run.Shown())
        theHitHighlightSuppressed = false;
    if (run.Replaced()) {
        DocumentHost().viewLink.Get().DiscardLayout(this);
        if (GetCaption().empty())
            ElementsHost().selector.Get().RefreshSelectorLine(this);
        SetChanged(true, true);
        theSelectionShownOutsideEdit = false;
    } else if (captionReplacedInAll) {
        SetChanged(true, true);
    }
    if (DocumentHost().viewLink.Get().IsEditorView(this))
        DocumentHost().viewLink.Get().RedrawWithFrame(this);
    return count;
}
