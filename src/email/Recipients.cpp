#include "email/Recipients.h"

#include <algorithm>

#include "document/DocCmd.h"
#include "document/DocData.h"
#include "email/EMailHost.h"
#include "email/ReceivedMessage.h"
#include "foundation/AppUtil.h"
#include "foundation/RtfString.h"
#include "foundation/UtilText.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailCharsets.h"
#include "mail_protocols/MailDates.h"
#include "foundation/Messages.h"
#include "platform/AsciiText.h"
#include "topics/CollData.h"

namespace {

constexpr char kStart = '\x01';
constexpr char kEnd = '\x02';
constexpr char kSeparator = '\x03';
constexpr char kEndOfText = '\x17';

std::string Trimmed(std::string_view text)
{
    size_t first = 0, last = text.size();
    while (first < last && IsSpaceOrTab(text[first]))
        ++first;
    while (last > first && IsSpaceOrTab(text[last - 1]))
        --last;
    return std::string(text.substr(first, last - first));
}

// Bytes that would end or split the command become blanks.
std::string FieldValue(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\0' || c == kStart || c == kEnd || c == kSeparator || c == kEndOfText)
            c = ' ';
    return out;
}

// The fields of the command that starts at text[0] (0x01 'C' kind ':' ... 0x02).
std::vector<std::string> CommandFields(std::string_view command)
{
    std::vector<std::string> fields;
    if (command.size() < 4 || command[3] != ':')
        return fields;
    size_t end = command.find(kEnd, 4);
    if (end == std::string_view::npos)
        end = command.size();
    std::string_view body = command.substr(4, end - 4);
    for (size_t p = 0;;) {
        const size_t sep = body.find(kSeparator, p);
        fields.emplace_back(body.substr(p, sep == std::string_view::npos ? std::string_view::npos : sep - p));
        if (sep == std::string_view::npos)
            break;
        p = sep + 1;
    }
    return fields;
}

std::string Field(const std::vector<std::string>& fields, size_t n) { return n < fields.size() ? fields[n] : ""; }

// Skips blanks and the in-text commands that keep is false for, from position on.
size_t SkipBlanksAndCommands(const std::string& token, size_t p, bool (*keep)(std::string_view command))
{
    while (p < token.size()) {
        if (IsSpaceOrTab(token[p])) {
            ++p;
        } else if (token[p] == kStart && !keep(std::string_view(token).substr(p))) {
            const size_t end = token.find(kEnd, p);
            p = end == std::string::npos ? token.size() : end + 1;
        } else {
            break;
        }
    }
    return p;
}

bool IsCFamily(std::string_view command) { return command.size() > 1 && command[1] == 'C'; }
bool IsReference(std::string_view command) { return command.size() > 2 && command[1] == 'C' && command[2] == 'R'; }

std::string CleanAddress(std::string address)
{
    address = Trimmed(address);
    if (StartsWithNoCase(address, "SMTP:"))
        address.erase(0, 5);
    return address;
}

// An encoded word stays outside quotes, where readers decode it; a plain name with specials is
// quoted.
void EncodeDisplayName(std::string& name)
{
    const bool eightBit = std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c >= 0x80; });
    EncodeHeaderWord(name, !eightBit, 0);
}

// Every C-family command becomes an entry of its own: ";" before it and after its end.
std::string WithCommentCommandsApart(const std::string& text)
{
    std::string marked;
    marked.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kStart && i + 1 < text.size() && text[i + 1] == 'C') {
            const size_t end = text.find(kEnd, i);
            const size_t stop = end == std::string::npos ? text.size() : end + 1;
            marked += ';';
            marked.append(text, i, stop - i);
            marked += ';';
            i = stop - 1;
        } else {
            marked += text[i];
        }
    }
    return marked;
}

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, uint8_t byte)
{
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

} // namespace

std::string BuildRecipientReference(const std::string& name, const std::string& addressType,
                                    const std::string& address, const CEntryId* entryId)
{
    std::string shown = Trimmed(name);
    if (shown.empty())
        shown = address;
    if (shown.size() >= 2 && shown.front() == '\'' && shown.back() == '\'')
        shown = shown.substr(1, shown.size() - 2);
    std::string text = "\x01" "CR:" + FieldValue(shown);
    if (!address.empty() || entryId)
        text += kSeparator;
    if (!address.empty())
        text += FieldValue(addressType.empty() ? address : addressType + ":" + address);
    if (entryId) {
        text += kSeparator;
        text += EntryIdToHex(*entryId);
    }
    text += kEnd;
    return text;
}

