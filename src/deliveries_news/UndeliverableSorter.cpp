/*
 * Recognises returned mail with a keyword filter, finds the address that failed and makes a topic
 * for it in the InBox. SortReturnedMail is the path through the code: the filter's match, then
 * GetUndeliverableRecipient, then two calls of ChildTopic, the second inside the topic that the
 * first one found or made. The keywords are held twice, as lines of text and as the filter's
 * condition, and SetKeywords brings the two into step.
 */
#include "deliveries_news/UndeliverableSorter.h"

#include "deliveries_news/EMailFilter.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "email/MailRules.h"
#include "foundation/IniFile.h"
#include "mail_protocols/InternetMessage.h"
#include "mail_protocols/MailDates.h"
#include "mail_protocols/MimeCodecs.h"
#include "platform/AsciiText.h"
#include "topics/ElementFactory.h"

namespace {

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

std::string DecodedBody(const CInternetMessagePart& part)
{
    switch (part.Encoding()) {
    case MIME_ENC_BASE64: return DecodeBase64(part.Body());
    case MIME_ENC_QUOTED_PRINTABLE: return DecodeQuotedPrintable(part.Body());
    default: return part.Body();
    }
}

// The address of the report's "Final-Recipient: rfc822;" line.
std::string FinalRecipient(const std::string& report)
{
    // Positions found in the lowercased copy are used to cut the address from the original, so
    // both must have the same length. The address keeps its own case that way.
    const std::string lower = LowerAscii(report);
    static const std::string kField = "final-recipient:";
    for (size_t at = lower.find(kField); at != std::string::npos; at = lower.find(kField, at + 1)) {
        size_t from = at + kField.size();
        while (from < lower.size() && (lower[from] == ' ' || lower[from] == '\t')) ++from;
        // Only blanks and tabs may stand between the field name and "rfc822;" (7 characters). A
        // field with another address type, or with nothing after the type, does not end the
        // search: the next occurrence is tried.
        if (lower.compare(from, 7, "rfc822;") != 0) continue;
        from += 7;
        const size_t end = report.find('\n', from);
        const std::string_view address =
            Trimmed(std::string_view(report).substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (!address.empty()) return std::string(address);
    }
    return {};
}

// Depth-first search in which a part's own decoded body comes before its children and the first
// address found wins. The depth starts at 0 and ends the recursion on parts nested deeper than
// kMaxNesting.
std::string FinalRecipientInParts(const CInternetMessagePart& part, int depth)
{
    if (depth > CInternetMessagePart::kMaxNesting) return {};
    if (part.HasBody())
        if (std::string found = FinalRecipient(DecodedBody(part)); !found.empty()) return found;
    for (const auto& child : part.Parts())
        if (std::string found = FinalRecipientInParts(*child, depth + 1); !found.empty()) return found;
    return {};
}

// The first address of the "To:" line of a text, up to its paragraph break.
std::string ToLineAddress(const std::string& text)
{
    const size_t at = text.find("To:");
    if (at == std::string::npos) return {};
    const size_t from = at + 3;
    size_t end = text.find_first_of("\r\n", from);
    // The line must be closed by a line break; a text that ends within it gives no address.
    if (end == std::string::npos) return {};
    const std::string_view line = Trimmed(std::string_view(text).substr(from, end - from));
    return ParseAddress(line, nullptr, nullptr, true);
}

// Finds the topic with exactly this caption, case included, or appends a new one. Null means that
// it could be neither found nor made.
CCollectionData* ChildTopic(CCollectionData& parent, const std::string& caption)
{
    for (int i = 0; i < parent.GetChildCount(2); ++i) {
        CElementData* child = parent.GetChild(i, 2);
        if (child && child->GetTypeCode() == ET_TOPIC && child->GetCaption() == caption)
            return static_cast<CCollectionData*>(child);
    }
    auto* topic = static_cast<CCollectionData*>(CreateElementOfType(ET_TOPIC));
    if (!topic) return nullptr;
    topic->SetCaption(caption);
    parent.AppendChildWithClones(topic);
    // The parent pointer tells whether the new topic was taken into the tree. Without a parent it
    // still belongs to this function and has to be deleted here.
    if (topic->GetParent()) return topic;
    delete topic;
    return nullptr;
}

} // namespace

CUndeliverableEMailSorter::CUndeliverableEMailSorter() : m_filter(std::make_unique<CEMailFilterData>())
{
    // Its own filter never takes part in the normal filtering.
    UnregisterMailRule(m_filter.get());
    m_filter->m_nFields = CEMailFilterData::FieldFrom | CEMailFilterData::FieldSubject;
    SetKeywords(kDefaultUndeliverableKeywords);
}

// Defined here because the header only declares CEMailFilterData, and unique_ptr needs the
// complete type to delete it.
CUndeliverableEMailSorter::~CUndeliverableEMailSorter() = default;

void CUndeliverableEMailSorter::ExchangeSettings(CSettingsIniFile& file)
{
    file.SelectSection("EMail");
    file.ExchangeString("UEC_Data", m_keywords, kDefaultUndeliverableKeywords);
    file.ExchangeInt("UEC_Usage", m_usage, 0);
    // Reading has changed m_keywords alone, so the filter's condition must be built again from it.
    if (!file.IsWriteMode()) SetKeywords(m_keywords);
}

void CUndeliverableEMailSorter::SetKeywords(const std::string& text)
{
    std::string condition = text;
    // Stepping by 4 passes the inserted " OR ": "A\r\nB" is found at 1, becomes "A OR B", and the
    // search goes on at 5.
    for (size_t at = 0; (at = condition.find("\r\n", at)) != std::string::npos; at += 4)
        condition.replace(at, 2, " OR ");
    m_filter->m_strCondition = condition;
    m_keywords = text;
}

void CUndeliverableEMailSorter::SortReturnedMail(CEMailData& email, const CInternetMessage* message)
{
    // A usage of 0 switches the sorting off before the filter is asked.
    if (m_usage == 0 || !m_filter || !m_filter->Matches(&email)) return;
    const std::string address = GetUndeliverableRecipient(email, message);
    if (address.empty()) return;
    CCollectionData* parent = GetInBox(nullptr, false);
    if (!parent) return;
    // A topic already there for the address is found again, so a second report on it adds none.
    if (CCollectionData* list = ChildTopic(*parent, kUndeliverableTopicCaption)) ChildTopic(*list, address);
}

CUndeliverableEMailSorter& UndeliverableEMailSorter()
{
    static CUndeliverableEMailSorter sorter;
    return sorter;
}

std::string GetUndeliverableRecipient(CEMailData& email, const CInternetMessage* message)
{
    if (message)
        if (std::string found = FinalRecipientInParts(*message, 0); !found.empty()) return found;
    return ToLineAddress(GetFieldTextByCaption(&email, "Message", true));
}
