/*
 * Turns the e-mail the user is on into a new one: an answer to its sender, an answer to all, an
 * answer from a form, or a forward. ReplyToEMail and ForwardEMail drive the work: they find the
 * active e-mail, build subject and quotation in temporary fields, and hand these to
 * CreateEMailMessage as one request. The quotation has a plain path with in-text commands and an
 * HTML path; the kind of the quoted "Message" field and the settings choose between them. In an
 * answer, the answered e-mail gives recipients, names and thread headers, while the quoted one,
 * which may be an attached e-mail, gives the text. The source e-mail's state changes only once the
 * new e-mail exists.
 */
#include "email/Replies.h"

#include <memory>
#include <vector>

#include "app/AppSettings.h"
#include "document/DocAttachments.h"
#include "document/DocData.h"
#include "document/FormReplies.h"
#include "email/EMailBodyParts.h"
#include "email/EMailData.h"
#include "email/MailCompose.h"
#include "email/MailText.h"
#include "email/NewEMail.h"
#include "email/Recipients.h"
#include "foundation/AppUtil.h"
#include "foundation/HtmlTidy.h"
#include "foundation/Messages.h"
#include "foundation/UtilText.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailAccount.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"
#include "views/ItemCreation.h"

namespace {

// The literals are split because F is a hex digit: written in one piece, "\x01F" would be the
// single character 0x1F.
constexpr const char* kBoldFont = "\x01" "F---B:-" "\x02";
constexpr const char* kDefaultFont = "\x01" "F---:-" "\x02";

// A text shorter than the head gives false, so callers may pass a subject or a template's
// remainder of any length.
bool StartsNoCase(const std::string& text, const char* head)
{
    const size_t length = std::string(head).size();
    return text.size() >= length && EqualsNoCaseAscii(text.substr(0, length), head);
}

// A missing field and a field that is not a document both give an empty text, so a caller that
// must tell "absent" from "empty" asks FindEMailField first.
std::string FieldText(CEMailData& email, const char* caption, uint32_t form)
{
    CElementData* field = FindEMailField(email, caption);
    CDocData* document = field ? field->AsDocument() : nullptr;
    return document ? document->GetText(form, -1) : std::string();
}

// A line field's text for another rich text: its display form, or its runs in the code pages of
// other scripts as they stand (the display form would read their bytes in the system code page).
std::string LineFieldText(CEMailData& email, const char* caption)
{
    CElementData* field = FindEMailField(email, caption);
    CDocData* document = field ? field->AsDocument() : nullptr;
    if (!document)
        return {};
    std::string raw = document->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1);
    return HoldsCodePageRuns(raw) ? raw : document->GetText(TF_WHOLE | TF_DISPLAY, -1);
}

constexpr uint32_t kRecipientForm = TF_WHOLE | TF_DISPLAY | TF_TARGETS;
// QuoteOriginalText compares its form with this value to choose LineFieldText over FieldText, so
// it must stay different from kRecipientForm.
constexpr uint32_t kLineForm = TF_WHOLE | TF_DISPLAY;
// The raw form keeps the in-text commands. TrimBlankLines and QuoteOriginalText search for them,
// and text written back with SetText would otherwise lose them.
constexpr uint32_t kBodyForm = TF_WHOLE | TF_RAW | TF_NO_END;

// An attachment marker takes five characters, of which only the first two are tested. The length
// test comes first, so callers may cut out five characters and step over them without a further
// check.
bool IsMarkerAt(const std::string& text, size_t at)
{
    return at + 5 <= text.size() && text[at] == '\x01' && text[at + 1] == 'A';
}

// Escaping comes before the breaks are added, otherwise the <br> tags would be escaped too. A
// "\r\n" pair gives one <br>, since the line feed is dropped.
std::string HtmlOfText(const std::string& text)
{
    std::string out;
    for (char c : EscapeHtmlText(text))
        out += c == '\r' ? std::string("<br>") : c == '\n' ? std::string() : std::string(1, c);
    return out;
}

// Null when there is no "Message" field or it is not HTML. The type code is tested before the
// cast, and callers use the null as the sign to take the plain path.
CHTMLField* HtmlMessage(CEMailData& email)
{
    CElementData* message = FindEMailField(email, "Message");
    return message && message->GetTypeCode() == ET_HTML_FIELD ? static_cast<CHTMLField*>(message) : nullptr;
}