std::string GetFieldText(CElementData* field)
{
    CDocData* document = field ? field->AsDocument() : nullptr;
    if (!document)
        return std::string();
    std::string text = document->GetText(TF_WHOLE | TF_RAW, -1);
    if (!text.empty() && text.back() == kEndOfText)
        text.pop_back();
    return text;
}

bool NextRecipientToken(std::string_view text, size_t& position, std::string_view delimiters, std::string& token)
{
    size_t p = std::min(position, text.size());
    while (p < text.size() && delimiters.find(text[p]) != std::string_view::npos)
        ++p;
    if (p >= text.size()) {
        position = text.size();
        return false;
    }
    const size_t start = p;
    bool inCommand = false;
    for (; p < text.size(); ++p) {
        const char c = text[p];
        if (c == kStart)
            inCommand = true;
        else if (c == kEnd)
            inCommand = false;
        else if (!inCommand && delimiters.find(c) != std::string_view::npos)
            break;
    }
    token.assign(text.substr(start, p - start));
    position = p < text.size() ? p + 1 : p;
    return true;
}

std::string FormatRecipientList(const std::string& text)
{
    const std::string marked = WithCommentCommandsApart(text);
    std::string result;
    std::string token;
    for (size_t position = 0; NextRecipientToken(marked, position, ";", token);) {
        const size_t p = SkipBlanksAndCommands(token, 0, IsCFamily);
        std::string address, name;
        if (p + 2 < token.size() && token[p] == kStart && token[p + 1] == 'C') {
            const std::vector<std::string> fields = CommandFields(std::string_view(token).substr(p));
            const char kind = token[p + 2];
            if (kind == 'H') {
                address = Field(fields, 1);
                if (StartsWithNoCase(address, "mailto:"))
                    address.erase(0, 7);
                name = Field(fields, 0);
            } else if (kind == 'R') {
                address = Field(fields, 1);
                name = Field(fields, 0);
            }
            if (!name.empty())
                EncodeDisplayName(name);
        } else {
            address = token.substr(p);
            MakePlainText(address);
            // A name typed before a bracketed address goes out as encoded words when it needs them.
            const size_t open = address.rfind('<');
            const std::string before = open == std::string::npos ? std::string() : Trimmed(address.substr(0, open));
            if (std::any_of(before.begin(), before.end(), [](char c) { return (unsigned char)c >= 0x80; })) {
                name = before;
                if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                    name = name.substr(1, name.size() - 2);
                EncodeDisplayName(name);
                address.erase(0, open);
            }
        }
        address = CleanAddress(address);
        if (address.empty())
            continue;
        if (!result.empty())
            result += ",\r\n ";
        if (!name.empty())
            result += name + " ";
        result += address.find('>') == std::string::npos ? "<" + address + ">" : address;
    }
    return result;
}

