#pragma once
// New outgoing e-mails: CreateEMailMessage with its option bits, the mailto: parser, and the
// greeting and closing texts put around new and reply bodies.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostSlot.h"

class CCollectionData;
class CDocData;
class CElementData;
class CEMailData;
class CHTMLField;
class CMailAccount;

// The option word of CreateEMailMessage.
enum NewEMailOption : uint32_t {
    NEM_COPY_SOURCE = 0x1,           // the source into the body, the caret where the source's is
    NEM_APPEND_SOURCE = 0x2,         // the source appended to the body
    NEM_AFTER_CURRENT = 0x4,         // after the target's current child, not before it
    NEM_CHOOSER = 0x8,               // the address chooser, the active address even in a Delivery
    NEM_COPY_DATA = 0x10,            // the data topic's items copied
    NEM_MAILTO = 0x20,               // the recipients text is a mailto: text
    NEM_REMOVE_ATTACHMENTS = 0x40,   // attachment items go after the data topic came in
    NEM_FORWARD = 0x80,              // a forward
    NEM_STRIP_DATA = 0x100,          // data items and markers go with WhereToIncludeEmbeddedData 2
    NEM_FRESH = 0x200,               // a fresh e-mail, not a copy of the default e-mail item
};
// What the callers pass.
inline constexpr uint32_t kNewEMailCommandOptions = 0;
inline constexpr uint32_t kReplyOptions = 0x104;
inline constexpr uint32_t kForwardOptions = 0x9C;
inline constexpr uint32_t kCommandLineMailToOptions = 0x230;
inline constexpr uint32_t kSystemMailToOptions = 0x20;
inline constexpr uint32_t kAddressClickOptions = 0;

struct CNewEMailRequest {
    std::string recipients; // a To text, or with NEM_MAILTO a mailto: text
    std::string cc;
    std::string subject;
    std::string account; // not used: the account comes from the Delivery or the default one
    CElementData* source = nullptr; // a rich-text document or an HTML field giving the body
    uint32_t options = 0;
    CElementData* dataTopic = nullptr;
    bool sendNow = false;
};

// The e-mail made from the request and placed in the current topic: true when one was made or
// the user cancelled the address chooser, false when none could be (no default mail account, no
// insertion target, no new e-mail item). made, when given, gets the new e-mail or null.
bool CreateEMailMessage(const CNewEMailRequest& request, CEMailData** made = nullptr);

// A new e-mail item in no tree: a copy of the default e-mail item when useDefaultItem and one is
// set, else a fresh one with the outgoing standard fields; null when none can be made.
CEMailData* NewEMailElement(bool useDefaultItem);

inline constexpr int kNewEMailCommand = 853;
inline constexpr int kNewHtmlEMailCommand = 1453;
// Whether New e-mail may run: a default account and a topic that takes the e-mail (the context
// item when it is a topic).
bool CanCreateNewEMail(CElementData* contextItem);
// New e-mail (853) and the HTML e-mail (1453, its page's text in htmlBody, null or empty when
// the user chose none): false when the command is not handled.
bool OnNewEMail(int command, const std::string* htmlBody = nullptr);

// Every "%" with two hexadecimal digits becomes their byte; anything else is copied.
void DecodePercentEscapes(std::string& text);

// What a mailto: text asks for. to, cc, bcc and subject hold no byte below 32; the body holds
// no NUL and keeps its line breaks; attachments are the x-att paths, unchecked.
struct CMailToFields {
    std::string to, cc, bcc, subject, body;
    std::vector<std::string> attachments;
};
CMailToFields ParseMailToText(std::string_view text);

// The x-att paths that may be attached: regular files this user may read, at most 99. lines
// show each accepted path (a link with its target) for the question.
struct CMailToAttachments {
    std::vector<std::string> accepted;
    std::vector<std::string> lines;
    std::vector<std::string> refused;
};
inline constexpr size_t kMaxMailToAttachments = 99;
CMailToAttachments CheckMailToAttachments(const std::vector<std::string>& paths);
// The one question that lists the files; No is the default.
std::string MailToAttachmentQuestion(const CMailToAttachments& files);