CDocData* TextMessage(CEMailData& email)
{
    CElementData* message = FindEMailField(email, "Message");
    return message ? message->AsDocument() : nullptr;
}

// A field the e-mail lacks gets no line, but one that is present and empty keeps its label. "To",
// "Cc" and "Bcc" are labelled with the field's own caption, which may differ in case from the name
// searched for.
std::string BuildHtmlHeaderBlock(CEMailData& quoted)
{
    std::string block = "\n\n<P " + GetDefaultFieldFontStyle() + "><br>________________________________________<br>";
    auto line = [&](const char* caption, const char* label, uint32_t form) {
        if (FindEMailField(quoted, caption))
            block += std::string("\n<br><b>") + label + ":</b>&nbsp;&nbsp;" + HtmlOfText(FieldText(quoted, caption, form));
    };
    line("From", "From", kRecipientForm);
    line("Sent", "Sent", kLineForm);
    for (const char* caption : {"To", "Cc", "Bcc"})
        if (CElementData* field = FindEMailField(quoted, caption))
            block += "\n<br><b>" + EscapeHtmlText(field->GetCaption()) + ":</b>&nbsp;&nbsp;" +
                     HtmlOfText(FieldText(quoted, caption, kRecipientForm));
    line("Subject", "Subject", kLineForm);
    line("Time", "Time", kLineForm);
    return block + "\n</P>\n";
}

// The search restarts at the beginning after each removal, so an occurrence formed by joining the
// two sides goes as well. The searched text must not be empty: it would be found at 0 forever.
void RemoveAll(std::string& text, const std::string& what)
{
    for (size_t at; (at = text.find(what)) != std::string::npos;)
        text.erase(at, what.size());
}

std::string ReplaceLineFeeds(const std::string& text, const char* with)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string(with) : std::string(1, c);
    return out;
}

// The search starts at the e-mail's parent. The result feeds the profile and greeting choices.
CElementData* AnsweredDelivery(CEMailData& answered) { return FindEnclosingDelivery(answered.GetParent()); }

// The answered e-mail is read now; its unread mark goes.
void MarkAnswered(CEMailData& answered)
{
    answered.MarkRead();
    answered.SetTodo(false);
}

// With the default account setting on, the text is empty. Otherwise it lists the addresses the
// e-mail was sent to, from which FindAccountByText picks the account whose greeting is used.
std::string AccountTextFor(CEMailData& answered)
{
    return theAppSettings.useDefAccountForNewMessages ? std::string() : GetRecipientAddresses(&answered);
}

// Style 1 quotes below a header block. Style 3 does too, and in HTML also indents. Style 4 has no
// header: plain lines get "> ", HTML gets an indented block with a blue border. Style 2 quotes
// nothing, and ReplyToEMail attaches a copy instead. Other values quote nothing.
int ReplyStyleSetting() { return theAppSettings.replyStyle; }

// The forwarded e-mail's attachment items as file attachments of the forward's body, their
// markers at the end of text; true when it holds attachment items and each was carried (the
// copied items may then go; otherwise they stay, so that no file is lost).
bool AttachForwardedFiles(CEMailData& forwarded, CDocData& document, std::string& text)
{
    bool any = false, all = true;
    IComposeItems& items = ComposeHost().items.Get();
    for (int i = 0; i < forwarded.GetChildCount(4); ++i) {
        CElementData* child = forwarded.GetChild(i, 4);
        if (!child || child->GetTypeCode() != ET_ATTACHMENT)
            continue;
        any = true;
        CComposedFile file;
        IDocAttachmentList* list = items.GetAttachmentItemFile(*child, file) ? document.EnsureAttachments() : nullptr;
        const int number = list ? list->AddVirtualFile(file.name, file.Bytes(), false) : 0;
        // Zero stands for an item without a file, a target without an attachment list, or a failed
        // add. The upper limit matches the five-character marker: beside 0x01, "A" and the closing
        // 0x02 there is room for two digits.
        if (number > 0 && number <= 99) {
            text += FormatAttachmentCommand(number);
        } else {
            all = false;
            TraceOut("Forward: attachment %s not carried\n", child->GetCaption().c_str());
        }
    }
    // One failure among three items gives false although two markers are already in the text; the
    // copied items then stay for all three. Without attachment items the answer is false as well.
    return any && all;
}