std::vector<CRecipientEntryText> SplitRecipientEntries(const std::string& text)
{
    std::vector<CRecipientEntryText> entries;
    const std::string marked = WithCommentCommandsApart(text);
    std::string token;
    for (size_t position = 0; NextRecipientToken(marked, position, ";", token);) {
        const size_t p = SkipBlanksAndCommands(token, 0, IsCFamily);
        CRecipientEntryText entry;
        if (p + 2 < token.size() && token[p] == kStart && token[p + 1] == 'C') {
            const std::vector<std::string> fields = CommandFields(std::string_view(token).substr(p));
            entry.name = Field(fields, 0);
            entry.address = Field(fields, 1);
            if (token[p + 2] == 'H' && StartsWithNoCase(entry.address, "mailto:"))
                entry.address.erase(0, 7);
        } else {
            entry.address = token.substr(p);
            MakePlainText(entry.address);
        }
        entry.address = CleanAddress(entry.address);
        if (entry.address.empty() && Trimmed(entry.name).empty())
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

void NormalizeRecipientList(std::string& text, bool dropOwnAddress)
{
    std::string own;
    if (dropOwnAddress) {
        IMailAccountList& list = EMailHost().accounts.Get();
        const std::vector<CMailAccountInfo> accounts = list.GetAccounts();
        const int index = list.GetDefaultAccount();
        if (index >= 0 && index < int(accounts.size()))
            own = accounts[size_t(index)].userAddress;
    }
    std::vector<std::string> kept;
    std::string result;
    std::string token;
    for (size_t position = 0; NextRecipientToken(text, position, ";", token);) {
        const size_t p = SkipBlanksAndCommands(token, 0, IsReference);
        std::string address, entry;
        if (p < token.size() && token[p] == kStart) {
            const size_t end = token.find(kEnd, p);
            entry = token.substr(p, end == std::string::npos ? std::string::npos : end + 1 - p);
            address = Field(CommandFields(entry), 1);
        } else {
            address = token.substr(p);
            MakePlainText(address);
        }
        address = CleanAddress(address);
        if (address.empty() || std::find(kept.begin(), kept.end(), address) != kept.end())
            continue;
        if (dropOwnAddress && !own.empty() && EqualsNoCaseAscii(address, own))
            continue;
        kept.push_back(address);
        if (!result.empty())
            result += "; ";
        result += entry.empty() ? address : entry;
    }
    text = result;
}

std::string GetRecipientAddresses(CElementData* item)
{
    CCollectionData* topic = item ? item->AsCollection() : nullptr;
    if (!topic)
        return std::string();
    if (std::string header; RecipientsHost().deliveries.Get().GetDeliveryRecipients(*item, header))
        return header;
    std::string joined;
    for (const char* caption : {"To", "Cc", "Bcc"}) {
        CElementData* field = topic->FindChildByCaption(caption, 0, 1, true);
        if (!field || !field->AsDocument())
            continue;
        if (!joined.empty())
            joined += ';';
        joined += GetFieldText(field);
    }
    return FormatRecipientList(joined);
}

std::string GetAccountSenderReference(CElementData* fromField)
{
    const std::string text = fromField ? fromField->GetText() : std::string();
    for (const CMailAccountInfo& account : EMailHost().accounts.Get().GetAccounts())
        if (!account.userAddress.empty() && text.find(account.userAddress) != std::string::npos)
            return BuildRecipientReference(account.userName, "", account.userAddress, nullptr);
    return std::string();
}

std::string EntryIdToHex(const CEntryId& id)
{
    std::string out;
    out.reserve(8 + 2 * id.size());
    const uint32_t count = uint32_t(id.size());
    for (int shift = 0; shift < 32; shift += 8)
        AppendHex(out, uint8_t(count >> shift));
    for (uint8_t byte : id)
        AppendHex(out, byte);
    return out;
}

bool EntryIdFromHex(std::string_view text, CEntryId& id)
{
    id.clear();
    std::vector<uint8_t> bytes;
    if (text.size() < 8 || !HexToBytes(text, bytes)) {
        ASSERT_FAILED();
        return false;
    }
    const uint32_t count = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                           uint32_t(bytes[3]) << 24;
    if (count != bytes.size() - 4) {
        ASSERT_FAILED();
        return false;
    }
    id.assign(bytes.begin() + 4, bytes.end());
    return true;
}

std::string BytesToHex(const std::vector<uint8_t>& bytes)
{
    std::string out;
    out.reserve(2 * bytes.size());
    for (uint8_t byte : bytes)
        AppendHex(out, byte);
    return out;
}

bool HexToBytes(std::string_view text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (text.size() % 2 != 0)
        return false;
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]), low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0) {
            bytes.clear();
            return false;
        }
        bytes.push_back(uint8_t(high << 4 | low));
    }
    return true;
}

std::vector<CRecipientReference> GetRecipientReferences(const std::string& text)
{
    std::vector<CRecipientReference> references;
    for (size_t p = text.find(kStart); p != std::string::npos; p = text.find(kStart, p + 1)) {
        const size_t end = text.find(kEnd, p);
        const std::string_view command =
            std::string_view(text).substr(p, end == std::string::npos ? std::string::npos : end + 1 - p);
        if (!IsReference(command))
            continue;
        const std::vector<std::string> fields = CommandFields(command);
        references.push_back({Field(fields, 0), Field(fields, 1), std::string(command)});
        if (end == std::string::npos)
            break;
    }
    return references;
}

