// Command scanning of a note, default fonts, the font at the caret, tidying and the document
// settings.
#include <algorithm>
#include <cstdio>

#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/DocSettings.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "elements/ElemOptions.h"
#include "foundation/AppUtil.h"
#include "foundation/IniFile.h"
#include "foundation/LogFont.h"
#include "foundation/WaitCursor.h"

namespace {

using DocText::TextFrom;
using DocText::TextUpTo;

// Besides the debug assertion, the result is returned so that callers still get a plain refusal
// where ASSERT compiles to nothing. A position equal to the text size counts as outside, because
// no character stands there.
bool Inside(const CGapText& text, int32_t pos)
{
    const bool inside = pos >= 0 && pos < static_cast<int32_t>(text.size());
    ASSERT(inside);
    return inside;
}

} // namespace

CDocSettings theDocSettings;

// ---- scanning -----------------------------------------------------------------------------

bool CDocData::IsCommandStart(int32_t pos)
{
    // The body has to be loaded before m_strText is looked at, even for the range check; the other
    // scanning methods keep the same order.
    EnsureBodyLoaded();
    return Inside(m_strText, pos) && m_strText[static_cast<size_t>(pos)] == kCmdStart;
}

bool CDocData::IsCommandOfKind(int32_t pos, char kind, char subKind)
{
    EnsureBodyLoaded();
    return Inside(m_strText, pos) && DocText::IsCommandOfKindAt(m_strText, pos, kind, subKind);
}

// Returns -1 for a position outside the text. The scan gets only the text from pos onward, with
// offset 0; a length needs no conversion back to note coordinates.
int32_t CDocData::CommandLengthAt(int32_t pos)
{
    EnsureBodyLoaded();
    return Inside(m_strText, pos) ? DocText::CommandLengthAt(TextFrom(m_strText, pos), 0) : -1;
}

std::string CDocData::GetCommandAt(int32_t pos)
{
    EnsureBodyLoaded();
    return Inside(m_strText, pos) ? DocText::GetCommandAt(TextFrom(m_strText, pos), 0) : std::string();
}

int32_t CDocData::FindFirstCommand(char kind)
{
    EnsureBodyLoaded();
    return DocText::FindFirstCommand(m_strText, kind);
}

int32_t CDocData::FindLastCommand(char kind)
{
    EnsureBodyLoaded();
    return DocText::FindLastCommand(m_strText, kind);
}

int32_t CDocData::FindCommandForward(char kind, int32_t from, int32_t to)
{
    EnsureBodyLoaded();
    return DocText::FindCommandForward(m_strText, kind, from, to);
}

int32_t CDocData::FindCommandBackward(char kind, int32_t pos, char subKind, int32_t bound)
{
    EnsureBodyLoaded();
    return DocText::FindCommandBackward(m_strText, kind, pos, subKind, bound);
}

int32_t CDocData::FindCommandStartBackward(int32_t pos, int32_t bound)
{
    EnsureBodyLoaded();
    return DocText::FindCommandStartBackward(m_strText, pos, bound);
}

// Only the text before pos is handed over, since the walk goes backward from there. The result is
// already a position in the note.
int32_t CDocData::BackOverCommands(int32_t pos)
{
    EnsureBodyLoaded();
    return DocText::BackOverCommands(TextUpTo(m_strText, pos), pos);
}

int32_t CDocData::PositionForInsertion(int32_t pos, char kind)
{
    EnsureBodyLoaded();
    // For kind 'P' the whole text is passed, including what stands before pos. An out-of-range pos
    // also goes this way, so that no tail is cut from a bad offset.
    if (kind == 'P' || pos < 0 || pos > DocText::Len(m_strText))
        return DocText::PositionForInsertion(m_strText.Str(), pos, kind);
    // The search runs on the tail alone and yields an offset within it, so pos is added back: a
    // result of 3 for pos 100 means 103.
    return pos + DocText::PositionForInsertion(TextFrom(m_strText, pos), 0, kind);
}

