#include "email/EMailInstall.h"

void InstallEMailWindows() {}
