#include "email/EMailInstall.h"

#include "email/EMailHost.h"
#include "email/ui/AskDeliveryConfirmationDlg.h"

namespace {

class CDeliveryConfirmationDialog final : public IDeliveryConfirmationPrompt
{
public:
    ConfirmationAnswer AskDeliveryConfirmation(const CDeliveryConfirmationQuestion& question) override
    {
        return RunAskDeliveryConfirmationDlg(question);
    }
};

} // namespace

void InstallEMailWindows()
{
    static CDeliveryConfirmationDialog confirmation;
    EMailHost().confirmationPrompt.Install(&confirmation);
}
