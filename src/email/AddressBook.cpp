/*
 * Connects e-mail recipient fields with the Deliveries and the chooser window, both reached
 * through host slots. Field texts are read from the e-mail's child documents, passed through the
 * one application-wide book, and written back by the caller. CreateAddressBook must have run
 * first; without a book the two field functions change nothing.
 */
#include "email/AddressBook.h"

#include "elements/ElemData.h"
#include "elements/ElementsHost.h"
#include "document/DocData.h"
#include "email/RecipientChooser.h"
#include "foundation/AppUtil.h"
#include "topics/CollData.h"

bool OfferGroupDeliveries = true;

namespace {

std::unique_ptr<CAddressBookBase> g_addressBook;

IAddressBookDeliveries& Deliveries() { return AddressBookHost().deliveries.Get(); }

int RunChooser(CRecipientChooser& chooser)
{
    chooser.Open();
    return AddressBookHost().chooser.Get().RunRecipientChooser(chooser);
}

// "Properties" makes the reported Delivery current.
void ShowReported(CRecipientChooser& chooser)
{
    if (CElementData* item = chooser.GetReported())
        item->MakeCurrent(true, false, 0);
}

} // namespace

// Defined here because deleting needs the complete element type, which the header only declares.
void CElementDeleter::operator()(CElementData* item) const { delete item; }

int32_t CAddressBookBase::CreateOneOff(const std::string& name, const std::string& addressType,
                                       const std::string& address, CEntryId& entryId)
{
    (void)name, (void)addressType, (void)address;
    entryId.clear();
    return AbResult::InvalidArgument;
}

int32_t CAddressBookInternal::Address(const std::string& caption, std::string& to, std::string* cc, std::string* bcc)
{
    // The chooser edits copies, so the caller's texts stay untouched unless the user confirms with
    // OK.
    std::string toCopy = to;
    std::string ccCopy = cc ? *cc : std::string();
    std::string bccCopy = bcc ? *bcc : std::string();
    // Group references are taken from the To text as it was passed in, before resolving rewrites
    // the copy.
    const std::string groups = Deliveries().ExtractGroupReferences(toCopy);
    Deliveries().ResolveRecipientList(toCopy, false);
    if (cc)
        Deliveries().ResolveRecipientList(ccCopy, false);
    if (bcc)
        Deliveries().ResolveRecipientList(bccCopy, false);
    CRecipientChooser chooser(caption, &toCopy, cc ? &ccCopy : nullptr, bcc ? &bccCopy : nullptr, groups);
    const int result = RunChooser(chooser);
    if (result == ChooserResult::Ok) {
        to = toCopy;
        if (cc)
            *cc = ccCopy;
        if (bcc)
            *bcc = bccCopy;
        return AbResult::Ok;
    }
    if (result == ChooserResult::New)
        ElementsHost().application.Get().PostCommand(kNewDeliveryCommand);
    else if (result == ChooserResult::Properties)
        ShowReported(chooser);
    // New and Properties also end here: the choice is dropped and the caller sees a cancellation,
    // while the posted command or the shown Delivery takes over.
    return AbResult::Cancelled;
}

int32_t CAddressBookInternal::ShowAddressBook()
{
    // No lists are passed, so this only browses, and the status is Ok however the chooser was
    // closed.
    CRecipientChooser chooser("Address Book", nullptr, nullptr, nullptr);
    const int result = RunChooser(chooser);
    if (result == ChooserResult::New)
        ElementsHost().application.Get().PostCommand(kNewDeliveryCommand);
    else if (result == ChooserResult::Properties)
        ShowReported(chooser);
    return AbResult::Ok;
}

