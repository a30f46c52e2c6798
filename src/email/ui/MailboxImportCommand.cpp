/*
 * Runs the import of mail from other programs into the topic at the current item. The source
 * dialog comes first, then the target topic is resolved, and then the import function of the
 * chosen source gets that topic, a start folder and callbacks that open further dialogs. The
 * command's update handler resolves the same target, so the command is enabled only while there is
 * one.
 */
#include "email/ui/MailboxImportCommand.h"

#include <cstdlib>
#include <string>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "elements/ElemTypes.h"
#include "email/MailboxImport.h"
#include "email/ui/MailboxImportDialogs.h"
#include "foundation/AppUtil.h"
#include "foundation/ui/FileDlg.h"
#include "topics/CollData.h"

namespace {

// The current item (as the selector shows it) when it is a topic, else its parent.
CCollectionData* TargetTopic()
{
    CElementData* item = CElementData::CurrentElement;
    item = item ? ResolveGridChild(item) : nullptr;
    if (!item)
        return nullptr;
    // A collection that is neither an ET_TOPIC nor a file is no target itself; like other items it
    // gives way to its parent.
    if (CCollectionData* topic = item->AsCollection(); topic && (item->GetTypeCode() == ET_TOPIC || topic->AsFile()))
        return topic;
    return item->GetParent();
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // An unset or empty HOME gives the root folder, so callers can append to the result or start a
    // picker there.
    return home && *home ? home : "/";
}

void OnImportEMailMessages(CMainFrame& frame)
{
    LogUserAction("Import e-mail messages");
    CImportDialog::Source source = CImportDialog::SourceNone;
    std::string netscapeFolder = FindThunderbirdLocalFolders(HomeFolder());
    {
        // The block destroys the dialog before the next one opens; only the source is carried out
        // of it.
        CImportDialog dialog(&frame, netscapeFolder);
        if (dialog.ShowModal() != wxID_OK)
            return;
        source = dialog.GetSource();
    }
    CCollectionData* target = TargetTopic();
    if (!target)
        return;
    auto choose = [&frame](CMailboxesImport& import) { return RunMailboxesImportDialog(&frame, import); };
    if (source == CImportDialog::SourceOutlookExpress) {
        // Static, so the next import in this run starts from the folder left here.
        static std::string storeFolder;
        if (storeFolder.empty())
            storeFolder = HomeFolder();
        if (!BrowseForFolder(storeFolder, "Select the Outlook Express store folder", &frame))
            return;
        ImportOutlookExpress(*target, storeFolder, theAppSettings.messagesFromOe5, choose);
    } else if (source == CImportDialog::SourceNetscape) {
        auto pick = [&frame](std::string& folder) {
            return BrowseForFolder(folder, "Select the folder of the mail boxes", &frame);
        };
        ImportNetscapeMail(*target, netscapeFolder, theAppSettings.messagesFromNetscape, pick, choose);
    } else if (source == CImportDialog::SourceMaildir) {
        static std::string maildir;
        // On first use ~/Maildir is taken if it is a Maildir, else the home folder; in that case
        // the test below opens the picker, unless the home folder is itself a Maildir.
        if (maildir.empty())
            maildir = IsMaildir(HomeFolder() + "/Maildir") ? HomeFolder() + "/Maildir" : HomeFolder();
        auto pick = [&frame](std::string& folder) {
            return BrowseForFolder(folder, "Select the Maildir folder", &frame);
        };
        // The folders left unchecked are kept for this run only.
        static std::vector<std::string> excluded;
        if (!IsMaildir(maildir) && !pick(maildir))
            return;
        ImportMaildir(*target, maildir, excluded, pick, choose);
    }
}

} // namespace

void InstallMailboxImportCommand(CMainFrame& frame)
{
    frame.SetCommandHandler(kImportEMailMessagesCommand, [&frame] { OnImportEMailMessages(frame); },
                            [](wxUpdateUIEvent& event) { event.Enable(TargetTopic() != nullptr); });
}
