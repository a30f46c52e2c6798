#pragma once
// The password questions of Encrypt, as one-line inputs over the main window.

#include <string>

#include "commands/CommandsHost.h"

// The one-line inputs; a real dialog for the new password derives from it.
class CWxProtectHost : public ICommandPasswords
{
public:
    bool AskNewPassword(std::string& password) override;
    bool AskCurrentPassword(const std::string& path, std::string& password) override;
};

void InstallProtectCommandsUi();