int32_t CAddressBookInternal::ResolveNames(std::string* to, std::string* cc, std::string* bcc, bool ask)
{
    bool failed = false;
    // Every given list is resolved even after a failure, but questions stop at the first one. If
    // an entry in To is declined, Cc and Bcc are still resolved, silently. Null lists are skipped
    // and do not count as failures.
    for (std::string* text : {to, cc, bcc})
        if (text && !Deliveries().ResolveRecipientList(*text, ask && !failed))
            failed = true;
    if (!failed)
        return AbResult::Ok;
    return ask ? AbResult::Declined : AbResult::Unresolved;
}

CAddressBookBase* GetAddressBook() { return g_addressBook.get(); }

void CreateAddressBook()
{
    // The old book goes before the new one is built, so two never exist together.
    g_addressBook.reset();
    auto book = std::make_unique<CAddressBookInternal>();
    if (book->IsOpen())
        g_addressBook = std::move(book);
}

void DeleteAddressBook() { g_addressBook.reset(); }

namespace {

struct CRecipientFields {
    CElementData* to = nullptr;
    CElementData* cc = nullptr;
    CElementData* bcc = nullptr;
};

CRecipientFields FindRecipientFields(CCollectionData& email)
{
    // A child that is not a document counts as missing, which lets the callers use AsDocument on
    // any field they got without testing it again.
    auto field = [&email](const char* caption) {
        CElementData* child = email.FindChildByCaption(caption, 0, 1, true);
        return child && child->AsDocument() ? child : nullptr;
    };
    return {field("To"), field("Cc"), field("Bcc")};
}

} // namespace

void ResolveRecipientFields(CElementData* email)
{
    CCollectionData* topic = email ? email->AsCollection() : nullptr;
    CAddressBookBase* book = GetAddressBook();
    if (!topic || !book)
        return;
    const CRecipientFields fields = FindRecipientFields(*topic);
    std::string texts[3];
    CElementData* each[3] = {fields.to, fields.cc, fields.bcc};
    for (int i = 0; i < 3; ++i)
        if (each[i])
            texts[i] = GetFieldText(each[i]);
    // Missing fields are passed as null. The status is not used: the texts are written back even
    // when some entries stayed unresolved, so those that were resolved are kept.
    book->ResolveNames(each[0] ? &texts[0] : nullptr, each[1] ? &texts[1] : nullptr, each[2] ? &texts[2] : nullptr,
                       false);
    for (int i = 0; i < 3; ++i)
        if (each[i])
            each[i]->AsDocument()->SetText(texts[i], false);
}

bool ChooseEMailRecipients(CElementData* email)
{
    CCollectionData* topic = email ? email->AsCollection() : nullptr;
    CAddressBookBase* book = GetAddressBook();
    if (!topic || !book)
        return false;
    const CRecipientFields fields = FindRecipientFields(*topic);
    CElementData* toField = fields.to;
    CElementData* ccField = fields.cc;
    CElementData* bccField = fields.bcc;
    // To is required, while a missing Cc or Bcc only means that the list is not offered.
    if (!toField)
        return false;
    std::string to = GetFieldText(toField);
    std::string cc = ccField ? GetFieldText(ccField) : std::string();
    std::string bcc = bccField ? GetFieldText(bccField) : std::string();
    const int32_t result =
        book->Address("Choose Recipients ...", to, ccField ? &cc : nullptr, bccField ? &bcc : nullptr);
    if (result == AbResult::Cancelled)
        return false;
    // Only a cancellation answers false. Any other failure is traced and answers true, with the
    // fields left as they were; the internal book itself returns just Ok or Cancelled.
    if (result != AbResult::Ok) {
        TraceOut("QueryRecipients failed, %#x\n", unsigned(result));
        return true;
    }
    toField->AsDocument()->SetText(to, false);
    if (ccField)
        ccField->AsDocument()->SetText(cc, false);
    if (bccField)
        bccField->AsDocument()->SetText(bcc, false);
    return true;
}

// The host is built on the first call, so its slots can be used whatever the order in which other
// globals are initialised.
CAddressBookHost& AddressBookHost()
{
    static CAddressBookHost host;
    return host;
}