// The message ids of a header value in order ("<...>" each); text between them is dropped.
std::vector<std::string> MessageIds(const std::string& value)
{
    // The walk goes on after each ">", and a "<" that is never closed ends it. "<a@b> (x) <c@d>"
    // gives "<a@b>" and "<c@d>"; "<a b@c>" is dropped for its blank and "<abc>" for its missing
    // "@".
    std::vector<std::string> ids;
    for (size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at + 1)) {
        const size_t end = value.find('>', at);
        if (end == std::string::npos)
            break;
        const std::string id = value.substr(at, end - at + 1);
        // An id holds no blank and no second "<".
        if (id.find_first_of(" <", 1) == std::string::npos && id.find('@') != std::string::npos)
            ids.push_back(id);
        at = end;
    }
    return ids;
}

} // namespace

// Gives the "In-Reply-To" and "References" lines that tie the answer to its thread, each ended by
// "\r\n". Without a usable "Message-ID" in the answered e-mail the result is empty, as there is
// nothing to refer to.
std::string ReplyThreadHeaders(const CEMailData& answered)
{
    const std::vector<std::string> own = MessageIds(RawHeaderField(answered.GetRawHeader(), "Message-ID"));
    if (own.empty())
        return {};
    std::vector<std::string> references = MessageIds(RawHeaderField(answered.GetRawHeader(), "References"));
    if (references.empty()) {
        // The parent's id stands in for missing references only when it is the sole one; with
        // several ids it is not clear which thread is meant.
        const std::vector<std::string> parent = MessageIds(RawHeaderField(answered.GetRawHeader(), "In-Reply-To"));
        if (parent.size() == 1)
            references = parent;
    }
    // The answered e-mail's own id goes last, so the list runs from the oldest message to the
    // newest and the shortening below cannot drop it.
    references.push_back(own.front());
    // A long thread keeps its first message and the newest ones.
    constexpr size_t kMaxReferences = 20;
    // With 25 ids the entries 1 to 5 go: the first id and the newest 19 remain, 20 in all.
    if (references.size() > kMaxReferences)
        references.erase(references.begin() + 1, references.end() - (kMaxReferences - 1));
    std::string lines = "In-Reply-To: " + own.front() + "\r\nReferences:";
    // Each id stands on a line of its own that begins with a blank, which mail headers read as a
    // continuation of "References". Without the blank the id would start a new header line.
    for (const std::string& id : references)
        lines += "\r\n " + id;
    return lines + "\r\n";
}

// One instance shared by all callers, built at the first call.
CRepliesHost& RepliesHost()
{
    static CRepliesHost host;
    return host;
}

// Captions are compared without regard to case and the first match wins. Null is an ordinary
// result that callers test for, since an e-mail need not have every field.
CElementData* FindEMailField(CEMailData& email, const char* caption)
{
    for (int i = 0; i < email.GetChildCount(4); ++i)
        if (CElementData* child = email.GetChild(i, 4); child && EqualsNoCaseAscii(child->GetCaption(), caption))
            return child;
    return nullptr;
}

// The user may be on the e-mail itself or on one of its direct children, such as a field. Deeper
// elements give null, because only one parent is tried.
CEMailData* GetActiveEMail()
{
    CElementData* active = CElementData::CurrentElement;
    if (!active)
        return nullptr;
    if (CEMailData* email = active->AsEMail())
        return email;
    CCollectionData* parent = active->GetParent();
    return parent ? parent->AsEMail() : nullptr;
}

// A subject that already begins with "Re:" stays as it is, so answers do not pile up prefixes.
// With dropForward "Fwd:  Plan" becomes "Re: Plan"; for "Fwd:" alone the search finds no further
// character, and the minimum then clears the whole text.
std::string MakeReplySubject(const std::string& subject, bool dropForward)
{
    if (StartsNoCase(subject, "Re:"))
        return subject;
    std::string rest = subject;
    if (dropForward && StartsNoCase(rest, "Fwd:"))
        rest.erase(0, std::min(rest.find_first_not_of(' ', 4), rest.size()));
    return "Re: " + rest;
}

