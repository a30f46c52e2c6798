// Stamps, links made from addresses, and the cards of the previous format.

#include "document/DocStamps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "document/DocEdit.h"
#include "document/DocSettings.h"
#include "document/DocSourceCode.h"
#include "document/DocTextUtil.h"
#include "document/DocUndo.h"
#include "document/DocViewIface.h"
#include "elements/ElemOptions.h"
#include "elements/ElemTypes.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilFiles.h"
#include "foundation/UtilText.h"
#include "platform/AsciiText.h"

using DocText::CmdLen;
using DocText::IsCmd;
using DocText::Len;

namespace {

// Characters that end the name part of a mail address.
bool EndsAddressName(unsigned char c)
{
    // The length of 20 takes in the nineteen listed characters and the literal's closing zero, so
    // the number has to follow any change to the list.
    static constexpr const char* kStops = ",\n\r\t /\\#?%;'\"<>[]()";
    // Control characters and the blank lie below 0x21, and bytes above 0x7F are not ASCII. '@' is
    // no stop here, so the caller tests for it itself.
    return c < 0x21 || c > 0x7F || std::char_traits<char>::find(kStops, 20, static_cast<char>(c)) != nullptr;
}

} // namespace

// ---- stamps ---------------------------------------------------------------------------------------

StampKind StampKindFromCommand(int command)
{
    switch (command) {
    case 713: return STAMP_DATE;
    case 714: return STAMP_TIME;
    case 715: return STAMP_COUNT;
    case ID_STAMP_CALL_DURATION: return STAMP_CALL_DURATION;
    // An unknown command asserts and then counts as a date stamp.
    default: ASSERT_FAILED(); return STAMP_DATE;
    }
}

