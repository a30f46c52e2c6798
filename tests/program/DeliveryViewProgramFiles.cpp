/*
 * Builds deliveries and e-mail filters in memory with the program's own model, appends them to a
 * data file, and reads chosen fields back for the tests to compare. Both directions first call
 * PrepareModel, since element creation and loading rely on the registered kinds. Writers fill a
 * local element and hand it to AppendElementToFile, where 0 means success. Readers pass a lambda
 * to VisitTopLevel, which owns the loaded file and closes it before returning.
 */
#include "DeliveryViewProgramFiles.h"

#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "deliveries_news/Delivery.h"
#include "deliveries_news/EMailFilter.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "forms/FieldData.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/Threads.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The context is set for the calling thread on every call, while the static initialiser runs the
// registrations once per process.
void PrepareModel()
{
    static CGlobalData context;
    SetThreadContext(&context);
    static const bool registered = [] {
        RegisterDataFileKinds();
        RegisterDocumentModel();
        RegisterForms();
        RegisterEMail();
        RegisterDeliveriesNewsKinds();
        return true;
    }();
    (void)registered;
}

// The first child for which visit returns true ends the search; later ones are skipped. The
// visitor must copy out what it needs, because the elements belong to a file closed here. False
// means either a failed load or no match.
template <class Visit>
bool VisitTopLevel(const std::string& path, Visit visit)
{
    PrepareModel();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    bool found = false;
    for (CElementData* child : file.GetChildArray())
        if (child && !found)
            found = visit(*child);
    file.Close(false);
    return found;
}

} // namespace

bool AppendBusyDeliveryToFile(const std::string& path, const std::string& name,
                              const std::vector<std::string>& addresses, const std::vector<int>& daysBack, int count)
{
    PrepareModel();
    CDeliveryData delivery(name.c_str(), addresses.empty() ? "" : addresses.front().c_str(), true);
    delivery.SetCaption(name);
    // Index 0 makes the first address the default; -1 stands for none when the list is empty.
    delivery.SetAddressList(addresses, addresses.empty() ? -1 : 0);
    for (int back : daysBack)
        for (int i = 0; i < count; ++i) {
            // With daysBack {0, 3, 40} and count 3 this makes nine e-mails, three per date. A
            // failure returns before anything is written to the file.
            auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
            if (!mail || delivery.AppendChild(mail) < 0)
                return false;
            mail->CreateStandardFields(true);
            mail->SetFlag(CEMailData::EF_RECEIVED, true);
            const std::string date = FormatDate(CCalDate::Today() - back, false) + " at 09:30";
            // Needs at least one address. Using the last keeps the e-mails matched to the delivery
            // after a test removes the first of two.
            mail->FindChildByCaption("From", 0, 1, true)->AsDocument()->SetText(addresses.back(), false);
            mail->FindChildByCaption("Time", 0, 1, true)->AsDocument()->SetText(date, false);
            mail->FindChildByCaption("Subject", 0, 1, true)->AsDocument()->SetText("Note", false);
        }
    return AppendElementToFile(path, &delivery) == 0;
}

bool AppendFilterToFile(const std::string& path, const std::string& name, const std::string& condition)
{
    PrepareModel();
    CEMailFilterData filter;
    filter.SetCaption(name);
    filter.m_nFields = CEMailFilterData::FieldSubject;
    filter.m_strCondition = condition;
    return AppendElementToFile(path, &filter) == 0;
}

bool ReadSavedDelivery(const std::string& path, const std::string& caption, CSavedDelivery& saved)
{
    return VisitTopLevel(path, [&](CElementData& child) {
        CDeliveryData* delivery = child.AsDelivery();
        // A group with the same caption is passed over, so the search goes on to a plain delivery.
        if (!delivery || delivery->IsGroup() || delivery->GetCaption() != caption)
            return false;
        if (const std::vector<std::string>* list = delivery->GetAddresses())
            saved.addresses = *list;
        saved.defaultAddress = delivery->GetDefaultAddress();
        saved.priority = delivery->m_priority;
        saved.newMessageAction = delivery->m_newMessageAction;
        saved.waitHours = delivery->m_waitHours;
        saved.encryptionKind = delivery->m_encryption.m_kind;
        saved.password = delivery->m_encryption.m_password;
        saved.soundFile = delivery->m_strSoundFile;
        return true;
    });
}

bool ReadFilterCondition(const std::string& path, const std::string& caption, std::string& condition)
{
    return VisitTopLevel(path, [&](CElementData& child) {
        CEMailFilterData* filter = child.AsEMailFilter();
        if (!filter || filter->GetCaption() != caption)
            return false;
        condition = filter->m_strCondition;
        return true;
    });
}

} // namespace program_test
