#pragma once
// The address book: picking recipients, resolving typed recipient texts and browsing the
// correspondents. The application owns one internal book over the Deliveries; its answers are
// 32-bit status codes. The Deliveries answer the book's questions through the host below, the
// recipient chooser's window through its own slot.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "email/Recipients.h"
#include "platform/HostSlot.h"

class CElementData;
class CRecipientChooser;

// Owns an item outside the tree (its header stays out of this one).
struct CElementDeleter {
    void operator()(CElementData* item) const;
};
using CElementOwner = std::unique_ptr<CElementData, CElementDeleter>;

namespace AbResult {
constexpr int32_t Ok = 0;
constexpr int32_t Unresolved = 1;                        // ResolveNames without questions
constexpr int32_t Cancelled = int32_t(0x80040113u);      // the user cancelled
constexpr int32_t Declined = int32_t(0x80004005u);       // ResolveNames with questions
constexpr int32_t InvalidArgument = int32_t(0x80070057u); // an external book that is not open
} // namespace AbResult

// The chooser's modal results beside OK and Cancel.
namespace ChooserResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int New = 1132;
constexpr int Properties = 1134;
} // namespace ChooserResult

// The New Delivery command of the main window.
inline constexpr int kNewDeliveryCommand = 1198;

class CAddressBookBase
{
public:
    virtual ~CAddressBookBase() = default;
    virtual bool IsOpen() = 0;
    virtual bool IsExternal() = 0;
    // Lets the user choose recipients; cc and bcc null when those lists are not offered.
    virtual int32_t Address(const std::string& caption, std::string& to, std::string* cc, std::string* bcc) = 0;
    virtual int32_t ShowAddressBook() = 0;
    // Resolves each given text in place, asking about doubtful entries only with ask.
    virtual int32_t ResolveNames(std::string* to, std::string* cc, std::string* bcc, bool ask) = 0;
    // A one-off entry identifier; only external books make them.
    virtual int32_t CreateOneOff(const std::string& name, const std::string& addressType, const std::string& address,
                                 CEntryId& entryId);
};

// The book over the Deliveries.
class CAddressBookInternal final : public CAddressBookBase
{
public:
    bool IsOpen() override { return true; }
    bool IsExternal() override { return false; }
    int32_t Address(const std::string& caption, std::string& to, std::string* cc, std::string* bcc) override;
    int32_t ShowAddressBook() override;
    int32_t ResolveNames(std::string* to, std::string* cc, std::string* bcc, bool ask) override;
};

// The application's book: made at e-mail initialisation (one made before is deleted first; kept
// only when open), deleted at exit. Null when there is none.
CAddressBookBase* GetAddressBook();
void CreateAddressBook();
void DeleteAddressBook();

// The recipient chooser for an e-mail about to be sent: the "To", "Cc" and "Bcc" fields (Cc and
// Bcc only when they exist) offered under "Choose Recipients ...", written back after OK. False
// when the user cancelled, the e-mail has no "To" field or there is no address book.
bool ChooseEMailRecipients(CElementData* email);

// The e-mail's "To", "Cc" and "Bcc" fields (those that exist) resolved by the application's book
// without questions; nothing without a book.
void ResolveRecipientFields(CElementData* email);

// One correspondent as the address book shows it.
struct CCorrespondent {
    CElementData* item = nullptr; // the Delivery or Group Delivery
    bool group = false;
    std::string fullName;
    std::string firstName;
    std::string lastName;
    std::string defaultAddress;
    std::vector<std::string> otherAddresses; // filled by GetAllCorrespondents
    bool inAddressBook = false;              // filled by GetAllCorrespondents
};

// What the address book asks of the Deliveries.
class IAddressBookDeliveries
{
public:
    virtual ~IAddressBookDeliveries() = default;
    // MAY: rewrites the recipient text entry by entry into references; false when an entry stayed
    // unresolved (or, asking, the user declined one). Default: the text unchanged, true.
    virtual bool ResolveRecipientList(std::string& text, bool ask)
    {
        (void)text, (void)ask;
        return true;
    }
    // MAY: the references of the text that name a group of the address book. Default: none.
    virtual std::string ExtractGroupReferences(const std::string& text)
    {
        (void)text;
        return {};
    }
    // MAY: the address book's Deliveries in the mail rules' order, the groups with members too
    // when offerGroups. Default: none.
    virtual std::vector<CCorrespondent> GetAddressBookEntries(bool offerGroups)
    {
        (void)offerGroups;
        return {};
    }
    // MAY: every Delivery and Group Delivery outside e-mails and the Recycle Bin, in the mail
    // rules' order, with its other addresses and whether it belongs to the address book.
    // Default: none.
    virtual std::vector<CCorrespondent> GetAllCorrespondents() { return {}; }
    // MAY: the Delivery of the address (address book or not); whether it is its default address.
    // Default: none.
    virtual bool FindCorrespondent(const std::string& address, CCorrespondent& found, bool& isDefault)
    {
        (void)address, (void)found, (void)isDefault;
        return false;
    }
    // MAY: a Delivery outside the tree named and addressed by the text, owned by the caller.
    // Default: none can be made.
    virtual CElementOwner NewTemporaryCorrespondent(const std::string& text, CCorrespondent& made)
    {
        (void)text, (void)made;
        return nullptr;
    }
    // MAY: takes the Delivery out of the address book and marks it changed. Default: nothing.
    virtual void RemoveFromAddressBook(CElementData& delivery) { (void)delivery; }
};

// The chooser's window, answered by the e-mail folder's windows.
class IRecipientChooserWindow
{
public:
    virtual ~IRecipientChooserWindow() = default;
    // MAY (user-interface thread): runs the chooser modally and answers its result. Default:
    // nobody chooses: Cancel.
    virtual int RunRecipientChooser(CRecipientChooser& chooser)
    {
        (void)chooser;
        return ChooserResult::Cancel;
    }
};

struct CAddressBookHost {
    CHostSlot<IAddressBookDeliveries> deliveries{"email: address-book deliveries"};
    CHostSlot<IRecipientChooserWindow> chooser{"email: recipient chooser window"};
};
CAddressBookHost& AddressBookHost();

// Whether the chooser lists group deliveries; the group editor turns it off while it chooses
// members.
extern bool OfferGroupDeliveries;