// At most one leading "Re:" is replaced: "Re: Plan" gives "Fwd: Plan", "Re: Re: Plan" gives "Fwd:
// Re: Plan". An empty subject becomes "Fwd" without a colon.
std::string MakeForwardSubject(const std::string& subject)
{
    if (subject.empty())
        return "Fwd";
    if (StartsNoCase(subject, "Fwd:"))
        return subject;
    std::string rest = subject;
    if (StartsNoCase(rest, "Re:"))
        rest.erase(0, std::min(rest.find_first_not_of(' ', 3), rest.size()));
    return "Fwd: " + rest;
}

// An answer to all puts "From" and "To" together into to and keeps "Cc" apart. An answer to the
// sender prefers "Reply To" and falls back to "From". On false, error holds the text for the user;
// on true it is left untouched.
bool BuildReplyRecipients(CEMailData& answered, bool replyAll, std::string& to, std::string& cc, std::string& error)
{
    auto text = [&](const char* caption) {
        CElementData* field = FindEMailField(answered, caption);
        return field ? GetFieldText(field) : std::string();
    };
    to.clear(), cc.clear();
    if (replyAll) {
        to = text("From");
        CElementData* toField = FindEMailField(answered, "To");
        const std::string toText = toField && toField->AsDocument() ? GetFieldText(toField) : std::string();
        if (!toText.empty())
            to = to.empty() ? toText : to + "; " + toText;
        cc = text("Cc");
        // Removes repeated entries and the default account's address, so that the user does not
        // write to himself. This may empty to; the answer still goes ahead as long as cc has an
        // entry.
        NormalizeRecipientList(to, true);
        NormalizeRecipientList(cc, true);
        if (to.empty() && cc.empty()) {
            error = "\"From\", \"To\" and \"Cc\" fields are empty or not found.\n\nWithout these fields, a reply is "
                    "not possible.";
            return false;
        }
        return true;
    }
    to = text("Reply To");
    if (to.empty())
        to = text("From");
    if (to.empty()) {
        error = "\"From\" and \"Reply To\" fields are empty or not found.\n\nWithout these fields, a reply is not "
                "possible.";
        return false;
    }
    return true;
}

// Drops the blank lines before and after the text but keeps the attachment markers in them, as a
// lost marker would leave its file without a place in the text. True only when text was changed.
bool TrimBlankLines(std::string& text)
{
    auto skip = [&](size_t at, std::string& markers) {
        while (at < text.size()) {
            if (IsMarkerAt(text, at)) {
                markers += text.substr(at, 5);
                at += 5;
            } else if (IsBlankOrLineBreak(text[at])) {
                ++at;
            } else {
                break;
            }
        }
        return at;
    };
    std::string headMarkers;
    const size_t content = skip(0, headMarkers);
    // Nothing but blanks and markers: the markers alone remain. A text that already consists of
    // markers only counts as unchanged.
    if (content >= text.size()) {
        if (text.empty() || text == headMarkers)
            return false;
        text = headMarkers;
        return true;
    }
    // Only whole lines go: the first line with text keeps its indentation.
    size_t headEnd = text.find_last_of("\r\n", content);
    // The cut falls at the start of the line that holds the first character of text. For "\r\r
    // Hi" that character is at 4, the last break before it at 1, so headEnd is 2 and "  Hi" keeps
    // its two blanks.
    headEnd = headEnd == std::string::npos ? 0 : headEnd + 1;
    headMarkers.clear();
    skip(0, headMarkers);
    std::string head;
    for (size_t at = 0; at < headEnd;)
        if (IsMarkerAt(text, at))
            head += text.substr(at, 5), at += 5;
        else
            ++at;
    // The end: from the line end after the last character that is not blank.
    size_t last = text.size();
    for (size_t at = headEnd; at < text.size();) {
        if (IsMarkerAt(text, at)) {
            at += 5;
            continue;
        }
        if (!IsBlankOrLineBreak(text[at]))
            last = at;
        ++at;
    }
    // The last line is kept up to its line end, with its trailing blanks. Markers from the dropped
    // lines move directly behind it: "Hi", two breaks and a marker become "Hi" and the marker.
    size_t tailStart = text.find_first_of("\r\n", last);
    if (tailStart == std::string::npos)
        tailStart = text.size();
    std::string tail;
    for (size_t at = tailStart; at < text.size();)
        if (IsMarkerAt(text, at))
            tail += text.substr(at, 5), at += 5;
        else
            ++at;
    std::string result = head + text.substr(headEnd, tailStart - headEnd) + tail;
    if (result == text)
        return false;
    text = std::move(result);
    return true;
}

