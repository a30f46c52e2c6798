#pragma once
// The search of the correspondents by name and e-mail address behind the address-book search
// dialog.

#include <string>
#include <vector>

#include "email/AddressBook.h"

struct CAddressBookQuery {
    std::string name;
    bool nameLacks = false; // "doesn't contain"
    std::string address;
    bool addressLacks = false;
    bool either = false;         // "Or" joins the two tests, else "And"
    bool allDeliveries = false;  // else only those of the address book
};

// The correspondents the query lists, in the Deliveries' order: a test with an empty text never
// holds by itself; with "And" a failed test leaves the correspondent out. Compared without case.
std::vector<CCorrespondent> SearchCorrespondents(const CAddressBookQuery& query);
// The same over the given correspondents.
std::vector<CCorrespondent> SearchCorrespondents(const CAddressBookQuery& query,
                                                 const std::vector<CCorrespondent>& all);
