/*
 * Deletes the journal of received mail once nothing waits for a save, and puts the journal's
 * e-mails back into the tree after a failure. Recovery loads the journal as a data file and
 * detaches its children one by one. An e-mail goes through the mail rules only if the message-id
 * lookup leads to the journal's own copy; what no rule takes collects in a recovery topic. That
 * topic ends up in the InBox, which is made when there is none, or directly below the root file.
 */
#include "email/MailJournal.h"

#include <new>
#include <unistd.h>

#include "app/App.h"
#include "datafiles/FileData.h"
#include "datafiles/FileDataPaths.h"
#include "datafiles/FileError.h"
#include "datafiles/FileSaving.h"
#include "elements/ElementModel.h"
#include "email/EMailData.h"
#include "email/MailRules.h"
#include "email/ReceivedFiling.h"
#include "foundation/UtilFiles.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr const char* kRecoveryCaption = "Mail recovered from failure.";

CCollectionData* RootTopic()
{
    CElementData* root = CElementModel::GetRootFile();
    return root ? root->AsCollection() : nullptr;
}

CCollectionData* NewTopic(const char* caption)
{
    auto* topic = new (std::nothrow) CCollectionData;
    if (topic)
        topic->SetCaption(caption);
    return topic;
}

void Discard(CElementData* item)
{
    // Stays in force until the function returns, so the delete itself runs with undo suspended.
    CUndoSuspender suspend(true);
    delete item;
}

// Only an e-mail that the identity map holds under its own identity is not in the tree yet.
bool IsOnlyCopy(CEMailData& mail)
{
    // The lookup answers with one object per id, so comparing addresses tells this copy from
    // another e-mail with the same id.
    const std::string& id = mail.GetMessageId();
    return !id.empty() && FindEMailByMessageId(id) == &mail;
}

// Files one e-mail taken from the journal; true when it went somewhere.
bool Restore(CEMailData* mail, CCollectionData& recovery)
{
    if (CApp* app = GetApp())
        app->AddReceivedEMail(mail);
    bool keepMessage = true;
    bool deleted = false;
    // With the recovery topic as destination, a Delivery made for an unknown sender lands there
    // too, unless it is made inside a filter.
    CCollectionData* taker = SortIncomingEMail(mail, &recovery, nullptr, keepMessage, deleted);
    // Must be tested before taker: a Delivery is returned even when it deleted or joined the
    // e-mail.
    if (deleted) {
        if (mail->GetParent())
            mail->GetParent()->RemoveChildWithClones(mail, true);
        else
            Discard(mail);
        return true;
    }
    // A taker alone proves nothing, because a filter is returned whatever it did. Only a parent
    // shows that the e-mail was filed.
    if (taker && mail->GetParent())
        return true;
    return recovery.AppendChild(mail) >= 0 || mail->GetParent() == &recovery;
}

} // namespace

std::string GetMailJournalPath() { return GetLocalMailFilePath(); }

void DeleteMailJournal()
{
    if (UnsavedReceivedCount().load() != 0)
        return;
    const std::string path = GetMailJournalPath();
    if (!path.empty() && FileExists(path))
        unlink(path.c_str());
}

CCollectionData* CreateInBox()
{
    CCollectionData* root = RootTopic();
    CCollectionData* inBox = root ? NewTopic("InBox") : nullptr;
    if (!inBox)
        return nullptr;
    for (const char* caption : {"Business", "Personal"})
        if (CCollectionData* topic = NewTopic(caption))
            if (inBox->AppendChild(topic) < INSERT_NO_SELECTOR_ROOM)
                delete topic;
    // The inserting calls here count as refused only when the result is too low and the parent is
    // not the wanted one; the topic then still belongs to this function.
    if (root->AppendChildWithClones(inBox) < INSERT_NO_SELECTOR_ROOM && inBox->GetParent() != root) {
        delete inBox;
        return nullptr;
    }
    // Set only after the insertion, so the refusal above leaves the pointer as it was.
    CCollectionData::g_pInBox = inBox;
    return inBox;
}

int RecoverMailJournal()
{
    const std::string path = GetMailJournalPath();
    if (path.empty() || !FileExists(path))
        return 0;
    CFileData journal;
    journal.SetPath(path);
    if (const int32_t code = journal.LoadWithProgress(OF_NO_CREATE); code < 0) {
        HandleError(&journal, code, "Error loading backup file:\n    ");
        return -1;
    }
    int restored = 0;
    if (journal.GetChildCount() > 0) {
        CCollectionData* recovery = NewTopic(kRecoveryCaption);
        if (!recovery)
            return -1;
        // Runs backwards because each pass takes a child out of the journal; the indexes still to
        // come stay valid.
        for (int i = journal.GetChildCount() - 1; i >= 0; --i) {
            CElementData* child = journal.GetChildAt(i);
            if (!child)
                continue;
            // From here on the loop owns the child, and each path below must hand it on or discard
            // it.
            journal.RemoveChildWithClones(child, false);
            child->SetTodo(true);
            CEMailData* mail = child->AsEMail();
            if (!mail) {
                if (recovery->AppendChild(child) < 0 && child->GetParent() != recovery)
                    Discard(child);
                continue;
            }
            if (!IsOnlyCopy(*mail)) {
                Discard(mail);
                continue;
            }
            if (Restore(mail, *recovery))
                ++restored;
            else
                Discard(mail);
        }
        // The topic holds the items no rule took and the Deliveries made in it; if it is empty,
        // everything went elsewhere and it is not needed.
        if (recovery->GetChildCount() > 0) {
            CCollectionData* home = CCollectionData::g_pInBox;
            if (!home)
                home = CreateInBox();
            if (!home)
                home = RootTopic();
            if (!home || (home->AppendChildWithClones(recovery) < INSERT_NO_SELECTOR_ROOM &&
                          recovery->GetParent() != home))
                Discard(recovery);
        } else {
            Discard(recovery);
        }
    }
    journal.Close(false);
    if (restored > 0)
        if (CApp* app = GetApp())
            app->NewMail().CheckNewMailAlert();
    return restored;
}
