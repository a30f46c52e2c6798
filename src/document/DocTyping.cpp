// Keyboard input of notes: the raw keys, the caret keys by character and word (the line keys
// are the editor view's), the characters, typing one character
// with its follow-ups (links extended and created), numeric fields, bracket jumps and the
// recognition of web, mail and file addresses.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>

#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocText.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/RtfString.h"
#include "foundation/UtilNumbers.h"
#include "platform/Types.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

// Turns key events into caret moves, posted commands and text changes. PreTranslateKey takes the
// shortcuts and OnKeyDown the caret, Insert and Delete keys, both answering whether the key was
// used up. OnChar filters characters and hands the rest to TypeChar, or to TypeNumericChar, which
// wraps TypeChar and restores the old text if the outcome is not acceptable. The address functions
// work on plain byte ranges and help TypeChar to make a link when a blank ends a word. The two
// positions here are bare offsets tied to no document, so they are checked against the text before
// use.
int32_t theMarkPosition = -1;
int32_t thePreviousPosition = -1;

using DocText::Len;
using DocText::CmdLen;

namespace {

const char* const kUrlPrefixes[] = {"http://", "https://", "ftp://", "ftp.", "nntp://", "news:", "SMTP:",
                                    "wais://", "gopher://", "telnet://", "prospero://", "Mk:@MSITStore:",
                                    "Ms-its"};
constexpr char kHostStops[] = "<>\"{}|^`\n\r\t \x17\x01\x02;";
constexpr char kTrailing[] = "()<>.,;'[]";
constexpr char kMailStops[] = ",\n\r\t /\\#?%;'\"<>[]()";
constexpr char kFileStops[] = ",?#\n\r\t ;";

bool In(const char* set, size_t setLength, char c) { return std::memchr(set, c, setLength) != nullptr; }
// The size of the literal includes its terminating zero; N - 1 keeps a zero byte from matching.
template <size_t N> bool In(const char (&set)[N], char c) { return In(set, N - 1, c); }

// Bytes at or below 0x20 and at or above 0x80 stop every scan.
bool IsStopByte(char c) { return static_cast<signed char>(c) <= 0x20; }

} // namespace

// ---- address recognition --------------------------------------------------------------------------

bool FindAddressHost(const char* text, const char* end, int32_t& length, bool allowPath)
{
    const char* p = text;
    while (p < end && !IsStopByte(*p) && !In(kHostStops, *p) && *p != '/' && *p != '\\')
        ++p;
    if (std::find(text, p, '.') == p)
        return false;
    if (p < end && (*p == '/' || *p == '\\')) {
        // A slash behind the host makes the whole match fail where no path is allowed, as in a
        // mail address; it does not just end the match.
        if (!allowPath)
            return false;
        while (p < end && !IsStopByte(*p) && !In(kHostStops, *p))
            ++p;
    }
    while (p > text && In(kTrailing, p[-1]))
        --p;
    // The dot is looked for again because trimming may have removed it: "a." passes the first test
    // but shrinks to "a".
    if (std::find(text, p, '.') == p)
        return false;
    length = static_cast<int32_t>(p - text);
    return true;
}

// The first '@' decides: something must stand before it and a host with a dot behind it. The
// length covers a leading "mailto:" as well, whose seven bytes are skipped before the scan.
bool IsMailAddressAt(const char* text, const char* end, int32_t& length)
{
    const char* start = text;
    if (StartsWithNoCase(std::string_view(text, size_t(end - text)), "mailto:"))
        start += 7;
    for (const char* p = start; p < end && !IsStopByte(*p) && !In(kMailStops, *p); ++p) {
        if (*p != '@')
            continue;
        if (p == start)
            return false;
        int32_t host = 0;
        if (!FindAddressHost(p + 1, end, host, false))
            return false;
        length = static_cast<int32_t>(p + 1 - text) + host;
        return true;
    }
    return false;
}

