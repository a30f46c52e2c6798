/*
 * Makes attachment items from files the user picks and puts them into the fields topic of an HTML
 * e-mail, or else into the topic that receives new items. InsertAttachments settles the place
 * first, then asks for files, inserts the items, records them for undo and reports failures once
 * at the end. UpdateInsertAttachment finds the e-mail through the same CurrentEMail, so the
 * command's state follows the same current item.
 */
#include "attachments/ui/InsertAttachmentCommand.h"

#include <wx/event.h>

#include <string>
#include <vector>

#include "app/ui/MainFRM.h"
#include "attachments/Attachment.h"
#include "attachments/AttachmentData.h"
#include "commands/CommandFrame.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "document/DocumentHost.h"
#include "email/EMailData.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

constexpr int kUndoInsertAttachment = 66;

// The e-mail of the current item (resolved through a grid-shown parent), or of its parent.
CEMailData* CurrentEMail()
{
    CElementData* current = CElementData::CurrentElement;
    if (!current)
        return nullptr;
    // Resolving can change the element or yield null, which is why current is tested again below.
    if (CCollectionData* parent = current->GetParent())
        current = parent->ResolveGridChild(current);
    if (CEMailData* mail = current ? current->AsEMail() : nullptr)
        return mail;
    // Looks one level up only; an item nested deeper in an e-mail does not find it.
    CCollectionData* parent = current ? current->GetParent() : nullptr;
    return parent ? parent->AsEMail() : nullptr;
}

void UpdateInsertAttachment(wxUpdateUIEvent& event)
{
    if (CEMailData* mail = CurrentEMail()) {
        // The order matters: an e-mail that can't be edited disables the command before its HTML
        // body could enable it. Other cases follow the general insert rule.
        if (!mail->CanEdit(nullptr, false)) {
            event.Enable(false);
            return;
        }
        if (mail->HasHtmlBody()) {
            event.Enable(true);
            return;
        }
    }
    CItemCommandState state;
    OnUpdateInsert(ID_INSERT_ATTACHMENT, state);
    event.Enable(state.enabled);
}

void InsertAttachments()
{
    CCollectionData* topic = GetWritableInsertTopic();
    CEMailData* mail = CurrentEMail();
    // With no e-mail around the current item, the receiving topic may be one itself.
    if (!mail && topic)
        mail = topic->AsEMail();
    CEMailData* fields = mail && mail->HasHtmlBody() ? mail->GetFieldsTopic(false) : nullptr;
    // Without an HTML body, or when GetFieldsTopic gives null, the items go to the ordinary insert
    // topic.
    CCollectionData* place = fields ? fields : topic;
    if (!place)
        return;
    TraceCommand("Add an attachment inside ", place);
    std::vector<std::string> paths;
    if (!DocumentHost().attachmentDialogs.Get().ChooseFiles(false, paths) || paths.empty())
        return;

    int tried = 0;
    int failed = 0;
    std::vector<CElementData*> made;
    for (const std::string& path : paths) {
        ++tried;
        auto* item = new CAttachmentData(path.c_str());
        // An item without an attachment stands for a file that could not be opened. It is not in
        // any topic yet, so it is deleted here, and the loop goes on with the next path.
        if (!item->GetAttachment()) {
            delete item;
            ++failed;
            continue;
        }
        if (fields) {
            fields->AppendChildWithClones(item, false);
            mail->SetExpanded(true);
        } else if (InsertElementHere(item, place, true) < INSERT_NO_SELECTOR_ROOM) {
            break;
        }
        made.push_back(item);
        item->UpdateAttachmentSavingMode();
        if (CSelectorFileAttachment* file = item->GetAttachment(); file && file->IsImage())
            file->SetThumbnail(true);
    }
    if (made.size() > 1)
        BeginUndoStep();
    for (CElementData* item : made)
        CreateUndoRecord(item, nullptr, -1, kUndoInsertAttachment, false, nullptr);
    EndUndoStep();
    // Only a choice of several files moves the current item. If the first of three fails, tried is
    // 3, made holds two, and the second file's item becomes current.
    if (tried > 1 && !made.empty()) {
        CommandsHost().selector.Get().EndEdit();
        made.front()->MakeCurrent(false, false, 0);
    }
    // Three failures out of three give the stop message; one out of three gives the milder one
    // below.
    if (failed == tried && failed > 0)
        SafeMessageBox("Could not open the file(s) specified. Make sure it\nis not used by another application or "
                       "user\nand try again.",
                       Msg::Ok | Msg::IconStop);
    else if (failed > 0)
        SafeMessageBox("Some of the files could not be opened. Make sure\nthey are not used by another application "
                       "or user\nand try again.",
                       Msg::Ok | Msg::IconInformation);
}

} // namespace

void InstallInsertAttachmentCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(ID_INSERT_ATTACHMENT, &InsertAttachments, &UpdateInsertAttachment);
}
