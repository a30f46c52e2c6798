/*
 * Builds topics of Deliveries from delimited text files and, in the other direction, fills the
 * address-book database from the listed Deliveries. An import reads a file into a temporary
 * database, lets the caller pick two columns and makes one Delivery from each usable record;
 * several files are gathered under an outer topic. Each import clears the link flag, and
 * LinkAddressBookToDeliveries later uses that flag to decide whether the database must be rebuilt.
 * Undo recording is suspended while topics or tables are filled. Topics are returned to the
 * caller, who then owns them.
 */
#include "deliveries_news/AddressBookImport.h"

#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "deliveries_news/AddressBookAnswers.h"
#include "deliveries_news/Delivery.h"
#include "email/MailRules.h"
#include "foundation/UtilFiles.h"
#include "grid/DBWizard.h"
#include "platform/CodePage.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/Undo.h"

namespace {

constexpr int kDisplayTextFlags = 4;

// The factory returns a general element, so one that turns out not to be a collection is deleted
// here instead of leaking. The caller owns the topic until it is inserted somewhere.
CCollectionData* NewTopic(const std::string& caption)
{
    CElementData* made = CreateElementOfType(ET_TOPIC);
    CCollectionData* topic = made ? made->AsCollection() : nullptr;
    if (!topic) {
        delete made;
        return nullptr;
    }
    topic->SetCaption(caption);
    return topic;
}

// A missing column gives an empty text, not an error.
std::string CellText(const CDatabaseData& database, int columnIndex, int recordIndex)
{
    std::string text;
    if (CColumnData* column = database.GetColumn(columnIndex))
        column->GetCellDisplayText(database.GetRecordCellIndex(recordIndex), text, kDisplayTextFlags);
    return text;
}

// Groups are left out here, although the address book itself can list them.
bool IsMirrored(const CDeliveryData& delivery)
{
    return (delivery.m_flags & CDeliveryData::FlagAddressBook) && !delivery.IsGroup() &&
           !IsInEMailOrRecycleBin(&delivery);
}

std::string JoinOtherAddresses(const CDeliveryData& delivery)
{
    std::vector<std::string> others;
    delivery.GetOtherAddresses(others);
    std::string joined;
    for (const std::string& address : others) {
        if (!joined.empty())
            joined += ';';
        joined += address;
    }
    return joined;
}

} // namespace

CCollectionData* ImportAddressBookFile(const std::string& path, const CChooseAddressColumns& choose)
{
    std::unique_ptr<CDatabaseData> database = ImportDelimitedDatabase(path);
    if (!database)
        return nullptr;
    const int columns = database->GetColumnCount();
    // The caller's choice counts captions, not columns. If grid columns 1 to 3 map to 0, -1 and 2,
    // shown is {0, 2}, and a chosen index of 1 means database column 2. Both vectors must
    // therefore grow together.
    std::vector<int> shown; // column index of each caption offered
    std::vector<std::string> captions;
    for (int grid = 1; grid <= columns; ++grid) {
        const int index = database->ColumnIndexFromGridColumn(grid);
        if (CColumnData* column = index >= 0 ? database->GetColumn(index) : nullptr) {
            shown.push_back(index);
            captions.push_back(column->GetCaption());
        }
    }
    int nameIndex = -1, addressIndex = -1;
    if (captions.empty() || !choose(captions, nameIndex, addressIndex))
        return nullptr;
    // The indexes come from a callback, so they are checked before they are used on shown. Name
    // and address may be the same column.
    if (nameIndex < 0 || addressIndex < 0 || size_t(nameIndex) >= shown.size() || size_t(addressIndex) >= shown.size())
        return nullptr;
    const int nameColumn = shown[size_t(nameIndex)];
    const int addressColumn = shown[size_t(addressIndex)];

    // The topic is made only after the columns are settled, so the earlier returns have nothing to
    // delete.
    CCollectionData* topic = NewTopic(Utf8ToCodePage(GetFileNamePart(path)));
    if (!topic)
        return nullptr;
    CUndoSuspender quiet;
    const int records = database->GetRecordCount();
    for (int row = 1; row <= records; ++row) {
        const int record = database->RecordIndexFromGridRow(row, true);
        if (record < 0)
            continue;
        const std::string name = CellText(*database, nameColumn, record);
        const std::string address = CellText(*database, addressColumn, record);
        auto* delivery = new CDeliveryData(name.c_str(), address.c_str(), true);
        delivery->SetCaption(name);
        // Inserting at 0 puts each Delivery ahead of the previous one: records A, B, C end up as
        // C, B, A. A negative result means the topic did not take the Delivery, so it is still
        // ours to delete.
        if (topic->InsertChild(0, delivery) < 0)
            delete delivery;
    }
    // The new Deliveries carry no record in the mirror yet, so the next link has to rebuild it.
    ClearAddressBookLinkFlag();
    return topic;
}