bool DetectAddressAt(const char* text, const char* end, int32_t& length, bool& isMail)
{
    isMail = false;
    if (text >= end)
        return false;
    // An address has to start with an ASCII letter, a digit or an underscore, so a word that opens
    // with a bracket or quote is turned down here.
    const unsigned char first = static_cast<unsigned char>(*text);
    if (!(std::isalnum(first) && first < 0x80) && first != '_')
        return false;
    for (const char* prefix : kUrlPrefixes) {
        if (!StartsWithNoCase(std::string_view(text, size_t(end - text)), prefix))
            continue;
        const int32_t n = static_cast<int32_t>(std::strlen(prefix));
        int32_t host = 0;
        // Once a prefix matches, the answer is final: with no proper host behind it, the text is
        // not tried as mail or anything else.
        if (!FindAddressHost(text + n, end, host, true))
            return false;
        length = n + host;
        return true;
    }
    if (IsMailAddressAt(text, end, length)) {
        isMail = true;
        return true;
    }
    if (StartsWithNoCase(std::string_view(text, size_t(end - text)), "file://")) {
        const char* p = text + 7;
        while (p < end && !IsStopByte(*p) && !In(kFileStops, *p))
            ++p;
        // A file address needs no dot, just one byte behind the prefix, and trailing punctuation
        // outside kFileStops stays part of it.
        if (p > text + 7) {
            length = static_cast<int32_t>(p - text);
            return true;
        }
    }
    if (StartsWithNoCase(std::string_view(text, size_t(end - text)), "www."))
        return FindAddressHost(text, end, length, true);
    return false;
}

// ---- helpers ------------------------------------------------------------------------------------------

bool CDocData::IsInsideCommand(int32_t pos)
{
    const CGapText& t = m_strText;
    for (int32_t q = std::max(pos, 0), n = 0; q < Len(t) && n < 53; ++q, ++n) {
        const char c = t[static_cast<size_t>(q)];
        if (c == kCmdEnd)
            return true;
        if (c == kCmdStart || c == kEndMarker)
            return false;
    }
    return false;
}

bool CDocData::IsInEncryptedText(int32_t pos)
{
    // The flag spares notes without armoured text the two searches.
    if (!(m_dwFlags & DOCF_ARMOURED) || pos < 0)
        return false;
    static const std::pair<const char*, const char*> kArmours[] = {
        {"-----BEGIN KORVANE ENCRYPTED MESSAGE-----", "-----END KORVANE ENCRYPTED MESSAGE-----"},
        {"-----BEGIN PGP MESSAGE-----", "-----END PGP MESSAGE-----"}};
    const CGapText& t = m_strText;
    for (const auto& [begin, end] : kArmours) {
        // The nearest opening line at or before pos is paired with the first closing line after
        // it. The closing line itself still counts as inside, and an opening line without a
        // closing one protects nothing.
        const size_t b = t.rfind(begin, static_cast<size_t>(pos));
        if (b == std::string::npos)
            continue;
        const size_t e = t.find(end, b);
        if (e != std::string::npos && static_cast<size_t>(pos) < e + std::strlen(end))
            return true;
    }
    return false;
}

namespace {

// The directive word after a '#' (blanks and tabs skipped).
std::string DirectiveAt(const std::string& t, int32_t pos)
{
    size_t p = static_cast<size_t>(pos) + 1;
    while (p < t.size() && (t[p] == ' ' || t[p] == '\t'))
        ++p;
    size_t e = p;
    while (e < t.size() && std::isalpha(static_cast<unsigned char>(t[e])))
        ++e;
    return t.substr(p, e - p);
}

} // namespace

// Finds the partner of the bracket or directive at pos, going forward, or returns -1. The end
// marker is outside the search.
int32_t CDocData::FindBlockEnd(int32_t pos, char ch)
{
    const CGapText& t = m_strText;
    const int32_t endMarker = Len(t) - 1;
    if (pos < 0 || pos >= endMarker)
        return -1;
    if (ch == '#') {
        const std::string word = DirectiveAt(t, pos);
        if (word != "if" && word != "elif" && word != "else" && word != "ifdef" && word != "ifndef")
            return -1;
        // A branch ends at the next #elif, #else or #endif of its own level. Example: from "#if",
        // over a nested "#ifdef" and its "#endif", depth goes 1, 2, 1, and the following "#else"
        // is the answer.
        int depth = 1;
        for (int32_t q = pos + 1; q < endMarker; ++q) {
            if (t[static_cast<size_t>(q)] != '#')
                continue;
            const std::string w = DirectiveAt(t, q);
            // The prefix test covers if, ifdef and ifndef at once.
            if (w.rfind("if", 0) == 0) {
                ++depth;
            } else if (w == "endif") {
                if (depth == 1)
                    return q;
                --depth;
            } else if ((w == "else" || w == "elif") && depth == 1) {
                return q;
            }
        }
        return -1;
    }
    // A character other than '[' and '(' is handled as a brace, so from ordinary text the search
    // leads to the end of the enclosing brace block. Example: from 0 in "(a(b)c)" depth goes 2, 1,
    // 0 and the answer is 6.
    const char open = ch == '[' ? '[' : ch == '(' ? '(' : '{';
    const char close = open == '[' ? ']' : open == '(' ? ')' : '}';
    int depth = 1;
    for (int32_t q = pos + 1; q < endMarker; ++q) {
        const char c = t[static_cast<size_t>(q)];
        if (c == open)
            ++depth;
        else if (c == close && --depth == 0)
            return q;
    }
    return -1;
}

