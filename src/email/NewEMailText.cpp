// The mailto: parser and the greeting and closing texts of new e-mails.
#include "email/NewEMail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "app/AppSettings.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/Recipients.h"
#include "email/Replies.h"
#include "forms/HtmlField.h"
#include "mail_protocols/MailAccount.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "platform/AsciiText.h"
#include "platform/CodePage.h"

namespace {

bool StartsNoCase(std::string_view text, std::string_view head)
{
    return text.size() >= head.size() && EqualsNoCaseAscii(std::string(text.substr(0, head.size())), std::string(head));
}

std::string_view TrimLeftBlanks(std::string_view text)
{
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string TrimRightBlanks(std::string text)
{
    const size_t end = text.find_last_not_of(" \t");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

std::string TrimBlanks(std::string text) { return std::string(TrimLeftBlanks(TrimRightBlanks(std::move(text)))); }

// Header values become one line: no control byte may start a header of its own.
std::string WithoutControlBytes(std::string text)
{
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
    return text;
}

void JoinAddressValue(std::string& collected, const std::string& value)
{
    if (!collected.empty())
        collected += collected.back() == ';' ? " " : "; ";
    collected = TrimRightBlanks(collected + value);
}

} // namespace

void DecodePercentEscapes(std::string& text) { text = PercentDecoded(text); }

CMailToFields ParseMailToText(std::string_view text)
{
    CMailToFields fields;
    const size_t mailto = LowerAscii(std::string(text)).find("mailto:");
    if (mailto == std::string::npos) {
        fields.to = WithoutControlBytes(std::string(text));
        return fields;
    }
    std::string_view rest = TrimLeftBlanks(text.substr(mailto + 7));
    rest = rest.substr(0, std::min(rest.find(' '), rest.size()));
    const size_t question = rest.find('?');
    if (question == std::string_view::npos) {
        fields.to = WithoutControlBytes(std::string(rest));
        return fields;
    }
    fields.to = WithoutControlBytes(TrimRightBlanks(std::string(rest.substr(0, question))));
    std::string attachments;
    std::string_view query = rest.substr(question + 1);
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view part = TrimLeftBlanks(query.substr(0, amp));
        const size_t equals = part.find('=');
        if (equals != std::string_view::npos) {
            std::string value(part.substr(equals + 1));
            DecodePercentEscapes(value);
            if (StartsNoCase(part, "to"))
                JoinAddressValue(fields.to, WithoutControlBytes(value));
            else if (StartsNoCase(part, "cc"))
                JoinAddressValue(fields.cc, WithoutControlBytes(value));
            else if (StartsNoCase(part, "bcc"))
                JoinAddressValue(fields.bcc, WithoutControlBytes(value));
            else if (StartsNoCase(part, "subject"))
                fields.subject += WithoutControlBytes(value);
            else if (StartsNoCase(part, "body"))
                fields.body += value;
            else if (StartsNoCase(part, "x-att"))
                JoinAddressValue(attachments, WithoutControlBytes(value));
        }
        if (amp == std::string_view::npos)
            break;
        query = query.substr(amp + 1);
    }
    std::erase(fields.body, '\0');
    size_t start = 0;
    while (start <= attachments.size()) {
        const size_t end = std::min(attachments.find(';', start), attachments.size());
        std::string path = TrimBlanks(attachments.substr(start, end - start));
        if (!path.empty())
            fields.attachments.push_back(std::move(path));
        start = end + 1;
    }
    return fields;
}

CMailToAttachments CheckMailToAttachments(const std::vector<std::string>& paths)
{
    CMailToAttachments files;
    for (const std::string& path : paths) {
        struct stat info {};
        const bool regular = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
        if (!regular || files.accepted.size() >= kMaxMailToAttachments) {
            files.refused.push_back(path);
            continue;
        }
        std::string line = path;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            std::string target(PATH_MAX, '\0');
            const ssize_t length = readlink(path.c_str(), target.data(), target.size());
            target.resize(length > 0 ? size_t(length) : 0);
            line += " -> " + target;
        }
        files.accepted.push_back(path);
        files.lines.push_back(std::move(line));
    }
    return files;
}

