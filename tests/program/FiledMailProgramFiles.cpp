/*
 * Reads and builds mail data files in the test's own process through the model code. Both entry
 * points first set up the model, then work on a local CFileData, which they close once it was
 * loaded or created. Reading walks nested collections recursively and carries the current place
 * down.
 */
#include "FiledMailProgramFiles.h"

#include "datafiles/FileData.h"
#include "deliveries_news/DeliveriesNewsKinds.h"
#include "document/DocData.h"
#include "email/EMailData.h"
#include "email/HeaderVisibility.h"
#include "forms/FieldData.h"
#include "foundation/Threads.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"

namespace program_test {

namespace {

// The static locals make the registration run once per process, however many files are read or
// written; the thread context is set again on each call.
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

// A Delivery's caption replaces the place for what it holds, other collections pass theirs on: a
// mail in topic "Old" inside Delivery "News" gets "News".
void Collect(CCollectionData& topic, const std::string& place, std::vector<CFiledEMail>& mails)
{
    for (CElementData* child : topic.GetChildArray()) {
        if (!child)
            continue;
        if (CEMailData* mail = child->AsEMail())
            mails.push_back({place, GetFieldTextByCaption(mail, "Subject", true), !mail->IsRead()});
        else if (CCollectionData* inner = child->AsCollection())
            Collect(*inner, inner->AsDelivery() ? inner->GetCaption() : place, mails);
    }
}

} // namespace

bool ReadFiledEMails(const std::string& path, std::vector<CFiledEMail>& mails)
{
    PrepareModel();
    mails.clear();
    CFileData file;
    file.SetPath(path);
    if (file.LoadWithProgress(OF_NO_CREATE) != 0)
        return false;
    for (CElementData* child : file.GetChildArray()) {
        if (!child)
            continue;
        // A mail directly in the root has no topic around it, so its place is empty.
        if (CEMailData* mail = child->AsEMail())
            mails.push_back({"", GetFieldTextByCaption(mail, "Subject", true), !mail->IsRead()});
        else if (CCollectionData* topic = child->AsCollection())
            Collect(*topic, topic->GetCaption(), mails);
    }
    file.Close(false);
    return true;
}

bool WriteLocalMailFile(const std::string& path, const std::vector<std::string>& subjects)
{
    PrepareModel();
    CFileData file;
    file.SetCaption("Local Mail");
    if (file.CreateNew(true, path) != 0)
        return false;
    bool written = true;
    for (const std::string& subject : subjects) {
        auto* mail = static_cast<CEMailData*>(CreateElementOfType(ET_EMAIL));
        mail->CreateStandardFields(true);
        SetFieldTextByCaption(mail, "From", "Anne Lee <anne@example.org>");
        SetFieldTextByCaption(mail, "Subject", subject);
        written = written && file.AppendChild(mail) >= 0;
    }
    file.SetFileFlag(FDF_CONTENT_CHANGED, true);
    // The save is skipped once an append has failed, but the file is closed either way.
    written = written && file.Save(true) == 0;
    file.Close(false);
    return written;
}

}  // namespace program_test