class CDocData;
// The body takes the source's document attributes but keeps its caption, place and size, its
// layout bits and its attribute bits 5 and 6.
void TakeBodyAttributes(CDocData& body, const CDocData& source);

// The names a greeting fills in.
struct CSenderNames {
    std::string first, last, title;
};
// The names of the sender field's first address (its Delivery's when one lists it, else split
// from the display name), or of the Delivery without a sender field; false when none were found.
bool GetSenderNameParts(CElementData* senderField, CSenderNames& names, CElementData* delivery);
// "@first", "@last" and "@title" (any case) replaced by the names.
std::string ReplaceNamePlaceholders(std::string_view text, const CSenderNames& names);

// The greeting and closing of a Delivery, account or the settings.
struct CGreetingTexts {
    std::string greeting, closing;
};
// Both from the Delivery when it sets either; otherwise each from the account's signature, else
// from the settings (only with useSettings).
CGreetingTexts ChooseGreetingTexts(CElementData* delivery, const CMailAccount* account, bool useSettings);
// The account whose address the text names, else the default account.
const CMailAccount* FindAccountByText(const std::string& accountText);

// Rich text (lines end with CR): the greeting before body, the closing after it; greetingLength
// gets the greeting's length. True when either was added.
bool BuildGreetingText(std::string& body, CElementData* senderField, int& greetingLength, CElementData* delivery,
                       const std::string& accountText);
// The greeting and closing put into an HTML body (an empty body gets a page of its own).
void InsertGreetingIntoHtmlBody(CEMailData& email, CHTMLField& body, CElementData* delivery,
                                const CMailAccount* account);
// The document's "@first", "@last", "@title" filled from the recipient field and "@message" taken
// out: the first position of "@message", or -1. The text changes only when something was replaced.
int ApplyTemplatePlaceholders(CDocData& document, CElementData* recipientField);

// What a new e-mail learns of a Delivery (or Group Delivery) and of an e-mail filter.
struct CDeliveryProfile {
    std::string greeting, closing;
    CSenderNames names;
    std::string defaultAddress;
    std::string accountName;
    bool group = false;
    int mailAction = 0;
    bool confirmDelivery = false;  // its option bit 3
    bool removeOpeningLines = false; // its option bit 6
};

// Answered by the Deliveries' folder. Without it no item is a Delivery.
class INewEMailDeliveries
{
public:
    virtual ~INewEMailDeliveries() = default;
    // MAY: the profile of a Delivery item; false for other items. Default: false.
    virtual bool GetDeliveryProfile(CElementData& item, CDeliveryProfile& profile)
    {
        (void)item, (void)profile;
        return false;
    }
    // MAY: the mail action of an e-mail filter, -1 for other items. Default: -1.
    virtual int GetFilterMailAction(CElementData& item)
    {
        (void)item;
        return -1;
    }
    // MAY: the Delivery fills the e-mail's Reply To, To, Cc and Bcc. Default: nothing.
    virtual void FillAddressFields(CElementData& delivery, CEMailData& email) { (void)delivery, (void)email; }
};

// The address chooser on a new e-mail, answered by the recipient chooser's window.
class INewEMailChooser
{
public:
    virtual ~INewEMailChooser() = default;
    // MAY: lets the user choose the recipients; false when cancelled. Default: the e-mail's own
    // chooser over the address book (CEMailData::ChooseRecipients).
    virtual bool ChooseRecipients(CEMailData& email);
};

struct CNewEMailHost {
    CHostSlot<INewEMailDeliveries> deliveries{"email: new e-mail deliveries"};
    CHostSlot<INewEMailChooser> chooser{"email: new e-mail address chooser"};
};
CNewEMailHost& NewEMailHost();

// An e-mail, form, database, report or news article: new e-mails go beside it, not into it.
bool IsFormFamily(const CElementData* item);
// The unread mark of a new e-mail in target: by the mail action of the target, its Delivery or
// its e-mail filter, else by ShowNewMailIconForOutgoingMail.
bool StartsUnread(CCollectionData* target);

// The profile of the item when it is a Delivery; false otherwise.
bool GetDeliveryProfile(CElementData* item, CDeliveryProfile& profile);
// The item when it is a Delivery, else its nearest ancestor that is one, else null.
CElementData* FindEnclosingDelivery(CElementData* item);