std::string MailToAttachmentQuestion(const CMailToAttachments& files)
{
    std::string text = "The mail request asks to attach these files:\n";
    for (const std::string& line : files.lines)
        text += "\n" + line;
    if (!files.refused.empty())
        text += "\n\n" + std::to_string(files.refused.size()) + " more cannot be attached.";
    return text + "\n\nDo you want to attach them?";
}

// ---- names and greetings -------------------------------------------------------------------------

bool GetDeliveryProfile(CElementData* item, CDeliveryProfile& profile)
{
    return item && NewEMailHost().deliveries.Get().GetDeliveryProfile(*item, profile);
}

CElementData* FindEnclosingDelivery(CElementData* item)
{
    CDeliveryProfile profile;
    for (CElementData* at = item; at; at = at->GetParent())
        if (GetDeliveryProfile(at, profile))
            return at;
    return nullptr;
}

bool GetSenderNameParts(CElementData* senderField, CSenderNames& names, CElementData* delivery)
{
    names = {};
    if (senderField) {
        std::string display;
        const std::string address = ParseAddress(FormatRecipientList(GetFieldText(senderField)), &display, nullptr, true);
        CDeliveryProfile profile;
        if (!address.empty())
            if (CCollectionData* known = MailRulesHost().rules.Get().FindDeliveryByAddress(address))
                if (GetDeliveryProfile(known, profile)) {
                    names = profile.names;
                    return true;
                }
        DecodeEncodedWords(display, GetSystemCodePage());
        const size_t blank = display.find(' ');
        if (blank != std::string::npos && blank > 0 && (display[blank - 1] == ';' || display[blank - 1] == ',')) {
            names.first = display.substr(blank + 1);
            names.last = display.substr(0, blank - 1);
            return true;
        }
        const size_t last = display.rfind(' ');
        if (last == std::string::npos)
            return false;
        names.first = display.substr(0, last);
        names.last = display.substr(last + 1);
        return true;
    }
    CDeliveryProfile profile;
    if (!GetDeliveryProfile(delivery, profile))
        return false;
    names = profile.names;
    return true;
}

std::string ReplaceNamePlaceholders(std::string_view text, const CSenderNames& names)
{
    static const struct {
        std::string_view word;
        std::string CSenderNames::*name;
    } kWords[] = {{"first", &CSenderNames::first}, {"last", &CSenderNames::last}, {"title", &CSenderNames::title}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == '@')
            for (const auto& word : kWords)
                if (StartsNoCase(text.substr(i + 1), word.word)) {
                    out += names.*word.name;
                    i += word.word.size();
                    replaced = true;
                    break;
                }
        if (!replaced)
            out += text[i];
    }
    return out;
}

const CMailAccount* FindAccountByText(const std::string& accountText)
{
    static thread_local MailAccountPtr held;
    held = nullptr;
    if (!accountText.empty())
        for (const MailAccountPtr& account : g_pMailAccounts.GetAll())
            if (!account->m_strUserAddress.empty() && accountText.find(account->m_strUserAddress) != std::string::npos) {
                held = account;
                return held.get();
            }
    held = g_pDefaultMailAccount();
    return held.get();
}

CGreetingTexts ChooseGreetingTexts(CElementData* delivery, const CMailAccount* account, bool useSettings)
{
    CDeliveryProfile profile;
    if (GetDeliveryProfile(delivery, profile) && (!profile.greeting.empty() || !profile.closing.empty()))
        return {profile.greeting, profile.closing};
    CGreetingTexts texts;
    if (account) {
        auto lock = account->LockSettings();
        texts = {account->m_strSignatureBegin, account->m_strSignatureEnd};
    }
    if (useSettings) {
        if (texts.greeting.empty())
            texts.greeting = theAppSettings.textBeforeReply;
        if (texts.closing.empty())
            texts.closing = theAppSettings.textAfterReply;
    }
    return texts;
}