bool CDocData::IsCommandSelected(char kind, char subKind)
{
    EnsureBodyLoaded();
    // A negative anchor means that nothing is selected.
    if (m_nAnchor < 0)
        return false;
    // The caret can lie on either side of the anchor, so the two are put in ascending order first.
    return DocText::IsCommandSelected(m_strText, std::min(m_nCaret, m_nAnchor),
                                      std::max(m_nCaret, m_nAnchor), kind, subKind);
}

// Returns the number of characters removed, or 0 if no command could be measured at pos.
// RemoveAttachmentCommands relies on that 0 to know that the text did not shrink.
int32_t CDocData::DeleteCommandAt(int32_t pos)
{
    EnsureBodyLoaded();
    const int32_t length = CommandLengthAt(pos);
    if (length <= 0)
        return 0;
    {
        CElementAutoLock lock(this);
        m_strText.erase(static_cast<size_t>(pos), static_cast<size_t>(length));
        // Positions behind the command move back by its length, and those inside it fall to its
        // start. With a command of length 4 at 10, a caret at 20 goes to 16, and one at 12 goes to
        // 10, not 8. A caret at pos itself stays.
        if (m_nCaret > pos)
            m_nCaret = std::max(pos, m_nCaret - length);
        if (m_nAnchor > pos)
            m_nAnchor = std::max(pos, m_nAnchor - length);
    }
    // The range reported is that of the removed characters, in positions from before the deletion.
    DocumentHost().viewLink.Get().NoteTextChange(this, pos, pos + length, false);
    SetChanged(false, true);
    return length;
}

// Returns the change in text length, which may be negative. A result of 0 is ambiguous: either
// nothing was replaced or the new text is as long as the old command.
int32_t CDocData::ReplaceCommandAt(int32_t pos, const std::string& command)
{
    EnsureBodyLoaded();
    const int32_t length = CommandLengthAt(pos);
    if (length <= 0)
        return 0;
    const int32_t delta = static_cast<int32_t>(command.size()) - length;
    {
        CElementAutoLock lock(this);
        m_strText.replace(static_cast<size_t>(pos), static_cast<size_t>(length), command);
        // A caret behind the command keeps its place in the following text; one inside it goes to
        // the start, as its old offset has no counterpart in the new text. If 5 characters at 10
        // become 12, delta is 7: a caret at 15 moves to 22, one at 12 moves to 10.
        if (m_nCaret >= pos + length)
            m_nCaret += delta;
        else if (m_nCaret > pos)
            m_nCaret = pos;
    }
    // Here the range covers the new text, so its end comes from the size of command and not from
    // the old length.
    DocumentHost().viewLink.Get().NoteTextChange(this, pos, pos + static_cast<int32_t>(command.size()), true);
    SetChanged(false, true);
    return delta;
}

void CDocData::ReplaceAttachmentsByNames()
{
    EnsureBodyLoaded();
    for (int32_t pos = 0; (pos = FindCommandInRange(m_strText, pos, 'A', -1)) >= 0;) {
        const std::string cmd = GetCommandAt(pos);
        IDocAttachmentList* list = EnsureAttachments();
        std::string name;
        // Only a five-character command with decimal digits at offsets 2 and 3 is taken as a
        // numbered attachment. The digits give the index, so '0' and '7' ask the list for name 7.
        const bool numbered = cmd.size() == 5 && cmd[2] >= '0' && cmd[2] <= '9' && cmd[3] >= '0' &&
                              cmd[3] <= '9';
        if (list && numbered && list->GetFileName((cmd[2] - '0') * 10 + (cmd[3] - '0'), name)) {
            const std::string shown = " <" + name + "> ";
            ReplaceCommandAt(pos, shown);
            // The search resumes behind the inserted name, so its characters are never scanned as
            // commands.
            pos += static_cast<int32_t>(shown.size());
        } else {
            // A command that can't be resolved stays in the text. The minimum step of 1 keeps the
            // loop moving even if GetCommandAt returns an empty string.
            pos += std::max<int32_t>(1, static_cast<int32_t>(cmd.size()));
        }
    }
}

