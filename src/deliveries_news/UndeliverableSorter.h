#pragma once
// Returned-mail sorting: a received delivery-failure report makes sure that the topic
// "Undeliverable E-Mails" of the InBox holds a topic named after the failed address. A keyword
// filter of its own, kept out of the mail rules, recognises the reports.

#include <memory>
#include <string>

class CEMailData;
class CEMailFilterData;
class CInternetMessage;
class CSettingsIniFile;

inline constexpr const char* kUndeliverableTopicCaption = "Undeliverable E-Mails";
inline constexpr const char* kDefaultUndeliverableKeywords = "Returned mail\r\nMail Delivery Subsystem\r\nMAILER-DAEMON";

class CUndeliverableEMailSorter
{
public:
    CUndeliverableEMailSorter();
    ~CUndeliverableEMailSorter();
    CUndeliverableEMailSorter(const CUndeliverableEMailSorter&) = delete;
    CUndeliverableEMailSorter& operator=(const CUndeliverableEMailSorter&) = delete;

    // "UEC_Data" and "UEC_Usage" of the section "EMail".
    void ExchangeSettings(CSettingsIniFile& file);
    // Keywords one a line; the filter's condition is their alternatives.
    void SetKeywords(const std::string& text);
    const std::string& GetKeywords() const { return m_keywords; }
    void SetUsage(int usage) { m_usage = usage; }
    int GetUsage() const { return m_usage; }

    // Makes the topics of a report's failed address; the e-mail itself stays where it is.
    void SortReturnedMail(CEMailData& email, const CInternetMessage* message = nullptr);

private:
    std::unique_ptr<CEMailFilterData> m_filter;
    std::string m_keywords;
    int m_usage = 0;
};

// The one sorter of the program.
CUndeliverableEMailSorter& UndeliverableEMailSorter();

// The failed recipient of a returned e-mail: the address after "final-recipient: rfc822;" of its
// delivery-status report (case ignored), else the first address of the "To:" line of its text.
std::string GetUndeliverableRecipient(CEMailData& email, const CInternetMessage* message);
