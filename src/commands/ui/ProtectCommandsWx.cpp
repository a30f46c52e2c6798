/*
 * Asks for the passwords of file protection through one-line inputs over the program's top window.
 * Both questions go through AskHidden, and InstallProtectCommandsUi puts a static host into the
 * commands' passwords slot.
 */
#include "commands/ui/ProtectCommandsWx.h"

#include <wx/app.h>

#include <algorithm>

#include "commands/CommandsHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/dString.h"

namespace {

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

bool AskHidden(const std::string& prompt, std::string& text)
{
    CdString input(prompt, std::string(), "Password", true, MainWindow());
    if (input.DoModal() != CdString::IDC_OK)
        return false;
    text = input.GetString();
    return true;
}

} // namespace

bool CWxProtectHost::AskNewPassword(std::string& password)
{
    std::string again;
    if (!AskHidden("Enter the password that will protect this file:", password) ||
        !AskHidden("Enter the password again:", again))
        return false;
    // Compared before the wipe, since again holds nothing but zero bytes afterwards. A mismatch
    // zeroes password too, yet its length stays, so the caller must go by the result and not by
    // password being empty.
    const bool same = again == password;
    std::fill(again.begin(), again.end(), '\0');
    if (!same) {
        std::fill(password.begin(), password.end(), '\0');
        SafeMessageBox("The two passwords differ. The file is not protected.", Msg::IconStop);
    }
    return same;
}

bool CWxProtectHost::AskCurrentPassword(const std::string& path, std::string& password)
{
    return AskHidden(path + "\nEnter the password of this file to remove its protection:", password);
}

void InstallProtectCommandsUi()
{
    static CWxProtectHost host;
    CommandsHost().passwords.Install(&host);
}