// The plain quotation of body in the given style, empty for styles that quote nothing. trim has an
// effect in style 4 only.
std::string QuoteOriginalText(CEMailData& quoted, const std::string& body, int style, bool trim)
{
    if (style == 1 || style == 3) {
        std::string block = std::string(kDefaultFont) + "\r\r" + std::string(39, '_');
        auto line = [&](const char* caption, const char* label, uint32_t form, bool onlyWhenSet) {
            if (!FindEMailField(quoted, caption))
                return;
            const std::string text = form == kLineForm ? LineFieldText(quoted, caption) : FieldText(quoted, caption, form);
            // Only "Bcc" is left out when empty; the other lines appear whenever their field
            // exists.
            if (onlyWhenSet && text.empty())
                return;
            block += std::string("\r") + kBoldFont + label + kDefaultFont + "\t" + text;
        };
        line("From", "From:", kRecipientForm, false);
        line("Sent", "Sent:", kLineForm, false);
        line("To", "To:", kRecipientForm, false);
        line("Cc", "CC:", kRecipientForm, false);
        line("Bcc", "BCC:", kRecipientForm, true);
        line("Subject", "Subject:", kLineForm, false);
        line("Time", "Time:", kLineForm, false);
        return block + "\r\r" + body;
    }
    if (style != 4)
        return std::string();
    std::string text = body;
    if (trim)
        TrimBlankLines(text);
    if (text.empty())
        return "\r\r";
    std::string out;
    size_t at = 0;
    // Copies a command that begins with 0x01 and "L" at the current position. It has to stay first
    // in its line, so it is copied ahead of the "> ". One without its closing 0x02 runs to the end
    // of the text.
    auto copyLayout = [&] {
        if (at + 1 < text.size() && text[at] == '\x01' && text[at + 1] == 'L') {
            const size_t end = text.find('\x02', at);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            out.append(text, at, stop - at);
            at = stop;
        }
    };
    copyLayout();
    out += "> ";
    while (at < text.size()) {
        const char c = text[at++];
        out += c;
        if (c != '\r')
            continue;
        copyLayout();
        // Empty lines between others get no mark: "a\r\rb" becomes "> a\r\r> b".
        if (at >= text.size() || text[at] != '\r')
            out += "> ";
    }
    return "\r\r" + out;
}

// The block is indented in either case; noBorder, set for style 3, leaves out only the blue line
// at its left.
std::string BuildReplyLineBlock(const std::string& body, bool noBorder)
{
    return "<DIV " + GetDefaultFieldFontStyle() + "><BR><BR><div id='KV_ReplyLine' style='border:none;" +
           std::string(noBorder ? "" : "border-left:solid blue 1.5pt;") +
           "padding:0cm 0cm 0cm 0.3cm;margin-left:0.5cm'>" + body + "</DIV><BR><BR></DIV>";
}

// Replaces @first, @last, @title and @message in a greeting or closing, case ignored. Inserted
// text is not searched again, so an "@" in a name or in the quoted message stays as it is. An "@"
// before other words is copied.
std::string ApplyHtmlReplyTemplate(const std::string& templateText, CElementData* senderField,
                                   const std::string& quotedHtml)
{
    CSenderNames names;
    GetSenderNameParts(senderField, names, nullptr);
    std::string message = quotedHtml;
    const std::string lower = LowerAscii(quotedHtml);
    // Only what lies between the body tags may go into another page. Positions found in the
    // lower-case copy are used on the original. Without a body tag the whole text is taken, and
    // without a closing one everything after the opening tag.
    if (const size_t body = lower.find("<body"); body != std::string::npos) {
        const size_t open = lower.find('>', body);
        const size_t start = open == std::string::npos ? lower.size() : open + 1;
        const size_t close = lower.find("</body", start);
        message = quotedHtml.substr(start, (close == std::string::npos ? lower.size() : close) - start);
    }
    const struct {
        const char* word;
        const std::string* text;
    } words[] = {{"first", &names.first}, {"last", &names.last}, {"message", &message}, {"title", &names.title}};
    std::string out;
    for (size_t i = 0; i < templateText.size(); ++i) {
        bool found = false;
        // Seven characters are enough to compare the longest word, "message". What follows the
        // word is not looked at, so "@lastly" gives the last name and "ly". After a match i stands
        // on the word's last character and the loop steps past it.
        if (templateText[i] == '@')
            for (const auto& word : words)
                if (StartsNoCase(templateText.substr(i + 1, 7), word.word)) {
                    out += *word.text;
                    i += std::string(word.word).size();
                    found = true;
                    break;
                }
        if (!found)
            out += templateText[i];
    }
    return out;
}