// Mirror of FindBlockEnd: goes backward from a closing bracket or from #endif, #elif or #else.
// Position 0 has nothing before it and gives -1.
int32_t CDocData::FindBlockStart(int32_t pos, char ch)
{
    const CGapText& t = m_strText;
    if (pos <= 0 || pos >= Len(t))
        return -1;
    if (ch == '#') {
        const std::string word = DirectiveAt(t, pos);
        if (word != "endif" && word != "elif" && word != "else")
            return -1;
        // Going backward, #endif opens a level and the if forms close one. An #else or #elif
        // counts as the start just at the level of the directive searched from.
        int depth = 1;
        for (int32_t q = pos - 1; q >= 0; --q) {
            if (t[static_cast<size_t>(q)] != '#')
                continue;
            const std::string w = DirectiveAt(t, q);
            if (w == "endif") {
                ++depth;
            } else if (w.rfind("if", 0) == 0) {
                if (depth == 1)
                    return q;
                --depth;
            } else if ((w == "else" || w == "elif") && depth == 1) {
                return q;
            }
        }
        return -1;
    }
    // From ordinary text this leads to the opening brace of the enclosing block, as any character
    // but ']' and ')' stands for '}'.
    const char close = ch == ']' ? ']' : ch == ')' ? ')' : '}';
    const char open = close == ']' ? '[' : close == ')' ? '(' : '{';
    int depth = 1;
    for (int32_t q = pos - 1; q >= 0; --q) {
        const char c = t[static_cast<size_t>(q)];
        if (c == close)
            ++depth;
        else if (c == open && --depth == 0)
            return q;
    }
    return -1;
}

namespace {

// Selection handling of the caret keys; answers the bounds of a selection just dropped.
bool SelectionForCaretKey(CDocData& doc, const CDocKeyState& keys, int32_t& droppedStart, int32_t& droppedEnd)
{
    if (doc.GetTextRef().size() <= 1)
        return false;
    if (keys.ExtendsSelection()) {
        // The first extending key plants the anchor at the caret before the caret moves; later
        // ones keep it.
        if (doc.GetAnchor() < 0)
            doc.SetAnchor(doc.GetCaret());
        return false;
    }
    if (doc.GetAnchor() < 0)
        return false;
    // These values have to be read before ClearSelection. The answer separates a real selection
    // from an anchor that merely stood at the caret, for which the key must still move the caret.
    const bool had = doc.HasSelection();
    droppedStart = doc.GetSelectionStart();
    droppedEnd = doc.GetSelectionEnd();
    doc.ClearSelection();
    return had;
}

} // namespace

// ---- the caret keys by character and word ----------------------------------------------------------------

void CDocData::HandleSelectionForKey(const CDocKeyState& keys)
{
    int32_t s = 0, e = 0;
    SelectionForCaretKey(*this, keys, s, e);
}

void CDocData::KeyLeft(const CDocKeyState& keys)
{
    int32_t s = 0, e = 0;
    const bool dropped = SelectionForCaretKey(*this, keys, s, e);
    // With Ctrl the word move starts from the caret even if a selection was dropped. Without it,
    // dropping a selection uses up the key: the caret goes to the start of the old selection and
    // no further.
    if (keys.ctrl)
        WordLeft();
    else if (dropped)
        SetCaret(s);
    else
        CaretLeft();
}

void CDocData::KeyRight(const CDocKeyState& keys)
{
    int32_t s = 0, e = 0;
    const bool dropped = SelectionForCaretKey(*this, keys, s, e);
    if (keys.ctrl)
        WordRight();
    else if (dropped)
        SetCaret(e);
    else
        CaretRight();
}

// ---- raw keys and key-down codes -------------------------------------------------------------------------