void CDocData::RemoveAttachmentCommands()
{
    EnsureBodyLoaded();
    // After a deletion pos stays put, because the following text has moved up to it and may begin
    // with another attachment command. Only a failed deletion advances it, which prevents an
    // endless loop.
    for (int32_t pos = 0; (pos = FindCommandInRange(m_strText, pos, 'A', -1)) >= 0;)
        if (DeleteCommandAt(pos) <= 0)
            ++pos;
}

// ---- default fonts and the font at the caret ------------------------------------------------

LOGFONT& CDocData::SelectDefaultFont()
{
    CDocDefaultFonts& fonts = DocumentDefaultFonts();
    const bool form = IsInForm();
    theDefaultFont = form ? fonts.form : fonts.note;
    theDefaultTextColor = form ? fonts.formColor : fonts.noteColor;
    theDefaultBackground = GetBackgroundColor();
    return theDefaultFont;
}

COLORREF CDocData::GetDefaultTextColor()
{
    // The color is read from the shared variable, so the defaults of this note must be selected
    // first.
    SelectDefaultFont();
    return theDefaultTextColor;
}

void CDocData::GetFontOfRange(CFontCmd& font, int32_t pos, int32_t end)
{
    EnsureBodyLoaded();
    DocText::GetFontOfRange(m_strText, font, pos, end);
}

void CDocData::UpdateFontDisplay(bool force)
{
    // Without force, the work is done only if a redisplay was requested; the request is cleared
    // further down.
    if (!force && !theRedisplayRequested)
        return;
    SelectDefaultFont();
    GetFontOfRange(theTypingFont, m_nCaret, m_nAnchor);
    theRedisplayRequested = false;
    const std::string& text = theTypingFont.GetText();
    // A range with several sizes has no single value to show, so an empty string goes to the
    // display. The face below is treated alike.
    const std::string size = theTypingFont.GetState(FA_SIZE) == FS_MIXED
                                 ? std::string()
                                 : std::to_string(FontCmdGetSize(text));
    const std::string face =
        theTypingFont.GetState(FA_FACE) == FS_MIXED ? std::string() : FontCmdGetFaceName(text);
    DocumentHost().viewLink.Get().ShowFontDisplay(size, face);
}

bool CDocData::FixFonts()
{
    COurWaitCursor wait("Fixing Fonts...");
    EnsureBodyLoaded();
    // This must come before FontCmdGetSize, which resolves a default size field through the
    // selected default font.
    const LOGFONT& font = SelectDefaultFont();
    char size[8];
    // The size of a default size field is the default font's size in points.
    std::snprintf(size, sizeof size, "%02d", std::clamp(FontCmdGetSize(kDefaultFontCommand), 0, 99));
    // strnlen bounds the read, as a face name that fills the whole array has no terminator.
    std::string face(font.lfFaceName, strnlen(font.lfFaceName, sizeof font.lfFaceName));
    // The conversion works on a copy, so a note that would grow beyond kMaxDocumentLength is left
    // untouched when the method returns false.
    std::string text = m_strText;
    if (!DocText::MakeFontsExplicit(text, size, face.substr(0, 32), kMaxDocumentLength)) {
        DocumentHost().viewLink.Get().ShowError("The document is too large...");
        return false;
    }
    {
        CElementAutoLock lock(this);
        // Old offsets don't fit the rewritten text, so the selection is dropped and the caret
        // returns to the start.
        m_nAnchor = -1;
        m_strText = text;
        SetCaret(0);
    }
    SetChanged(true, true);
    theRedisplayRequested = true;
    return true;
}

// Must be called without a selection, since only the caret is carried through the compaction.
void CDocData::CompactCommands()
{
    ASSERT(m_nAnchor < 0);
    EnsureBodyLoaded();
    if (m_strText.empty())
        return;
    int32_t caret = m_nCaret;
    bool changed = false;
    {
        CElementAutoLock lock(this);
        changed = DocText::CompactCommandText(m_strText.Edit(), caret);
        // SetCaret is used only while the note is being edited; otherwise the field alone is
        // updated.
        if (DocumentHost().viewLink.Get().IsInEditMode(this))
            SetCaret(caret);
        else
            m_nCaret = caret;
        if (m_nAnchor >= static_cast<int32_t>(m_strText.size()))
            m_nAnchor = static_cast<int32_t>(m_strText.size()) - 1;
    }
    // Unchanged text skips the modified flag and keeps the existing layout.
    if (!changed)
        return;
    SetModified(true);
    DocumentHost().viewLink.Get().DiscardLayout(this);
    m_bTakeCaretColumn = true;
    theRedisplayRequested = true;
}

