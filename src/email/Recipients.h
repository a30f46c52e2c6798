#pragma once
// Recipient texts of e-mail fields: the recipient reference (an in-text command with a display
// name, an address and an entry identifier), the header form of a recipients list (entries
// joined by ",\r\n "), the normalised form (entries joined by "; "), entry identifiers in hex.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostSlot.h"

class CElementData;

// An address-book entry identifier: its bytes (the count is their number).
using CEntryId = std::vector<uint8_t>;

// The reference text: the name trimmed of blanks (the address when empty, one pair of single
// quotes removed), then the address after "type:" when a type is given, then the entry
// identifier in hex when given.
std::string BuildRecipientReference(const std::string& name, const std::string& addressType,
                                    const std::string& address, const CEntryId* entryId);

// The text of a field item with commands and without its end marker.
std::string GetFieldText(CElementData* field);

// The next token of text from position on, which it advances: delimiters before it are
// skipped, a delimiter inside an in-text command (0x01 to the next 0x02) does not end it. False
// when no token is left. The caller keeps the position, so walks may run side by side.
bool NextRecipientToken(std::string_view text, size_t& position, std::string_view delimiters, std::string& token);

// The header form of a recipients text.
std::string FormatRecipientList(const std::string& text);
// One entry of a recipients text: a reference's shown name and address (empty for a group), or a
// plain entry's text as its address.
struct CRecipientEntryText {
    std::string name;
    std::string address;
};
std::vector<CRecipientEntryText> SplitRecipientEntries(const std::string& text);
// Rewrites text as its distinct entries joined by "; " (references kept as they stand); with
// dropOwnAddress the default account's address goes too.
void NormalizeRecipientList(std::string& text, bool dropOwnAddress);
// The header form of the "To", "Cc" and "Bcc" fields of an item.
std::string GetRecipientAddresses(CElementData* item);
class CCollectionData;
// The recipients text of a recipients field that holds topics, its subtopics taken last first:
// one with children named after a Group Delivery gives that group, a childless one its caption
// as an address (named after the Delivery that lists it).
std::string BuildTopicRecipients(CCollectionData* topic);
// The reference of the first account whose address occurs in the "From" field's text; empty
// when none does.
std::string GetAccountSenderReference(CElementData* fromField);

struct AutoEncryptionSettings;
class CInternetMessage;

// Whether every address of the list (a header list) is set up for the same automatic
// encryption: 1, with its settings copied into settings; 0 when none is; -1 when they differ
// and the user cancelled the question (with ask) or no question may be asked. Settings are
// reset unless the answer is 1.
int CheckAutoEncryptionRecipients(const std::string& addresses, AutoEncryptionSettings& settings, bool ask);
// The same for the "To", "Cc" and "Bcc" headers of an outgoing message; 0 when all are empty.
int CheckAutoEncryptionOfMessage(const CInternetMessage& message, AutoEncryptionSettings& settings, bool ask);

// The 8 digits of the count, least significant byte first, then 2 digits a byte (upper case).
std::string EntryIdToHex(const CEntryId& id);
// False, id empty, unless text is exactly 8 + 2 × count hex digits.
bool EntryIdFromHex(std::string_view text, CEntryId& id);
std::string BytesToHex(const std::vector<uint8_t>& bytes);
// False unless text is an even number of hex digits.
bool HexToBytes(std::string_view text, std::vector<uint8_t>& bytes);

// The display texts of the recipient references and hyperlinks of a recipients text, joined by
// ", "; plain entries give nothing.
std::string GetRecipientDisplayNames(const std::string& text);

// The Deliveries as recipients, answered by the deliveries' folder. Without it there are none.
class IDeliveryRecipients
{
public:
    virtual ~IDeliveryRecipients() = default;
    // MAY: the header form of a Delivery item's recipients (a Group Delivery's members; a
    // Delivery's full name and default address); false for any other item. Default: false.
    virtual bool GetDeliveryRecipients(CElementData& item, std::string& header)
    {
        (void)item, (void)header;
        return false;
    }
    // MAY: whether a Group Delivery outside e-mails and the Recycle Bin has the name (case
    // ignored). Default: none has.
    virtual bool IsGroupDeliveryName(const std::string& name)
    {
        (void)name;
        return false;
    }
    // MAY: the full name of the Delivery that lists the address; false when none does. Default:
    // false.
    virtual bool FindDeliveryName(const std::string& address, std::string& fullName)
    {
        (void)address, (void)fullName;
        return false;
    }
};

struct CRecipientsHost {
    CHostSlot<IDeliveryRecipients> deliveries{"email: delivery recipients"};
};
CRecipientsHost& RecipientsHost();