namespace {

bool MayEdit(CDocData& doc)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    // Editing is refused when the active element is read-only and the document may not be modified
    // either; one of the two alone does not stop it here.
    if (host.IsActiveElementReadOnly() && !doc.CanModify()) {
        host.Beep();
        return false;
    }
    return true;
}

// The position, moved back to the start of a command it falls into.
int32_t OutsideCommand(CDocData& doc, int32_t pos)
{
    // The search backward can answer a negative value when it finds no command start, hence the
    // lower bound of 0.
    if (doc.IsInsideCommand(pos))
        return std::max(0, DocText::FindCommandStartBackward(doc.GetTextRef(), pos, 0));
    return pos;
}

// Alt+Shift with a printable character: the quick text of that character.
bool QuickTextKey(CDocData& doc, IDocEditHost& host, int character, const CDocKeyState& keys)
{
    if (!(keys.alt && keys.shift && character > ' ' && character < 0x7F))
        return false;
    // A refused key beeps but is still reported as used, so it does not go on to be handled as
    // something else.
    if (!DocumentHost().viewLink.Get().IsInEditMode(&doc) || host.IsActiveElementReadOnly() || doc.GetReadOnlySource() ||
        doc.IsInEncryptedText(doc.GetCaret()))
        host.Beep();
    else
        host.InsertQuickText(&doc, character);
    return true;
}

// Tab: the next form field, or the indent of selected whole lines.
bool TabKey(CDocData& doc, IDocEditHost& host, bool shift)
{
    if (doc.GetSupportTextForms()) {
        host.PostCommand(shift ? ID_PREVIOUS_FORM_FIELD : ID_NEXT_FORM_FIELD);
        return true;
    }
    if (host.IsActiveElementReadOnly() || !doc.HasSelection())
        return false;
    const CGapText& text = doc.GetGapText();
    // An end of the selection counts as at line start if nothing but commands lies between the
    // paragraph start and it. A 'C' or 'A' command stops the skip, so an end behind one does not
    // count. Without two such ends the Tab stays an ordinary key.
    auto atLineStart = [&doc, &text](int32_t p) {
        const int32_t start = doc.ParagraphStart(p);
        int32_t q = start;
        while (q < p && text[static_cast<size_t>(q)] == kCmdStart && !DocText::IsCommandOfKindAt(text, q, 'C') &&
               !DocText::IsCommandOfKindAt(text, q, 'A'))
            q += CmdLen(text, q);
        return q == p;
    };
    if (!atLineStart(doc.GetCaret()) || !atLineStart(doc.GetAnchor()))
        return false;
    host.PostCommand(shift ? ID_AUTO_UNINDENT : ID_AUTO_INDENT);
    return true;
}

// Ctrl+1 goes to the mark, Ctrl+Shift+1 sets it.
bool MarkKey(CDocData& doc, const CDocKeyState& keys, int32_t textLength)
{
    if (keys.shift) {
        theMarkPosition = doc.GetCaret();
    } else {
        doc.HandleSelectionForKey(keys);
        // The text may have changed since the mark was set, so it can lie past the end or within a
        // command; the first case is ignored, the second moved to the command's start.
        if (theMarkPosition >= 0 && theMarkPosition < textLength)
            doc.SetCaret(OutsideCommand(doc, theMarkPosition));
    }
    return true;
}

// Ctrl+, and Ctrl+. make the typing font a point smaller or larger.
bool FontSizeKey(CDocData& doc, IDocEditHost& host, int key)
{
    host.TraceUserAction("Change Font Size");
    doc.UpdateFontDisplay(true);
    const int size = FontCmdGetSize(theTypingFont.GetText());
    // Shrinking ends at size 1 and growing at 99. Outside these bounds the key does nothing but is
    // still used up.
    if (key == VK_OEM_COMMA && size >= 2 && size <= 100)
        doc.ApplyFontChange(FC_SIZE, -1, std::string(), true);
    else if (key == VK_OEM_PERIOD && size < 99)
        doc.ApplyFontChange(FC_SIZE, 1, std::string(), true);
    return true;
}