// ---- settings -------------------------------------------------------------------------------

void ExchangeDocumentSettings(CSettingsIniFile& file)
{
    CDocSettings& s = theDocSettings;
    // When reading, a missing section leaves the current settings as they are; when writing, the
    // exchange goes on regardless.
    if (file.SelectSection("Misc") < 0 && !file.IsWriteMode())
        return;
    file.ExchangeString("CaretMarker", s.caretMarker, "^");
    file.ExchangeString("StampDateMarker", s.dateMarker, "@d");
    file.ExchangeString("StampDatePrefix", s.datePrefix, "");
    file.ExchangeString("StampDateSuffix", s.dateSuffix, " ");
    file.ExchangeInt("StampDateLongFormat", s.dateLongFormat, 0);
    file.ExchangeString("StampTimeMarker", s.timeMarker, "@t");
    file.ExchangeString("StampTimePrefix", s.timePrefix, "");
    file.ExchangeString("StampTimeSuffix", s.timeSuffix, " ");
    file.ExchangeInt("StampShowSecs", s.showSeconds, 0);
    file.ExchangeString("StampCountMarker", s.countMarker, "@k");
    file.ExchangeString("StampCountPrefix", s.countPrefix, "");
    file.ExchangeString("StampCountSuffix", s.countSuffix, " ");
    // The counter lives in StampCount, outside theDocSettings, but is exchanged with the other
    // stamp settings.
    file.ExchangeInt("StampCounter", StampCount, 1);
    file.ExchangeString("StampDurationPrefix", s.durationPrefix, "");
    file.ExchangeString("StampDurationSuffix", s.durationSuffix, " ");
    file.ExchangeString("StampAddressMarker", s.addressMarker, "@A");
    file.ExchangeBool("PasteHtmlWithURL", s.pasteHtmlWithUrl, false);
    file.ExchangeInt("ShowParagraphs", s.showParagraphs, 0);
}

// ---- text export ----------------------------------------------------------------------------

bool CDocData::ExportAsText(std::string& out, uint32_t flags)
{
    size_t indent = 0;
    if (flags & ExportFlag::Captions) {
        const int level = ExportFlag::Level(flags);
        if (!GetCaption().empty()) {
            out.append(size_t(level), '\t');
            out += GetCaption();
            out += "\r\n";
        }
        // The body is indented one tab deeper than its caption, even if the caption is empty and
        // was not written. Without the Captions flag there is no indent.
        indent = size_t(level) + 1;
    }
    const std::string text = GetBodyText();
    bool lineStart = true;
    bool written = false;
    for (int32_t pos = 0; pos < DocText::Len(text);) {
        const char c = text[size_t(pos)];
        if (c == kEndMarker || c == '\0')
            break;
        std::string shown;
        if (c == kCmdStart) {
            const int32_t n = DocText::CmdLen(text, pos);
            // Of the commands, only kind 'C' contributes text, namely its display text; the others
            // are skipped over by their length.
            if (DocText::IsCommandOfKind(text, pos, 'C'))
                shown = CCommentCmd(std::string_view(text).substr(size_t(pos)), n).GetDisplayText(false);
            pos += n;
        } else {
            shown.assign(1, c);
            ++pos;
        }
        for (char s : shown) {
            // The indent is written with the first character of a line, not after the previous
            // break, so a final break leaves no stray tabs. At level 1, "a\rb" becomes two tabs,
            // a, CR LF, two tabs, b, CR LF.
            if (lineStart)
                out.append(indent, '\t');
            lineStart = s == '\r';
            out += s;
            if (s == '\r')
                out += '\n';
            written = true;
        }
    }
    // An unfinished last line gets its break here; an empty body adds nothing.
    if (written && !lineStart)
        out += "\r\n";
    return true;
}
