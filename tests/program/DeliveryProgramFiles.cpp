/*
 * Writes deliveries into a data file and reads data files back as plain strings, using the
 * program's own model classes without its windows. Every public function first prepares that
 * model, then either appends one element or loads the file, walks its top-level children and
 * closes it. The readers clear their output before loading and return false if the load fails.
 * Those that look for a caption take the first match and also return false when there is none, so
 * an empty result with true means that the element was found but held nothing to list.
 */
#include "DeliveryProgramFiles.h"

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/Delivery.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// Must run before any model object is made. The context is set for the calling thread on every
// call, while the kinds are registered once per process, by the initializer of a static local.
// Both statics live until the process ends, so the context pointer stays valid between calls.
void PrepareDeliveryModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        RegisterDeliveriesNewsKinds();
        RegisterDatabases();
        return true;
    }();
    (void)registered;
}

} // namespace

// The element is a local object that lives until the append has returned. AppendElementToFile
// reports success as 0, which is turned into true here.
bool AppendDeliveryToFile(const std::string& path, const std::string& name, const std::string& address)
{
    PrepareDeliveryModel();
    CDeliveryData delivery(name.c_str(), address.c_str(), true);
    delivery.SetCaption(name);
    return AppendElementToFile(path, &delivery) == 0;
}

// The recipients are stored in the group as the one string given, with no parsing or checking, and
// ReadGroupRecipients returns that member as it was loaded.
bool AppendGroupDeliveryToFile(const std::string& path, const std::string& name, const std::string& recipients)
{
    PrepareDeliveryModel();
    CGroupDeliveryData group(name.c_str());
    group.SetCaption(name);
    group.m_recipients = recipients;
    return AppendElementToFile(path, &group) == 0;
}

bool ReadGroupRecipients(const std::string& path, const std::string& caption, std::string& recipients)
{
    PrepareDeliveryModel();
    recipients.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        auto* group = dynamic_cast<CGroupDeliveryData*>(child);
        // The cast gives null for a null child and for other kinds of element, so both are
        // skipped. Testing found keeps the first of several groups with the same caption.
        if (!group || found || group->GetCaption() != caption)
            continue;
        found = true;
        recipients = group->m_recipients;
    }
    // The children are reached through the loaded file, so whatever the caller needs is copied
    // into its string before the close.
    file.Close(false);
    return found;
}

// Lists the captions directly inside the delivery, each followed by a semicolon: a single note
// Plan gives "Plan;". Deeper levels are not entered.
bool ReadDeliveryChildren(const std::string& path, const std::string& caption, std::string& children)
{
    PrepareDeliveryModel();
    children.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CDeliveryData* delivery = child ? child->AsDelivery() : nullptr;
        if (!delivery || found || delivery->GetCaption() != caption)
            continue;
        found = true;
        for (CElementData* inside : delivery->GetChildArray())
            if (inside)
                children += inside->GetCaption() + ";";
    }
    file.Close(false);
    return found;
}

// Goes down three levels: the delivery, its collections captioned "Sent Items", and the e-mails in
// them. Each e-mail adds its subject, then 1 if it is marked sent or 0 if not, then a semicolon,
// so a sent one with subject Hello gives "Hello1;".
bool ReadDeliverySentItems(const std::string& path, const std::string& caption, std::string& sent)
{
    PrepareDeliveryModel();
    sent.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        CDeliveryData* delivery = child ? child->AsDelivery() : nullptr;
        if (!delivery || found || delivery->GetCaption() != caption)
            continue;
        found = true;
        for (CElementData* inside : delivery->GetChildArray()) {
            CCollectionData* topic = inside ? inside->AsCollection() : nullptr;
            if (!topic || inside->GetCaption() != "Sent Items")
                continue;
            for (CElementData* item : topic->GetChildArray())
                if (CEMailData* email = item ? item->AsEMail() : nullptr) {
                    CElementData* subject = email->FindChildByCaption("Subject", 0, 1, true);
                    // An e-mail without a subject document still gets an entry, with just the
                    // digit and the semicolon.
                    std::string text = subject && subject->AsDocument() ? subject->AsDocument()->GetTextRef() : "";
                    // The document text can end in control characters that are not part of the
                    // subject. They are taken off the end only, in any order, so "Hello\r\x17"
                    // becomes "Hello".
                    while (!text.empty() && (text.back() == '\x17' || text.back() == '\r'))
                        text.pop_back();
                    sent += text + (email->IsSent() ? "1;" : "0;");
                }
        }
    }
    file.Close(false);
    return found;
}