// Ctrl+`: back to the previous place, or to the selection's other end.
bool PreviousPlaceKey(CDocData& doc, int32_t textLength)
{
    if (!doc.HasSelection()) {
        if (thePreviousPosition >= 0 && thePreviousPosition < textLength) {
            const int32_t target = OutsideCommand(doc, thePreviousPosition);
            // The old caret position takes the place of the one jumped to, so pressing the key
            // again goes back.
            thePreviousPosition = doc.GetCaret();
            doc.SetCaret(target);
        }
    } else {
        const int32_t anchor = doc.GetAnchor();
        // Swapping anchor and caret leaves the selected range as it is and moves just the caret to
        // its other end.
        doc.SetAnchor(doc.GetCaret());
        doc.SetCaret(anchor);
    }
    return true;
}

} // namespace

// Returns true when the key has been dealt with and false when it should go on as a normal key or
// character. System keys are looked at for quick text alone.
bool CDocData::PreTranslateKey(int key, bool systemKey, int character, const CDocKeyState& keys)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.HideMouseCursor();
    const bool ctrl = keys.ctrl, shift = keys.shift, alt = keys.alt;
    const int32_t textLength = Len(m_strText);
    if (systemKey)
        return QuickTextKey(*this, host, character, keys);
    switch (key) {
    case VK_TAB: return TabKey(*this, host, shift);
    case VK_RETURN:
        if (ctrl) {
            host.PostCommand(ID_INSERT_PAGE_BREAK);
            return true;
        }
        if (IsCommandSelected('A')) {
            host.OpenAttachment(this, GetSelectionStart());
            return true;
        }
        return false;
    case '1': return ctrl && MarkKey(*this, keys, textLength);
    case VK_OEM_COMMA:
    case VK_OEM_PERIOD: return ctrl && !alt && FontSizeKey(*this, host, key);
    case VK_OEM_3: return ctrl && PreviousPlaceKey(*this, textLength);
    case VK_OEM_4:
    case VK_OEM_6: {
        if (!ctrl || shift || alt)
            return false;
        const char here = m_strText[static_cast<size_t>(m_nCaret)];
        // The character under the caret picks the kind of block. The key is used up even when no
        // partner is found, and the caret then stays.
        const int32_t target = key == VK_OEM_4 ? FindBlockStart(m_nCaret, here) : FindBlockEnd(m_nCaret, here);
        if (target >= 0)
            SetCaret(target);
        return true;
    }
    case VK_OEM_5:
        if (!ctrl)
            return false;
        host.PostCommand(shift ? ID_AUTO_UNINDENT : ID_AUTO_INDENT);
        return true;
    default:
        return false;
    }
}

bool CDocData::OnKeyDown(int key, const CDocKeyState& keys)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    switch (key) {
    case VK_LEFT:
        KeyLeft(keys);
        theRedisplayRequested = true;
        return true;
    case VK_RIGHT:
        KeyRight(keys);
        theRedisplayRequested = true;
        return true;
    case VK_INSERT:
        // Overwrite mode cannot be switched while changes are tracked, but the key still counts as
        // used.
        if (!GetTrackChanges()) {
            theOverwriteMode = !theOverwriteMode;
            host.RenewCaretShape(this);
        }
        theRedisplayRequested = true;
        return true;
    case VK_DELETE:
        // True is returned for a refused Delete too; the beep was the answer to it.
        if (!MayEdit(*this))
            return true;
        if (host.MakeCaretLineVisible(this))
            DeleteChar(keys);
        return true;
    default:
        return false;
    }
}

// ---- characters ---------------------------------------------------------------------------------------------

