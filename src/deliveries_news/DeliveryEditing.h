#pragma once
// The edits that the header windows of deliveries, group deliveries and e-mail filters, and the
// delivery's addresses and encryption dialogs, make in their items: each rule here, the windows
// only show and call them.

#include <memory>
#include <string>
#include <vector>

class CAutoEncryptionSettings;
class CDeliveryData;
class CEMailFilterData;
class CElementData;
class CGroupDeliveryData;

// The item was edited in its header: marked changed (contents and clones), its Selector line
// repainted.
void NoteHeaderEdit(CElementData& item);

// The default-address edit's text taken into the delivery: trimmed; with no default a non-empty
// text becomes the first address and the default; otherwise the default takes it, even empty.
void TakeDefaultAddressText(CDeliveryData& delivery, const std::string& text);
// The default-address edit lost the focus with this text: an empty one drops the default from
// the list, and the first remaining address becomes the default. Answers what the edit shows.
std::string LeaveDefaultAddress(CDeliveryData& delivery, const std::string& text);

// The first-name edit left: an empty caption takes the first name. True when the caption changed.
bool CaptionFromFirstName(CDeliveryData& delivery);
// The last-name edit left: a caption that is the first name becomes first and last name.
bool CaptionFromLastName(CDeliveryData& delivery);

// The priority label, "&Priority: %i".
std::string PriorityLabel(int priority);
// A new priority from the slider: stored, the item placed again among the mail rules by it and
// marked changed; false (nothing done) when it is the item's priority already.
bool ChangeDeliveryPriority(CDeliveryData& delivery, int priority);
bool ChangeFilterPriority(CEMailFilterData& filter, int priority);

// The password button of the encryption options: both texts upper-cased, then compared and
// measured. On Accepted the password holds the upper-case text to store.
enum class PasswordCheck { Accepted, Mismatch, TooLong };
PasswordCheck CheckEncryptionPassword(const std::string& password, const std::string& confirm, std::string& stored);
// The message of a refused password; empty for Accepted.
const char* PasswordCheckMessage(PasswordCheck check);
// The program's own encryption needs a stored password: false when the settings are kind 0
// without one (OK refused with kOwnCipherNeedsPassword).
bool MayKeepEncryption(const CAutoEncryptionSettings& settings);
inline constexpr const char* kOwnCipherNeedsPassword = "You must provide a password to use Korvane Encryption.";

// The addresses dialog's working copy of a delivery's addresses and its default.
class CDeliveryAddressList
{
public:
    explicit CDeliveryAddressList(const CDeliveryData& delivery);

    const std::vector<std::string>& GetEntries() const { return m_entries; }
    int GetDefault() const { return m_default; }
    // The row text: the address, with " (default)" for the default one.
    std::string GetLabel(int index) const;
    // A trimmed, non-empty text appended (the default when there was none); its index, or -1.
    int Add(const std::string& text);
    void Edit(int index, const std::string& text);
    // The entries removed; a removed default gives way to the first entry left.
    void Remove(std::vector<int> indexes);
    void SetDefault(int index);
    // The delivery takes the entries and the default.
    void ApplyTo(CDeliveryData& delivery) const;

private:
    std::vector<std::string> m_entries;
    int m_default = -1;
};

// A recipient of a group delivery as its list shows it: the delivery that owns the address, or a
// plain name and address.
struct CGroupRecipient {
    std::string name;
    std::string address;
    CDeliveryData* delivery = nullptr;
    int image = 0; // 54 with a delivery

    // With an address: the delivery of the address gives the name; with only a name: the
    // delivery of that full name gives its default address. Null with neither found.
    static std::unique_ptr<CGroupRecipient> Make(const std::string& name, const std::string& address);
    // The entry that stands for the recipient in the group's recipient text.
    std::string GetEntry() const;
    // The list row's text.
    std::string GetLabel() const;
};

// The recipients of the group's normalised text, in order.
std::vector<std::unique_ptr<CGroupRecipient>> ReadGroupRecipients(CGroupDeliveryData& group);
// Appends the recipient's entry when its address is not in the group yet; true when added.
bool AddGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& recipient);
// Takes the recipient's entry out of the recipient text; false when it was not found.
bool RemoveGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& recipient);
// Every occurrence of the old entry becomes the new one; false when none was found.
bool ReplaceGroupRecipient(CGroupDeliveryData& group, const CGroupRecipient& old, const CGroupRecipient& now);
