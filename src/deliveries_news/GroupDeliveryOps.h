#pragma once
// What a group delivery does with its recipient text: the entry form, the normalised text, the
// addressing of a message and the clean-up of undeliverable addresses.

#include <string>
#include <vector>

class CCollectionData;
class CDeliveryData;
class CGroupDeliveryData;

// One entry of a recipient text: its address part and its decoded display name.
struct CRecipientEntry {
    std::string address;
    std::string name;
};

// The entries of a recipient text, in order.
std::vector<CRecipientEntry> SplitRecipientText(const std::string& text);

// A link showing the name and pointing to the address; without a name the address alone when it
// holds no "@", else a link showing and pointing to the address.
std::string FormatRecipientEntry(const std::string& name, const std::string& address);

// The delivery (type 20 only) whose full name is the name, case ignored: exactly, the highest
// priority and among equals the first met; otherwise the one whose full name holds the name, none
// when two do. Skips as FindDeliveryByAddress does.
CDeliveryData* FindDeliveryByName(const std::string& name, bool addressBookOnly, bool exact);

// The topic "Undeliverable E-Mails" that the returned-mail sorting fills (one child topic a failed
// address), among the InBox's children, or the root's without an InBox; null when there is none.
CCollectionData* FindUndeliverableTopic();

// The question asked before the addresses are dropped from the group.
std::string UndeliverableQuestion(CGroupDeliveryData& group, const std::vector<std::string>& dropped);

// The command "Remove Undeliverable Recipients": asks first, listing the addresses it drops.
// False when nothing was removed (nothing to remove, or the user said No).
bool RemoveUndeliverableRecipients(CGroupDeliveryData& group);

// The group editor's "Add...": the address book's chooser on the normalised recipient text, with
// neither this group nor any group offered; after OK the chosen text is the group's (marked
// changed) and the address-book database is linked anew. False when there is no book or the
// user cancelled.
bool ChooseGroupMembers(CGroupDeliveryData& group);
