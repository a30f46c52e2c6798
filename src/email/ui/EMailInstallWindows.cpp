#include "email/EMailInstall.h"

#include "email/EMailHost.h"
#include "email/AddressBook.h"
#include "email/ui/AskDeliveryConfirmationDlg.h"
#include "email/ui/DefaultMailProgramDlg.h"
#include "email/ui/EMailOptionsPages.h"
#include "email/ui/QueryRecipientsDialog.h"

namespace {

class CDeliveryConfirmationDialog final : public IDeliveryConfirmationPrompt
{
public:
    ConfirmationAnswer AskDeliveryConfirmation(const CDeliveryConfirmationQuestion& question) override
    {
        return RunAskDeliveryConfirmationDlg(question);
    }
};

class CRecipientChooserWindow final : public IRecipientChooserWindow
{
public:
    int RunRecipientChooser(CRecipientChooser& chooser) override { return RunQueryRecipientsDialog(chooser); }
};

class CDefaultMailQuestionDialog final : public IDefaultMailQuestion
{
public:
    bool AskToBecomeDefault(bool& dontAsk) override { return RunDefaultMailProgramDlg(dontAsk); }
};

} // namespace

void InstallEMailWindows()
{
    static CDefaultMailQuestionDialog defaultMail;
    EMailHost().defaultMailQuestion.Install(&defaultMail);
    static CDeliveryConfirmationDialog confirmation;
    EMailHost().confirmationPrompt.Install(&confirmation);
    static CRecipientChooserWindow chooser;
    AddressBookHost().chooser.Install(&chooser);
    RegisterEMailOptionsPages();
}
