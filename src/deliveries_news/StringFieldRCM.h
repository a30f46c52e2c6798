#pragma once
// The part of the right-click menu of an e-mail's To, CC or BCC field that lists the known
// correspondents (deliveries in the address book) with check marks: a click adds or removes one
// as a recipient of the field.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CommandIds.h"

class CDeliveryData;
class CElementData;
class CKorvaneMenu;

// The commands after the last entry belong to other commands (61661 on).
inline constexpr int kMaxRecipientEntries = 100;

class CStringFieldRCM
{
public:
    // The field (not owned); must not be none.
    void SetField(CElementData* field);
    // The correspondents of the mail rules in their order (deliveries that are no group, not
    // inside an e-mail or the Recycle Bin, in the address book), each with the index of its
    // address in the field (-1 when absent); then the field's addresses, each entered for the
    // correspondent that owns it. At most kMaxRecipientEntries are listed.
    void Build();
    // One entry a correspondent: its caption, with "<" default address ">" when it has one; the
    // n-th entry has command ID_RECIPIENT_FIRST + n. Into a new menu when none is given.
    CKorvaneMenu* AppendMenuItems(CKorvaneMenu* menu);
    // The entry's state: false (disabled) when there is no such entry; checked when its
    // correspondent is in the field.
    bool OnUpdateRecipient(int command, bool& checked) const;
    // Adds or removes the correspondent and writes the field's text anew: entries joined by "; ",
    // a correspondent's as its recipient link, the others as they were.
    void OnRecipient(int command);

    const std::vector<std::string>& Addresses() const { return m_addresses; }

private:
    CElementData* m_field = nullptr;
    std::vector<std::pair<CDeliveryData*, int>> m_correspondents;
    std::vector<std::string> m_addresses;
};

// Whether an item is an e-mail's address field that takes the menu: a header field of an e-mail
// that was neither sent nor received, captioned "To", "CC" or "BCC" (any case).
bool TakesRecipientMenu(CElementData* field);
// The menu's entries in the right-click menus of those fields and their commands in the editor.
void InstallRecipientMenu();
