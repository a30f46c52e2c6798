#pragma once
// Which header fields of an e-mail are shown: eight flags, one record each for new, received
// and sent e-mails (settings section "EMail") and one in every Delivery; the e-mail operations
// that read and write a field by its caption.

#include <cstdint>
#include <string>

class CArchive;
class CElementData;
class CSettingsIniFile;

struct EMailHeaderVisibility {
    // Bit i shows header i: Subject, From, To, Cc, Bcc, Reply To, Time, Sent.
    uint8_t flags = 0xFF;

    void ShowAll() { flags = 0xFF; }
    bool IsShown(int bit) const { return (flags >> bit) & 1u; }
    void SetShown(int bit, bool on) { flags = on ? uint8_t(flags | (1u << bit)) : uint8_t(flags & ~(1u << bit)); }
    // One byte from version 91 ('['), eight 32-bit integers before.
    void Serialize(CArchive& ar, int version);
    // The eight keys prefix + "_Subject" ... in the settings file's current section.
    void Exchange(CSettingsIniFile& settings, const char* prefix);
    // The flag of a header caption (any case; "Reply-To" too), -1 for another caption.
    static int BitOfCaption(const std::string& caption);
};

// The program-wide records.
EMailHeaderVisibility& NewEMailHeaders();
EMailHeaderVisibility& IncomingEMailHeaders();
EMailHeaderVisibility& OutgoingEMailHeaders();
// The three records under "NewEMail", "IncomingEMail" and "OutgoingEMail" in section "EMail".
void ExchangeEMailHeaderVisibility(CSettingsIniFile& settings);
// The same in the section already selected.
void ExchangeEMailHeaderKeys(CSettingsIniFile& settings);

// Whether a child of an e-mail is shown by its header record (chosen by the e-mail's received
// and sent flags); anything that is no header field of an e-mail is shown.
bool IsEMailHeaderShown(const CElementData& element);

// The first child of that caption, when it is a rich-text document: its plain text (plain) or
// its text with commands; otherwise empty.
std::string GetFieldTextByCaption(CElementData* item, const std::string& caption, bool plain);
// Replaces the whole text of the first child of that caption when it is a rich-text document.
void SetFieldTextByCaption(CElementData* item, const std::string& caption, const std::string& text);
// The child captioned "Message", or null.
CElementData* GetMessageField(CElementData* item);