void CDocData::OnChar(int character, const CDocKeyState& keys)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    int ch = character & 0xFF;
    if (ch == '\r' && keys.shift)
        ch = '\n';
    // Escape and Tab are let through here, as are 'E' and 'F', which may be the letter of an Esc
    // command. The read-only test further down still keeps those two letters from being typed.
    if (ch != 27 && ch != '\t' && ch != 'E' && ch != 'F' && !MayEdit(*this))
        return;
    switch (ch) {
    // These control bytes are kept out of the text; 0x01, for one, opens a command in it.
    case 0x01:
    case 0x02:
    case 0x17:
        host.Beep();
        return;
    case '\b':
        Backspace(keys);
        return;
    case '\t':
        InsertTab(keys);
        return;
    case 27:
        if (HasSelection()) {
            ClearSelection();
        } else if (theDocEditSettings.doubleEscape) {
            // With double Escape on, the state goes from 0 to 1 at the first press, and the second
            // press resets it and leaves edit mode. The state 2 set by the paste command falls
            // back to 0 instead.
            const int state = host.GetEscState(this);
            if (state == 1) {
                host.SetEscState(this, 0);
                host.LeaveEditMode(this);
            } else {
                host.SetEscState(this, state == 0 ? 1 : 0);
            }
        } else {
            host.LeaveEditMode(this);
        }
        return;
    case 127:
        host.PostCommand(ID_REMOVE_PREVIOUS_WORD);
        return;
    default:
        break;
    }
    if (IsInEncryptedText(m_nCaret))
        return;
    // A letter after a single Escape runs a command. The state is reset first, so a letter without
    // a command falls through and is typed as usual.
    if (host.GetEscState(this) > 0 && theDocEditSettings.doubleEscape) {
        host.SetEscState(this, 0);
        static const std::pair<char, int> kEscCommands[] = {
            {'D', ID_STAMP_DATE}, {'T', ID_STAMP_TIME}, {'K', ID_STAMP_COUNT}, {'S', ID_SUM_NUMBERS}, {'F', ID_EDIT_FIND}};
        const char upper = UpperAscii(static_cast<char>(ch));
        for (const auto& [letter, command] : kEscCommands)
            if (upper == letter) {
                host.PostCommand(command);
                return;
            }
        if (upper == 'E') {
            host.HideCaret(this);
            host.MakeCaretLineVisible(this);
            return;
        }
        if (upper == 'P') {
            // State 2 is set before the paste is posted, so it is in place when that command runs.
            host.SetEscState(this, 2);
            host.PostCommand(ID_EDIT_PASTE);
            return;
        }
    }
    if (host.IsActiveElementReadOnly()) {
        host.Beep();
        return;
    }
    CElementAutoLock lock(this);
    host.SetEscState(this, 0);
    if (m_dwFlags & DOCF_NUMERIC_ONLY)
        TypeNumericChar(static_cast<char>(ch), keys);
    else
        TypeChar(static_cast<char>(ch), keys);
}