// Replaces the whole HTML of target, so anything added to its body has to come afterwards.
void QuoteOriginalHtml(CEMailData& quoted, CHTMLField& target, int style)
{
    std::string html;
    if (CHTMLField* message = HtmlMessage(quoted)) {
        html = message->GetHtml();
    } else {
        std::string text = FieldText(quoted, "Message", TF_WHOLE | TF_DISPLAY);
        std::string body;
        for (char c : EscapeHtmlText(text))
            body += c == '\r' || c == '\n' ? std::string("<BR>\n") : std::string(1, c);
        html = "<HTML><HEAD></HEAD><BODY>\n" + body + "</BODY>";
    }
    // A full-page height belongs to a page of its own, while here the quoted one becomes part of
    // another. Only these two spellings are removed, and case matters.
    RemoveAll(html, "height=100%");
    RemoveAll(html, "height=\"100%\"");
    if (style == 1 || style == 3 || style == 4) {
        target.SetHtml(html);
        // The header goes in before the body is wrapped, so in style 3 it lies inside the indented
        // block together with the text.
        if (style != 4)
            target.InsertAtBodyStart(BuildHtmlHeaderBlock(quoted));
        if (style != 1)
            target.SetBody(BuildReplyLineBlock(target.GetBody(), style == 3));
        return;
    }
    target.SetHtml("<HTML><HEAD></HEAD><BODY><DIV " + GetDefaultFieldFontStyle() + " ></DIV></BODY></HTML>");
}

// Fills target and returns the NEM_ options for the request. A form answer starts from the form's
// note and puts the quotation at its message placeholder; any other answer wraps the greeting
// around the quotation.
uint32_t BuildPlainReplyBody(int command, CEMailData& answered, CEMailData& quoted, CDocData& target,
                             const std::string& accountText)
{
    CElementData* sender = FindEMailField(answered, "From");
    std::string body;
    bool textBody = false;
    if (CHTMLField* html = HtmlMessage(quoted)) {
        textBody = ConvertHtmlToDocument(html->GetHtml(), body, 1, 0);
    } else if (CDocData* message = TextMessage(quoted)) {
        body = message->GetText(kBodyForm, -1);
        textBody = true;
    }
    uint32_t options = 0;
    int messageAt = -1;
    const bool formReply = command >= kFirstFormReplyCommand && command <= kLastFormReplyCommand;
    if (formReply) {
        if (CDocData* note = FormReplyNoteOf(command)) {
            target.CopyDocAttributes(*note, false);
            target.SetText(note->GetText(kBodyForm, -1), false);
            target.SetCaption("Message");
        }
        // Runs after the note's text is in target, because the placeholders are replaced there. A
        // negative result means that the form has no place for the original message, so the
        // quotation is skipped.
        messageAt = ApplyTemplatePlaceholders(target, sender);
        target.SetCaret(0);
        options |= NEM_COPY_SOURCE;
        if (messageAt < 0)
            return options;
    }
    CDeliveryProfile profile;
    const bool trim = GetDeliveryProfile(AnsweredDelivery(answered), profile) && profile.removeOpeningLines;
    std::string quotation = textBody ? QuoteOriginalText(quoted, body, ReplyStyleSetting(), trim) : std::string();
    if (formReply) {
        std::string text = target.GetText(kBodyForm, -1);
        // Inserting past the end of a string throws, so the position is limited to the text's
        // length.
        text.insert(std::min(size_t(messageAt), text.size()), quotation);
        target.SetText(text, false);
        return options;
    }
    int greetingLength = 0;
    const bool greeted = BuildGreetingText(quotation, sender, greetingLength, AnsweredDelivery(answered), accountText);
    // The conditional applies to the whole "or": a greeting or marked lines is enough for
    // NEM_COPY_SOURCE, and only when both are missing is it NEM_APPEND_SOURCE.
    options |= greeted || theAppSettings.markLinesInReply ? NEM_COPY_SOURCE : NEM_APPEND_SOURCE;
    if (CDocData* message = TextMessage(answered))
        target.CopyDocAttributes(*message, false);
    target.SetText(quotation, false);
    // Places the caret after the greeting, where the user starts to write.
    target.SetCaret(greetingLength);
    return options;
}

