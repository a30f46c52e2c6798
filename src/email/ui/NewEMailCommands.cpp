/*
 * Registers the commands that create e-mails, each with an update handler that decides whether it
 * is enabled. New e-mails depend on the context menu's element, answers on the active e-mail and a
 * default mail account. The replies and Forward share one check, which gets the command's id
 * because the commands need different captions in the e-mail.
 */
#include "email/ui/NewEMailCommands.h"

#include <wx/filedlg.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "email/EMailData.h"
#include "email/NewEMail.h"
#include "email/Replies.h"
#include "foundation/AppUtil.h"
#include "foundation/Messages.h"
#include "mail_protocols/MailAccount.h"
#include "topics/CollData.h"

namespace {

// The page of the HTML e-mail: empty after Cancel or for an empty file.
bool ChooseHtmlBody(CMainFrame& frame, std::string& html)
{
    wxFileDialog dialog(&frame, "Select body for HTML e-mail message", wxEmptyString, wxEmptyString,
                        "HTML Documents (*.htm, *.html)|*.htm;*.html|All files (*.*)|*", wxFD_OPEN);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const std::string path = dialog.GetPath().utf8_string();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        SafeMessageBox("Can't open file: " + path + "\n" + std::strerror(errno), Msg::Ok);
        return false;
    }
    char block[4096];
    // The last read fails on a partial block, but gcount() still gives its length, so the tail is
    // kept. A file of 5000 bytes adds 4096 and then 904; the next read yields 0 and ends the loop.
    while (file.read(block, sizeof block) || file.gcount() > 0)
        html.append(block, size_t(file.gcount()));
    return !html.empty();
}

// Replies and forwards are not offered over a multi-selection; a reply needs an address to
// answer.
bool CanAnswer(int command)
{
    if (HasMultiSelection() || !g_pDefaultMailAccount())
        return false;
    CEMailData* mail = GetActiveEMail();
    CCollectionData* parent = mail ? mail->GetParent() : nullptr;
    // A parent that is not null implies an e-mail that is not null, so mail can be used from here
    // on.
    if (!parent || mail->IsInForeignRecycleBin() || parent->IsReadOnly(false))
        return false;
    auto has = [mail](const char* caption) { return mail->FindChildByCaption(caption, 0, 1, true) != nullptr; };
    // Reply All is content with a To or Cc alone, Forward needs no address, and the plain and form
    // replies need Reply To or From.
    if (command == kReplyAllCommand)
        return has("From") || has("To") || has("Cc");
    if (command == kForwardCommand)
        return true;
    return has("Reply To") || has("From");
}

} // namespace

void InstallNewEMailCommands(CMainFrame& frame)
{
    auto newEMailUpdate = [](wxUpdateUIEvent& event) { event.Enable(CanCreateNewEMail(GetContextMenuElement())); };
    frame.SetCommandHandler(kNewEMailCommand, [] { OnNewEMail(kNewEMailCommand); }, newEMailUpdate);
    frame.SetCommandHandler(
        kNewHtmlEMailCommand,
        [&frame] {
            std::string html;
            // After Cancel, a failed open or an empty file no e-mail is made. The pointer passed
            // on is to a local string and holds only during the call.
            if (ChooseHtmlBody(frame, html))
                OnNewEMail(kNewHtmlEMailCommand, &html);
        },
        newEMailUpdate);
    auto answerUpdate = [](int command) {
        return [command](wxUpdateUIEvent& event) { event.Enable(CanAnswer(command)); };
    };
    for (int command : {kReplyCommand, kReplyAllCommand})
        frame.SetCommandHandler(command, [command] { ReplyToEMail(command); }, answerUpdate(command));
    // Each id of the range gets its own handler; command is captured by value, since the loop
    // variable changes and is gone when the handler runs.
    for (int command = kFirstFormReplyCommand; command <= kLastFormReplyCommand; ++command)
        frame.SetCommandHandler(
            command,
            [command] {
                LogUserAction("Form Reply");
                ReplyToEMail(command);
            },
            answerUpdate(command));
    frame.SetCommandHandler(kForwardCommand, [] { ForwardEMail(); }, answerUpdate(kForwardCommand));
}