// Each kind sets both text and stepName; a value outside the enum asserts and leaves both as the
// caller passed them. STAMP_COUNT also changes StampCount, so a call made just to look at the text
// uses up a number.
void BuildStampText(StampKind kind, std::string& text, std::string& stepName, std::time_t now)
{
    CDocSettings& s = theDocSettings;
    switch (kind) {
    case STAMP_DATE: {
        CCalDate date(0, 0, 0);
        // With a time of zero the date stays at 0, 0, 0 and FormatDate decides what that shows.
        if (now != 0)
            date.SetFromTime(now);
        text = s.datePrefix + FormatDate(date, s.dateLongFormat != 0) + s.dateSuffix;
        stepName = "date stamp";
        return;
    }
    case STAMP_TIME: {
        std::string time = FormatTimeOfDay(now);
        if (s.showSeconds) {
            struct tm local {};
            // localtime_r fills the local struct, not the C library's shared buffer.
            localtime_r(&now, &local);
            char seconds[8];
            std::snprintf(seconds, sizeof seconds, ":%02d", local.tm_sec);
            // Before the AM/PM designator when the picture has one, else at the end.
            size_t marker = time.find('m');
            if (marker == std::string::npos)
                marker = time.find('M');
            // The seconds go in front of the letter before the m: in "1:05pm" the m is at 5, so
            // ":09" is inserted at 4 and gives "1:05:09pm". The test for 0 keeps marker - 1 from
            // wrapping round.
            if (marker != std::string::npos && marker > 0)
                time.insert(marker - 1, seconds);
            else
                time += seconds;
        }
        text = s.timePrefix + time + s.timeSuffix;
        stepName = "time stamp";
        return;
    }
    case STAMP_COUNT:
        // The text takes the counter before it is raised: with StampCount at 7 the stamp shows 7
        // and the next one gets 8.
        text = s.countPrefix + std::to_string(StampCount) + s.countSuffix;
        ++StampCount;
        stepName = "count stamp";
        return;
    case STAMP_CALL_DURATION: {
        // The whole duration with its hours: a call of 75 minutes shows 1:15:00.
        const long total = theCallTimerStart != 0 && now > theCallTimerStart ? static_cast<long>(now - theCallTimerStart) : 0;
        char duration[32];
        // Under an hour the hours are left out: 125 seconds give 2:05. From 3600 on the minutes
        // are taken modulo 60, so 4500 seconds are 75 minutes and show as 15 after the hour.
        if (total >= 3600)
            std::snprintf(duration, sizeof duration, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
        else
            std::snprintf(duration, sizeof duration, "%ld:%02ld", total / 60, total % 60);
        text = s.durationPrefix + duration + s.durationSuffix;
        stepName = "Call duration stamp";
        return;
    }
    }
    ASSERT_FAILED();
}

// Call duration stamps count from this moment; while theCallTimerStart is zero they show 0:00.
void ResetCallTimer() { theCallTimerStart = std::time(nullptr); }

// The pointers lead into s itself, so writing through them changes those settings, and they last
// no longer than s does. One table for all kinds lets CopyStampTexts run over them in a loop. An
// unknown kind asserts and gives three nulls.
CStampTexts StampTextsOf(CDocSettings& s, int kind)
{
    switch (kind) {
    case STAMP_DATE: return {&s.dateMarker, &s.datePrefix, &s.dateSuffix};
    case STAMP_TIME: return {&s.timeMarker, &s.timePrefix, &s.timeSuffix};
    case STAMP_COUNT: return {&s.countMarker, &s.countPrefix, &s.countSuffix};
    case STAMP_CALL_DURATION: return {nullptr, &s.durationPrefix, &s.durationSuffix};
    case STAMP_TEMPLATE_ADDRESS: return {&s.addressMarker, nullptr, nullptr};
    case STAMP_TEMPLATE_CARET: return {&s.caretMarker, nullptr, nullptr};
    default: ASSERT_FAILED(); return {nullptr, nullptr, nullptr};
    }
}

void CopyStampTexts(const CDocSettings& from, CDocSettings& to, bool escape)
{
    // EscapeTabsAndReturns works in place, so it gets a copy and from keeps its texts. The copy
    // also lets from and to be the same object.
    CDocSettings source = from;
    for (int kind = 0; kind < kStampOptionKinds; ++kind) {
        const CStampTexts in = StampTextsOf(source, kind);
        const CStampTexts out = StampTextsOf(to, kind);
        // in and out are asked for the same kind, so a text that is null on one side is null on
        // the other and testing the source is enough.
        for (auto [text, target] : {std::pair{in.marker, out.marker}, {in.prefix, out.prefix}, {in.suffix, out.suffix}})
            if (text) {
                EscapeTabsAndReturns(*text, escape);
                *target = *text;
            }
    }
    to.dateLongFormat = from.dateLongFormat;
    to.showSeconds = from.showSeconds;
}

void ShareStampMarkers()
{
    // The current options are read, changed in three places and set again, so the other options
    // keep their values.
    ElementOptions options = GetElementOptions();
    options.stampDateMarker = theDocSettings.dateMarker;
    options.stampTimeMarker = theDocSettings.timeMarker;
    options.stampCountMarker = theDocSettings.countMarker;
    SetElementOptions(options);
}

void CDocData::InsertStamp(int kind)
{
    LogUserAction("Process Stamps");
    IDocEditHost& host = DocumentHost().editor.Get();
    // The stamp needs this document to be the one in edit mode, a source that can be written and a
    // caret outside encrypted text.
    if (GetDocumentInEditMode() != this || GetReadOnlySource() || IsInEncryptedText(m_nCaret)) {
        host.Beep();
        return;
    }
    std::string text, step;
    // Built after the refusals above, so a beep does not use up a count. It also has to come
    // before BeginUndoStep, which takes the step name from it.
    BuildStampText(static_cast<StampKind>(kind), text, step);
    BeginUndoStep(step, false);
    // In overwrite mode the stamp goes in as typed text does there; otherwise it takes the place
    // of the selection.
    if (theOverwriteMode)
        TypeOverwriteText(text);
    else
        ReplaceSelection(text);
    EndTypingStep(true);
    SetChanged(true, true);
}

// ---- links ----------------------------------------------------------------------------------------

char LinkKindOfAddress(const std::string& address, char currentKind)
{
    // The name is looked for behind an optional "mailto:", whose length is 7.
    size_t p = StartsWithNoCase(address, "mailto:") ? 7 : 0;
    const size_t nameStart = p;
    while (p < address.size() && !EndsAddressName(static_cast<unsigned char>(address[p])) && address[p] != '@')
        ++p;
    // The name must hold at least one character, so "@host" alone is no mail address.
    if (p < address.size() && address[p] == '@' && p > nameStart) {
        int32_t host = 0;
        const char* begin = address.data() + p + 1;
        if (FindAddressHost(begin, address.data() + address.size(), host, false) && host > 0)
            return CK_RECIPIENT;
    }
    // The kind is raised to a recipient but not lowered again: a recipient whose new address is no
    // mail address stays a recipient, since callers pass the present kind.
    return currentKind;
}

// Gives the empty string for a command that is invalid or is not a recipient link. The address is
// field 1; field 0 is the label.
std::string CDocData::GetRecipientAddress(const std::string& command)
{
    CCommentCmd link(command);
    if (!link.IsValid() || link.GetKind() != CK_RECIPIENT)
        return {};
    std::string address = link.GetField(1);
    // The size must exceed 7, so a bare "mailto:" is returned as it stands, not as an empty
    // address.
    if (address.size() > 7 && StartsWithNoCase(address, "mailto:"))
        address.erase(0, 7);
    return address;
}

void CDocData::ConvertUrlsToLinks(bool force)
{
    // Without force both the setting and DOCF_LINKS_DUE are needed. The flag is cleared at the
    // end, so later unforced calls return here until it is set again.
    if (!force && (!theDocEditSettings.autoHyperlinking || !(m_dwFlags & DOCF_LINKS_DUE)))
        return;
    // Source code keeps its addresses as plain text, even with force.
    if (IsSourceCodeDocument(this))
        return;
    // The scan reads m_strText directly, so the body has to be loaded first.
    EnsureBodyLoaded();
    {
        CElementAutoLock lock(this);
        BeginUndoStep("hypertext conversion", false);
        const CGapText& t = m_strText;
        // The last character, the end marker, is left out. The length is asked again each round
        // because every link made changes it.
        for (int32_t pos = 0; pos < Len(t) - 1;) {
            // Commands are passed whole, so an address inside an existing link is not turned into
            // a link a second time.
            if (t[static_cast<size_t>(pos)] == kCmdStart) {
                const size_t end = t.find(kCmdEnd, static_cast<size_t>(pos));
                if (end == std::string::npos)
                    break; // an unterminated command ends the scan
                pos = static_cast<int32_t>(end) + 1;
                continue;
            }
            // An address starts a word.
            const bool wordStart = pos == 0 || static_cast<unsigned char>(t[static_cast<size_t>(pos - 1)]) <= 0x20 ||
                                   t[static_cast<size_t>(pos - 1)] == kCmdEnd;
            int32_t length = 0;
            bool isMail = false;
            // The pointer is taken anew each round because a replacement may move the text.
            const char* begin = t.data() + pos;
            if (wordStart && DetectAddressAt(begin, t.data() + t.size() - 1, length, isMail) && length > 0) {
                const std::string address = t.substr(static_cast<size_t>(pos), static_cast<size_t>(length));
                CCommentCmd link(isMail ? CK_RECIPIENT : CK_HYPERLINK);
                // Label and address start out equal, so the reader sees the same text as before
                // the conversion.
                link.SetField(address, 0);
                link.SetField(address, 1);
                // The scan goes on from the position that the replacement returns, not from the
                // old length, as the command is longer than the address.
                pos = ReplaceRangeWithText(pos, pos + length - 1, link.GetText());
                continue;
            }
            ++pos;
        }
        EndTypingStep(true);
    }
    m_dwFlags &= ~DOCF_LINKS_DUE;
}

// Works on the command's text alone and leaves the document to the caller. command changes just
// when the answer is true, and true does not mean that anything differs: EditLinkAt compares for
// itself.
bool CDocData::EditLinkDialog(std::string& command)
{
    CCommentCmd link(command);
    if (!link.IsValid() || (link.GetKind() != CK_HYPERLINK && link.GetKind() != CK_RECIPIENT))
        return false;
    std::string label = link.GetField(0), address = link.GetField(1);
    const char* title = link.GetKind() == CK_RECIPIENT ? "Recipient:" : "Link:";
    if (!DocumentHost().editor.Get().AskForLink(this, title, label, address))
        return false;
    // The kind follows the address entered, so a hyperlink that is given a mail address becomes a
    // recipient.
    const char kind = LinkKindOfAddress(address, link.GetKind());
    if (kind != link.GetKind())
        link.SetKind(kind);
    link.SetField(label, 0);
    link.SetField(address, 1);
    command = link.GetText();
    return true;
}

bool CDocData::EditLinkAt(const std::string& command, int32_t pos)
{
    const std::string& t = GetTextRef();
    const int32_t n = Len(command);
    // The command must stand at pos byte for byte, since its length decides which part of the text
    // is replaced.
    const bool there = IsCmd(t, pos, 'C') && pos + n <= Len(t) && t.compare(static_cast<size_t>(pos), static_cast<size_t>(n), command) == 0;
    ASSERT(there);
    if (!there || GetReadOnlySource())
        return false;
    std::string edited = command;
    // A cancelled dialog or an unchanged command ends here, before the document is touched or
    // marked as changed.
    if (!EditLinkDialog(edited) || edited == command)
        return false;
    if (CCommentCmd(command).GetKind() == CK_RECIPIENT) {
        CCommentCmd link(edited);
        link.SetField("", 2); // the entry identifier belongs to the old address
        edited = link.GetText();
    }
    {
        CElementAutoLock lock(this);
        // ReplaceRange takes the last position inclusively, hence n - 1.
        ReplaceRange(pos, pos + n - 1, edited.data(), Len(edited));
        SetCaret(pos + Len(edited));
        SetChanged(true, true);
    }
    // With the caret behind the new command and the anchor before it, the link is left selected.
    m_nAnchor = pos;
    // The first notice reports the old command's length, the second the new one's; the two can
    // differ.
    NotifyTextChange(pos, pos + n, true);
    NotifyTextChange(pos, pos + Len(edited), false);
    return true;
}

bool CDocData::ConvertSelectionToLink(int32_t first, int32_t last)
{
    // Remembers which end the caret was on before the text changes, so that the new selection runs
    // the same way. A negative anchor counts as the caret being first.
    const bool caretAtFirst = m_nCaret <= m_nAnchor || m_nAnchor < 0;
    // Negative arguments stand for the selection. last is inclusive, while GetSelectionEnd is one
    // past it.
    if (first < 0)
        first = GetSelectionStart();
    if (last < 0)
        last = GetSelectionEnd() - 1;
    const std::string& t = GetTextRef();
    // The end marker at Len(t) - 1 must stay outside the range, because the range is replaced as a
    // whole.
    if (first < 0 || last < first || last >= Len(t) - 1 || GetReadOnlySource())
        return false;
    // label gathers the visible text; kept gathers commands other than 'C', such as fonts, which
    // cannot stand inside the link command and go in front of it.
    std::string label, kept;
    int32_t end = first;
    for (int32_t p = first; p <= last;) {
        const char c = t[static_cast<size_t>(p)];
        if (c == kCmdStart) {
            const int32_t len = CmdLen(t, p);
            if (IsCmd(t, p, 'C')) {
                CCommentCmd cmd(t.substr(static_cast<size_t>(p), static_cast<size_t>(len)));
                // A link inside the range gives its label, so the new link takes its place and
                // does not enclose it.
                if (cmd.GetKind() == CK_HYPERLINK || cmd.GetKind() == CK_RECIPIENT)
                    label += cmd.GetField(0);
            } else {
                kept += t.substr(static_cast<size_t>(p), static_cast<size_t>(len));
            }
            p += len;
            end = p;
            continue;
        }
        // A link stays within one line, so gathering stops at the first line end.
        if (c == '\r' || c == '\n' || c == kEndMarker)
            break;
        label += c;
        end = ++p;
    }
    // Takes the range back to what was gathered: with first at 10 and a return at 15, end is 15
    // and last becomes 14.
    last = std::min(last, end - 1);
    if (last - first + 1 < 2 || label.empty())
        return false;
    CCommentCmd link(CK_HYPERLINK);
    // The label also serves as the first proposal for the address, and the user can change both in
    // the dialog.
    link.SetField(label, 0);
    link.SetField(label, 1);
    std::string command = link.GetText();
    // Cancelling leaves text and selection as they were, since nothing has been replaced yet.
    if (!EditLinkDialog(command))
        return false;
    const std::string replacement = kept + command;
    {
        CElementAutoLock lock(this);
        ReplaceRange(first, last, replacement.data(), Len(replacement));
    }
    RedrawView();
    const int32_t newEnd = first + Len(replacement);
    if (caretAtFirst) {
        m_nAnchor = newEnd;
        SetCaret(first);
    } else {
        m_nAnchor = first;
        SetCaret(newEnd);
    }
    RedrawRange(first, newEnd);
    SetChanged(true, true);
    return true;
}

bool CDocData::DetectWebAddress()
{
    if (!HasSelection())
        return CElementData::DetectWebAddress();
    const int32_t first = GetSelectionStart();
    const int32_t n = GetSelectionEnd() - first;
    const std::string& t = GetTextRef();
    // When the selection is exactly one link command, the browser gets its address and not its
    // label. Anything but a hyperlink goes on as text.
    if (IsCmd(t, first, 'C') && CmdLen(t, first) == n) {
        CCommentCmd link(t.substr(static_cast<size_t>(first), static_cast<size_t>(n)));
        if (link.GetKind() == CK_HYPERLINK)
            return StartBrowser(link.GetField(1), false);
    }
    std::string text = t.substr(static_cast<size_t>(first), static_cast<size_t>(n));
    // text is a copy, so stripping leaves the document alone.
    StripFormatting(text);
    std::string address;
    for (char c : text) {
        // The browser call gets full line ends: "a\rb" becomes "a\r\nb".
        if (c == '\r')
            address += "\r\n";
        else
            address += c;
    }
    return StartBrowser(address, false);
}

// ---- cards of the previous format -------------------------------------------------------------------

bool CDocData::ImportOldCard(const std::string& card, const std::string& sourcePath, int cardNumber, int width,
                             int height)
{
    (void)sourcePath, (void)cardNumber; // old ticklers come with the calendars
    // Passes leading commands and white space, so that the heading is looked for where the visible
    // text begins. An unterminated command stops the search at its first byte.
    size_t i = 0;
    while (i < card.size()) {
        if (card[i] == kCmdStart) {
            const size_t end = card.find(kCmdEnd, i);
            if (end == std::string::npos)
                break;
            i = end + 1;
        } else if (std::isspace(static_cast<unsigned char>(card[i]))) {
            ++i;
        } else {
            break;
        }
    }
    // Twelve characters hold the longest tag, "[STACKNAMES]". A card with no more than that left
    // is searched whole, so offsets in window then count from the card's start and not from i.
    std::string window = card.size() - i > 12 ? card.substr(i, 12) : card;
    for (char& c : window)
        c = UpperAscii(c);
    // Lists are refused before any member is changed, so the document is as it was when the answer
    // is false.
    for (const char* list : {"[FORMMENU]", "[STACKNAMES]", "[LINKNAMES]", "[POINTERS]"})
        if (window.find(list) != std::string::npos)
            return false;

    std::string body = card;
    const size_t form = window.find("[FORM:");
    if (form != std::string::npos) {
        // The 6 is the length of "[FORM:". For "[FORM:Bill]" and a return, nameStart is 6 and the
        // bracket is at 10, so the caption is "Bill" and the body starts at 12.
        const size_t nameStart = (card.size() - i > 12 ? i : 0) + form + 6;
        const size_t close = card.find(']');
        const size_t cr = card.find('\r');
        size_t nameEnd = close != std::string::npos ? close : cr != std::string::npos ? cr : card.size();
        // nameEnd must not lie before nameStart, or the length passed to substr would wrap round;
        // the limits to card.size() keep substr from throwing.
        nameEnd = std::max(nameEnd, std::min(nameStart, card.size()));
        SetCaption(card.substr(std::min(nameStart, card.size()), nameEnd - std::min(nameStart, card.size())));
        SetTemplate(true);
        m_dwFlags |= DOCF_TEXT_FORMS;
        if (cr != std::string::npos)
            body = card.substr(cr + 1);
        else if (close == std::string::npos)
            body.clear();
    }

    m_dwLayoutFlags &= ~LayoutFlag::Maximized;
    // The frame is a tenth wider and twice as high as the card: a width of 300 gives 330.
    SetRectRaw(CRect(0, 0, width + width / 10, 2 * height));

    std::string text;
    text.reserve(body.size() + 1);
    // The end marker may stand just once, as the last character, so one found earlier becomes a
    // blank. Line feeds become returns, the document's line end.
    for (size_t k = 0; k < body.size(); ++k) {
        const char c = body[k];
        if (c == '\n')
            text += '\r';
        else if (c == kEndMarker && k + 1 < body.size())
            text += ' ';
        else
            text += c;
    }
    // An empty body still gets its end marker, so the text has at least one character.
    if (text.empty() || text.back() != kEndMarker)
        text += kEndMarker;
    m_strText = std::move(text);
    ResetText(false);
    return true;
}