bool CDocData::TypeChar(char ch, const CDocKeyState& keys)
{
    IDocEditHost& host = DocumentHost().editor.Get();
    host.HideCaret(this);
    // Leaving here comes before the undo step is opened, so a false result leaves no step to
    // close.
    if (!host.MakeCaretLineVisible(this))
        return false;
    BeginUndoStep("typing", false);
    if (HasSelection()) {
        // A word selection may include the blank behind the word. Typing over it spares that blank
        // by pulling in whichever end lies behind it: anchor 4 and caret 9 over "word " become 4
        // and 8.
        if ((m_dwFlags & DOCF_WORD_SELECTION) && !theOverwriteMode &&
            m_strText[static_cast<size_t>(GetSelectionLast())] == ' ') {
            if (m_nCaret > m_nAnchor)
                --m_nCaret;
            else
                --m_nAnchor;
        }
        // If the blank was the whole selection, nothing is left to delete and just the anchor
        // goes.
        if (!HasSelection()) {
            m_nAnchor = -1;
        } else {
            CElementAutoLock lock(this);
            DeleteRange(GetSelectionStart(), GetSelectionLast(), 0);
            theRedisplayRequested = true;
        }
    } else {
        m_nAnchor = -1;
    }
    const CGapText& t = m_strText; // read in place: the gap stays at the caret
    const unsigned char uch = static_cast<unsigned char>(ch);
    bool typed = false;
    bool rangeReplaced = false; // ReplaceRange leaves marking the note changed to its caller
    if (theOverwriteMode) {
        TypeOverwrite(ch);
        // A character typed right behind a link extends the link. Blanks, host stops and trailing
        // punctuation are excluded, so they end it and become normal text.
        typed = true;
    } else if (uch > ' ' && m_nCaret > 0 && t[static_cast<size_t>(m_nCaret - 1)] == kCmdEnd && !In(kHostStops, ch) &&
               !In(kTrailing, ch)) {
        const int32_t s = FindCommandStartBackward(m_nCaret - 1, 0);
        const std::string_view cmdText =
            t.View(static_cast<size_t>(std::max(s, 0)), static_cast<size_t>(m_nCaret - std::max(s, 0)));
        if (s >= 0 && (DocText::IsCommandOfKindAt(t, s, 'C', CK_HYPERLINK) || DocText::IsCommandOfKindAt(t, s, 'C', CK_RECIPIENT)) &&
            IsValidCommentCommand(cmdText)) {
            CCommentCmd link(cmdText, -1);
            const std::string shown = link.GetField(0);
            // The link grows just while its shown text equals its address; a link with a caption
            // of its own is left alone and the character is inserted behind it.
            if (shown == link.GetField(1)) {
                link.SetField(shown + ch, 0);
                link.SetField(shown + ch, 1);
                const std::string& replaced = link.GetText();
                CElementAutoLock lock(this);
                ReplaceRange(s, m_nCaret - 1, replaced.data(), Len(replaced));
                NotifyTextChange(s, m_nCaret, true);
                NotifyTextChange(s, s + Len(replaced), false);
                SetCaret(s + Len(replaced));
                typed = rangeReplaced = true;
            }
        }
    }
    if (!typed) {
        InsertChar(ch);
        if (ch == '\r')
            OnLineEndTyped(m_nCaret - 1, keys);
        else if (theSourceCodeEdit && (ch == '/' || ch == ';' || ch == '{' || ch == '}'))
            OnSourceCharTyped(ch);
        // The blank is already in the text here, and at least three bytes must precede it. The
        // word reaches back to the nearest byte at or below 0x20.
        if (ch == ' ' && !theSourceCodeEdit && theDocEditSettings.autoHyperlinking && m_nCaret >= 4) {
            const int32_t blank = m_nCaret - 1;
            int32_t start = blank;
            while (start > 0 && static_cast<unsigned char>(t[static_cast<size_t>(start - 1)]) > 0x20)
                --start;
            int32_t length = 0;
            bool isMail = false;
            const std::string_view word = t.View(static_cast<size_t>(start), static_cast<size_t>(blank - start));
            if (start < blank && DetectAddressAt(word.data(), word.data() + word.size(), length, isMail) && length > 0) {
                // The address is copied out because word is a view into the text that the
                // replacement changes. It may be shorter than the word: a trailing comma, for
                // example, stays outside the link.
                const std::string address = t.substr(static_cast<size_t>(start), static_cast<size_t>(length));
                CCommentCmd link(isMail ? CK_RECIPIENT : CK_HYPERLINK);
                link.SetField(address, 0);
                link.SetField(address, 1);
                const std::string& cmd = link.GetText();
                CElementAutoLock lock(this);
                ReplaceRange(start, start + length - 1, cmd.data(), Len(cmd));
                NotifyTextChange(start, start + length, true);
                NotifyTextChange(start, start + Len(cmd), false);
                // Keeps the caret behind the blank. Example: with caret 10, an address of 9 bytes
                // and a command of 30, it goes to 31.
                SetCaret(m_nCaret + Len(cmd) - length);
                rangeReplaced = true;
            }
        }
    }
    EndTypingStep(true);
    // InsertChar and TypeOverwrite mark the note themselves: one change notice a keystroke.
    if (rangeReplaced)
        SetChanged(true, true);
    m_bTakeCaretColumn = true;
    return true;
}

// Types first and checks afterwards, because the character may also replace a selection or
// overwrite another one. A rejected result restores text, anchor and caret from the copies taken
// before.
bool CDocData::TypeNumericChar(char ch, const CDocKeyState& keys)
{
    const std::string kept = m_strText;
    const int32_t caret = m_nCaret, anchor = m_nAnchor;
    BeginUndoStep(std::string(), false);
    if (!TypeChar(ch, keys)) {
        EndTypingStep(false);
        return false;
    }
    std::string shown = m_strText;
    if (!shown.empty() && shown.back() == kEndMarker)
        shown.pop_back();
    StripCommandRuns(shown);
    bool accepted = false;
    // In a cell editor a text that starts with '=' is accepted whatever follows, provided there is
    // no second '='.
    if ((m_dwFlags & DOCF_CELL_EDITOR) && !shown.empty() && shown[0] == '=' &&
        std::count(shown.begin(), shown.end(), '=') == 1) {
        accepted = true;
    } else {
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        accepted = IsNumberText(shown.c_str(), 16, 16);
    }
    if (accepted)
        return EndTypingStep(true);
    {
        CElementAutoLock lock(this);
        // The text is assigned directly, not through an editing call, so the view has to be told
        // that everything changed. Closing the outer step with false then discards what the typing
        // had recorded in it.
        m_strText = kept;
        m_nAnchor = anchor;
        SetCaret(caret);
    }
    NotifyTextChange(0, Len(m_strText), false);
    EndTypingStep(false);
    return false;
}
