#pragma once
// Address books from comma-separated text: each file becomes a topic of address-book Deliveries
// named and addressed by two of its columns; and the address-book database that mirrors the
// address-book Deliveries.

#include <functional>
#include <string>
#include <vector>

class CCollectionData;
class CDatabaseData;

// Asked once a file: the column captions in display order; false after Cancel, else the chosen
// name and address indexes into the captions.
using CChooseAddressColumns =
    std::function<bool(const std::vector<std::string>& captions, int& nameIndex, int& addressIndex)>;

// The caption of the topic that holds the topics of several imported files.
inline constexpr const char* kImportedAddressesCaption = "Import from comma-separated text";

// One file (a UTF-8 path) as a topic captioned with the file's name, its Deliveries listed last
// record first; null when the file gives no database or the user cancelled the columns.
CCollectionData* ImportAddressBookFile(const std::string& path, const CChooseAddressColumns& choose);

// Every file in order: null when none gave a topic, the file's topic when one did, else a topic
// captioned kImportedAddressesCaption holding them, the last file's first. Not inserted anywhere.
CCollectionData* ImportAddressBookFiles(const std::vector<std::string>& paths, const CChooseAddressColumns& choose);

// The captions of the mirror's columns, left to right.
const std::vector<std::string>& AddressBookColumnCaptions();

// Empties the database and fills it with the mirror's columns and one record a listed Delivery, in
// the mail rules' order; false when the database refused the table.
bool RebuildAddressBookFromDeliveries(CDatabaseData& database);

// Rebuilds the address-book database (when there is one) unless the mirror is linked already; the
// link flag is set afterwards.
void LinkAddressBookToDeliveries();