CCollectionData* ImportAddressBookFiles(const std::vector<std::string>& paths, const CChooseAddressColumns& choose)
{
    CCollectionData* outer = NewTopic(kImportedAddressesCaption);
    if (!outer)
        return nullptr;
    CUndoSuspender quiet;
    for (const std::string& path : paths)
        if (CCollectionData* topic = ImportAddressBookFile(path, choose))
            if (outer->InsertChild(0, topic) < 0)
                delete topic;
    // Counts the topics that really went in, since files that failed or were cancelled leave none.
    const int count = outer->GetChildCount(2);
    if (count == 1) {
        CElementData* only = outer->GetChild(0, 2);
        // The single topic is detached before its holder is deleted, because it is what the caller
        // gets.
        outer->RemoveChildWithClones(only, false);
        delete outer;
        return only ? only->AsCollection() : nullptr;
    }
    if (count == 0) {
        delete outer;
        return nullptr;
    }
    return outer;
}

// The order here must match the order of the cells that RebuildAddressBookFromDeliveries pushes
// for each row. A new column needs a change in both places.
const std::vector<std::string>& AddressBookColumnCaptions()
{
    static const std::vector<std::string> captions{"Title", "First Name", "Last Name", "E-mail", "Additional E-mail",
                                                   "Notes"};
    return captions;
}

bool RebuildAddressBookFromDeliveries(CDatabaseData& database)
{
    CUndoSuspender quiet;
    database.RemoveAllRecords(false);
    // Columns are taken from the end until none is left. If a removal does not lower the count,
    // the function gives up, as the loop would otherwise never end.
    while (database.GetColumnCount() > 0) {
        CColumnData* column = database.GetColumn(database.GetColumnCount() - 1);
        const int before = database.GetColumnCount();
        database.RemoveChildWithClones(column, true);
        if (database.GetColumnCount() >= before)
            return false;
    }
    // The captions form row 0 and the Deliveries follow, so with no listed Delivery the table
    // still gets its columns.
    CTableRows rows{AddressBookColumnCaptions()};
    for (const CMailRule& rule : GetMailRules()) {
        auto* delivery = dynamic_cast<CDeliveryData*>(rule.item);
        if (!delivery || !IsMirrored(*delivery))
            continue;
        rows.push_back({delivery->m_title, delivery->m_firstName, delivery->m_lastName, delivery->GetDefaultAddress(),
                        JoinOtherAddresses(*delivery), delivery->m_notes});
    }
    if (!database.BuildFromRows(rows, true))
        return false;
    database.SetCurrentColumnElement(nullptr);
    return true;
}

void LinkAddressBookToDeliveries()
{
    if (IsAddressBookLinked())
        return;
    if (CDatabaseData* book = g_pAddressBookDatabase)
        RebuildAddressBookFromDeliveries(*book);
    SetAddressBookLinked();
}