std::string GetRecipientDisplayNames(const std::string& text)
{
    const std::string marked = WithCommentCommandsApart(text);
    std::string result, token;
    for (size_t position = 0; NextRecipientToken(marked, position, ";", token);) {
        const size_t p = SkipBlanksAndCommands(token, 0, IsCFamily);
        if (p + 2 >= token.size() || token[p] != kStart || (token[p + 2] != 'H' && token[p + 2] != 'R'))
            continue;
        const std::string shown = CCommentCmd(std::string_view(token).substr(p), -1).GetDisplayText(false);
        if (shown.empty())
            continue;
        if (!result.empty())
            result += ", ";
        result += shown;
    }
    return result;
}

namespace {

const char kOtherMethodQuestion[] = "Some recipients are configured for automatic encryption with another encryption "
                                    "method. This message won't be encrypted. Proceed?";
const char kNotConfiguredQuestion[] =
    "Some recipients are not configured for automatic encryption. This message won't be encrypted. Proceed?";

bool SameEncryption(const AutoEncryptionSettings& a, const AutoEncryptionSettings& b)
{
    // PGP to one recipient's keys alone would leave the others unable to read it.
    return a.method == b.method && a.password == b.password && a.pgpRecipients == b.pgpRecipients &&
           a.pgpSign == b.pgpSign && a.pgpSigner == b.pgpSigner;
}

// The first Delivery's settings for the address; method 2 when none has them on.
AutoEncryptionSettings EncryptionOf(const std::string& address)
{
    return ReceivedMessageHost().encryption.Get().FindAutoEncryptionOfAddress(address);
}

} // namespace

int CheckAutoEncryptionRecipients(const std::string& addresses, AutoEncryptionSettings& settings, bool ask)
{
    int answer = 0;
    bool first = true;
    std::optional<std::string_view> rest = std::string_view(addresses);
    while (rest) {
        const std::string_view text = *rest;
        const std::string address = ParseAddress(text, nullptr, &rest, true);
        if (address.empty()) {
            if (rest && rest->size() >= text.size())
                break; // nothing consumed
            continue;
        }
        const AutoEncryptionSettings found = EncryptionOf(address);
        const bool configured = found.method != AutoEncryptionSettings::kNone;
        if (first) {
            first = false;
            if (configured) {
                settings = found;
                answer = 1;
            }
            continue;
        }
        const char* question = nullptr;
        if (answer == 1 && configured && !SameEncryption(found, settings))
            question = kOtherMethodQuestion;
        else if (configured != (answer == 1))
            question = kNotConfiguredQuestion;
        if (!question)
            continue;
        answer = ask && SafeMessageBox(question, Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk ? 0 : -1;
        break;
    }
    if (answer != 1)
        settings = AutoEncryptionSettings();
    return answer;
}

int CheckAutoEncryptionOfMessage(const CInternetMessage& message, AutoEncryptionSettings& settings, bool ask)
{
    std::string joined;
    for (const char* header : {"To", "Cc", "Bcc"}) {
        const std::string value = message.GetHeader(header);
        if (value.empty())
            continue;
        if (!joined.empty())
            joined += ',';
        joined += value;
    }
    if (joined.empty()) {
        settings = AutoEncryptionSettings();
        return 0;
    }
    return CheckAutoEncryptionRecipients(joined, settings, ask);
}

std::string BuildTopicRecipients(CCollectionData* topic)
{
    std::string text;
    if (!topic)
        return text;
    IDeliveryRecipients& deliveries = RecipientsHost().deliveries.Get();
    for (int i = topic->GetChildCount() - 1; i >= 0; --i) {
        CCollectionData* sub = topic->GetChildAt(i) ? topic->GetChildAt(i)->AsCollection() : nullptr;
        if (!sub)
            continue;
        const std::string& caption = sub->GetCaption();
        if (sub->GetChildCount() > 0) {
            if (deliveries.IsGroupDeliveryName(caption))
                text += (text.empty() ? "" : "; ") + BuildRecipientReference(caption, "", "", nullptr);
        } else if (!caption.empty()) {
            std::string name;
            if (!deliveries.FindDeliveryName(caption, name))
                name = caption;
            text += (text.empty() ? "" : ";") + BuildRecipientReference(name, "", caption, nullptr);
        }
    }
    return text;
}

CRecipientsHost& RecipientsHost()
{
    static CRecipientsHost host;
    return host;
}
