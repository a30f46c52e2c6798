#include "email/EMailInstall.h"

#include "email/EMailData.h"

void InstallEMail() { RegisterEMail(); }