uint32_t BuildHtmlReplyBody(int command, CEMailData& answered, CEMailData& quoted, CHTMLField& target,
                            const std::string& accountText)
{
    (void)command;
    CHTMLField* message = HtmlMessage(quoted);
    if (!message)
        return 0;
    CElementData* sender = FindEMailField(answered, "From");
    CGreetingTexts texts = ChooseGreetingTexts(AnsweredDelivery(answered), FindAccountByText(accountText), true);
    // The date line goes in front of the greeting, so with this setting on a block is inserted
    // even when no greeting text is set.
    if (theAppSettings.insertDateIntoReply) {
        const std::string time = FieldText(answered, "Time", kLineForm);
        texts.greeting.insert(0, (time.empty() ? std::string() : "In reply to your message dated " + time) + "\r\r");
    }
    target.CopyImagesFrom(message);
    // Has to come before the greeting and closing are inserted, since it sets the target's HTML
    // anew.
    QuoteOriginalHtml(quoted, target, ReplyStyleSetting());
    const std::string style = GetDefaultFieldFontStyle();
    if (!texts.greeting.empty()) {
        const std::string greeting =
            ReplaceLineFeeds(ApplyHtmlReplyTemplate(texts.greeting, sender, target.GetHtml()), "<BR>") + "<BR>\n";
        target.InsertAtBodyStart("<DIV " + style + " >" + greeting + "</DIV>");
    }
    if (!texts.closing.empty()) {
        const std::string closing = ReplaceLineFeeds(ApplyHtmlReplyTemplate(texts.closing, sender, target.GetHtml()), "<BR>");
        target.InsertAtBodyEnd("<DIV " + style + " >\n<BR>" + closing + "<BR></DIV>");
    }
    return 0;
}

// False when no default account or active e-mail exists, no recipient is left, the choice of the
// quoted e-mail is cancelled, or no new e-mail results. made, when given, is null in all these
// cases.
bool ReplyToEMail(int command, CEMailData** made)
{
    LogUserAction("Reply e-mail");
    if (made)
        *made = nullptr;
    if (!g_pDefaultMailAccount())
        return false;
    CEMailData* answered = GetActiveEMail();
    if (!answered)
        return false;
    // Edits still held by the view are stored first; otherwise the quotation would be built from
    // the older HTML.
    if (CHTMLField* html = HtmlMessage(*answered))
        html->StoreViewEdits();
    const std::string accountText = AccountTextFor(*answered);
    std::string to, cc, error;
    if (!BuildReplyRecipients(*answered, command == kReplyAllCommand, to, cc, error)) {
        SafeMessageBox(error, Msg::Ok | Msg::IconInformation);
        return false;
    }
    const std::string subject = MakeReplySubject(LineFieldText(*answered, "Subject"));
    // The answered e-mail is quoted unless it has attached e-mails and the user picks another one.
    // Recipients and subject still come from the answered one.
    CEMailData* chosen = answered;
    if (const std::vector<CEMailData*> attached = GetAttachedEMails(*answered); !attached.empty())
        if (!RepliesHost().wizard.Get().ChooseQuotedEMail(*answered, attached, chosen) || !chosen)
            return false;
    CEMailData& quoted = *chosen;
    // Both bodies are owned here and source only points at one of them, so they have to live until
    // CreateEMailMessage returns. If no document can be made, the plain path goes on with a null
    // source.
    std::unique_ptr<CDocData> document(NewDocumentElement());
    auto htmlBody = std::make_unique<CHTMLField>();
    htmlBody->SetShowExternalImages(theAppSettings.showExternallyReferencedImages);
    CElementData* source = nullptr;
    uint32_t options = 0;
    if (!HtmlMessage(quoted) || theAppSettings.replyToHtmlAsText) {
        if (document) {
            options = BuildPlainReplyBody(command, *answered, quoted, *document, accountText);
            source = document.get();
        }
    } else {
        options = BuildHtmlReplyBody(command, *answered, quoted, *htmlBody, accountText);
        source = htmlBody.get();
    }
    std::unique_ptr<CCollectionData> attached;
    CElementData* dataTopic = answered;
    // A copy goes into the temporary topic, so the answered e-mail keeps its place. If the topic
    // cannot be made or filled, the answered e-mail itself stays the data topic and NEM_COPY_DATA
    // is not set.
    if (ReplyStyleSetting() == 2) {
        attached.reset(NewTopicElement());
        if (attached && attached->AppendChild(answered->Clone()) >= 0) {
            dataTopic = attached.get();
            options |= NEM_COPY_DATA;
        }
    }
    CNewEMailRequest request{to, cc, subject, accountText, source, options | kReplyOptions, dataTopic, false};
    CEMailData* email = nullptr;
    CreateEMailMessage(request, &email);
    if (made)
        *made = email;
    if (!email)
        return false;
    // Headers and marks wait until the new e-mail exists, so an answer that comes to nothing
    // leaves the answered e-mail unread and on the to-do list.
    email->SetRawHeader(ReplyThreadHeaders(*answered));
    MarkAnswered(*answered);
    return true;
}