// Captions come in file order, each ended by a semicolon, so a search for "Plan;" also matches a
// longer caption that ends in Plan.
bool ReadTopLevelCaptions(const std::string& path, std::string& captions)
{
    PrepareDeliveryModel();
    captions.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray())
        if (child)
            captions += child->GetCaption() + ";";
    file.Close(false);
    return true;
}

// Skips null children just as ReadTopLevelCaptions does, so the entries of both strings follow the
// same order.
bool ReadTopLevelKinds(const std::string& path, std::string& kinds)
{
    PrepareDeliveryModel();
    kinds.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray())
        if (child)
            kinds += child->GetTypeName() + ";";
    file.Close(false);
    return true;
}

// Deliveries are written as name and default address, with a plus in front when the address book
// flag is set, as in "+Ann Lee <address>;". Anything else in the topic appears as its caption in
// brackets, as in "[Plan];", so a test also sees elements that should not be there.
bool ReadTopicDeliveries(const std::string& path, const std::string& caption, std::string& deliveries)
{
    PrepareDeliveryModel();
    deliveries.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        if (!child || found || child->GetTypeCode() != ET_TOPIC || child->GetCaption() != caption)
            continue;
        found = true;
        // The type code checked above is what makes this static_cast valid; keep the two together.
        for (CElementData* inside : static_cast<CCollectionData*>(child)->GetChildArray())
            if (inside && !inside->AsDelivery())
                deliveries += "[" + inside->GetCaption() + "];";
            else if (CDeliveryData* delivery = inside ? inside->AsDelivery() : nullptr)
                deliveries += std::string((delivery->m_flags & CDeliveryData::FlagAddressBook) ? "+" : "") +
                              delivery->GetCaption() + " <" + delivery->GetDefaultAddress() + ">;";
    }
    file.Close(false);
    return found;
}

// Here found is set by the column, not by the topic: if the first topic of that name lacks the
// database or the column, a later one with the same caption is still searched. True with no cells
// means a column without records.
bool ReadTopicDatabaseColumn(const std::string& path, const std::string& topic, const std::string& database,
                             const std::string& column, std::vector<std::string>& cells)
{
    PrepareDeliveryModel();
    cells.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray()) {
        if (!child || found || child->GetTypeCode() != ET_TOPIC || child->GetCaption() != topic)
            continue;
        for (CElementData* inside : static_cast<CCollectionData*>(child)->GetChildArray()) {
            CDatabaseData* grid = inside ? inside->AsDatabase() : nullptr;
            // The column is looked up only in a database with the right caption; a null result
            // covers a wrong kind, a wrong caption and a missing column alike.
            CColumnData* shown = grid && grid->GetCaption() == database ? grid->FindColumnByCaption(column) : nullptr;
            if (!shown || found)
                continue;
            found = true;
            // Rows count from 1 up to and including the record count. Each grid row is turned into
            // a record index and that into a cell index, so the cells come out in grid order,
            // which need not be the order of the record array.
            for (int row = 1; row <= grid->GetRecordCount(); ++row) {
                std::string text;
                shown->GetCellDisplayText(grid->GetRecordCellIndex(grid->RecordIndexFromGridRow(row, true)), text, 4);
                cells.push_back(text);
            }
        }
    }
    file.Close(false);
    return found;
}

}  // namespace program_test