bool BuildGreetingText(std::string& body, CElementData* senderField, int& greetingLength, CElementData* delivery,
                       const std::string& accountText)
{
    greetingLength = 0;
    CSenderNames names;
    GetSenderNameParts(senderField, names, delivery);
    const CGreetingTexts texts = ChooseGreetingTexts(delivery, FindAccountByText(accountText), true);
    std::string datePrefix;
    if (theAppSettings.insertDateIntoReply && senderField && senderField->GetParent() &&
        senderField->GetParent()->AsEMail()) {
        for (int i = 0; i < senderField->GetParent()->GetChildCount(4); ++i) {
            CElementData* child = senderField->GetParent()->GetChild(i, 4);
            if (child && EqualsNoCaseAscii(child->GetCaption(), "Time") && child->AsDocument()) {
                const std::string time = child->AsDocument()->GetText(TF_WHOLE | TF_DISPLAY, -1);
                if (!time.empty())
                    datePrefix = "In reply to your message dated " + time;
                break;
            }
        }
        datePrefix += "\r\r";
    }
    bool added = false;
    std::string greeting = datePrefix;
    if (!TrimRightBlanks(texts.greeting).empty()) {
        std::string text = texts.greeting;
        for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at + 1, 1);
        greeting += ReplaceNamePlaceholders(text, names);
        added = true;
    }
    greetingLength = int(greeting.size());
    body.insert(0, greeting);
    if (!TrimRightBlanks(texts.closing).empty()) {
        std::string text = texts.closing;
        for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
            text.erase(at + 1, 1);
        body += "\r\r" + ReplaceNamePlaceholders(text, names);
        added = true;
    }
    return added;
}

int ApplyTemplatePlaceholders(CDocData& document, CElementData* recipientField)
{
    CSenderNames names;
    GetSenderNameParts(recipientField, names, nullptr);
    std::string text = document.GetTextRef();
    if (!text.empty() && text.back() == '\x17')
        text.pop_back();
    const struct {
        std::string_view word;
        const std::string* name;
    } words[] = {{"first", &names.first}, {"last", &names.last}, {"title", &names.title}, {"message", nullptr}};
    std::string out;
    int message = -1;
    bool replaced = false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool found = false;
        if (text[i] == '@')
            for (const auto& word : words)
                if (StartsNoCase(std::string_view(text).substr(i + 1), word.word)) {
                    if (word.name)
                        out += *word.name;
                    else if (message < 0)
                        message = int(out.size());
                    i += word.word.size();
                    found = replaced = true;
                    break;
                }
        if (!found)
            out += text[i];
    }
    if (replaced)
        document.SetText(out, false);
    return message;
}

void InsertGreetingIntoHtmlBody(CEMailData& email, CHTMLField& body, CElementData* delivery, const CMailAccount* account)
{
    CGreetingTexts texts = ChooseGreetingTexts(delivery, account, theAppSettings.useReplyTextInDeliveries != 0);
    CElementData* from = nullptr;
    for (int i = 0; i < email.GetChildCount(4); ++i)
        if (CElementData* child = email.GetChild(i, 4); child && EqualsNoCaseAscii(child->GetCaption(), "From"))
            from = child;
    std::string greeting, closing;
    auto fill = [&](const std::string& text) {
        std::string filled = ApplyHtmlReplyTemplate(text, from, std::string());
        std::string out;
        for (char c : filled)
            out += c == '\n' ? std::string("<BR>") : std::string(1, c);
        return out;
    };
    if (!texts.greeting.empty())
        greeting = fill(texts.greeting) + "<BR>";
    if (!texts.closing.empty())
        closing = "<BR>" + fill(texts.closing);
    if (greeting.empty() && closing.empty())
        return;
    if (!TrimBlanks(body.GetBody()).empty()) {
        body.InsertAtBodyStart(greeting);
        body.InsertAtBodyEnd(closing);
        return;
    }
    body.SetHtml("<HTML><HEAD></HEAD><BODY><DIV " + GetDefaultFieldFontStyle() + " >" + greeting + closing +
                 "</DIV></BODY>");
    body.SetModified(true);
}
