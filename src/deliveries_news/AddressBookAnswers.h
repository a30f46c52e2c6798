#pragma once
// What the Deliveries answer the address book: name resolution of typed recipient texts, the
// group references of a text, the correspondents the book lists, and the flag that says the
// address-book database mirrors the Deliveries.

#include <string>

// Rewrites the recipient text entry by entry (joined by "; "): an address-book Delivery's address,
// a well-formed address, or a name that one address-book Delivery's full name holds becomes a
// recipient reference; anything else stays as its bare address and makes the answer false, and
// with ask the user may accept it (no further questions after a Cancel).
bool ResolveRecipients(std::string& text, bool ask);

// The references of the text without an address that name a Group Delivery of the address book,
// joined by "; ".
std::string ExtractGroupReferences(const std::string& text);

// Says that the address-book database no longer mirrors the Deliveries' names and addresses; the
// next link rebuilds it.
void ClearAddressBookLinkFlag();
bool IsAddressBookLinked();
void SetAddressBookLinked();

// Installs the answers in the e-mail folder's address-book host.
void InstallAddressBookAnswers();