// Unlike an answer, a forward has empty recipients, quotes in style 1 whatever the setting, and
// gets no thread headers.
bool ForwardEMail(CEMailData** made)
{
    LogUserAction("Forward e-mail");
    if (made)
        *made = nullptr;
    if (!g_pDefaultMailAccount())
        return false;
    CEMailData* forwarded = GetActiveEMail();
    if (!forwarded)
        return false;
    CHTMLField* html = HtmlMessage(*forwarded);
    if (html)
        html->StoreViewEdits();
    const std::string accountText = AccountTextFor(*forwarded);
    std::unique_ptr<CDocData> document(NewDocumentElement());
    std::unique_ptr<CElementData> quote;
    auto htmlBody = std::make_unique<CHTMLField>();
    htmlBody->SetShowExternalImages(theAppSettings.showExternallyReferencedImages);
    CElementData* source = nullptr;
    uint32_t options = 0;
    if (html) {
        htmlBody->CopyImagesFrom(html);
        QuoteOriginalHtml(*forwarded, *htmlBody, 1);
        source = htmlBody.get();
    } else if (document) {
        CDocData* message = TextMessage(*forwarded);
        const std::string body = message ? message->GetText(kBodyForm, -1) : std::string();
        // A copy of the body quotes it, so that its own attachments keep their markers.
        quote.reset(message ? message->Clone() : nullptr);
        // The copy is preferred; the empty document serves when there is no plain message or its
        // copy is not a document. Only the latter case needs the attributes copied.
        CDocData* target = quote && quote->AsDocument() ? quote->AsDocument() : document.get();
        if (message && target == document.get())
            document->CopyDocAttributes(*message, false);
        std::string text = QuoteOriginalText(*forwarded, body, 1, false);
        // The files go into target's own attachment list and their markers into text, so this has
        // to run before SetText and on the same target. The copied attachment items are removed
        // only if every file was carried.
        if (AttachForwardedFiles(*forwarded, *target, text))
            options |= NEM_REMOVE_ATTACHMENTS;
        target->SetText(text, false);
        source = target;
        options |= NEM_APPEND_SOURCE;
    }
    const std::string subject = MakeForwardSubject(LineFieldText(*forwarded, "Subject"));
    CNewEMailRequest request{std::string(), std::string(), subject, accountText, source, options | kForwardOptions,
                             forwarded, false};
    CEMailData* email = nullptr;
    CreateEMailMessage(request, &email);
    if (made)
        *made = email;
    if (!email)
        return false;
    // Only the unread mark goes; the to-do state stays, as a forward does not answer the sender.
    forwarded->MarkRead();
    return true;
}
