/*
 * Connects the e-mail code to its windows. Small adapter classes implement the prompt interfaces
 * by passing each call and its result straight through to a dialog function, and one install
 * function hands them to the hosts, registers the e-mail view and adds the options pages. Code
 * that asks a question thus depends on an interface and not on a dialog.
 */
#include "email/EMailInstall.h"

#include "email/EMailHost.h"
#include "email/AddressBook.h"
#include "email/ui/AskDeliveryConfirmationDlg.h"
#include "email/ui/DefaultMailProgramDlg.h"
#include "elements/ElemTypes.h"
#include "email/ui/EMailView.h"
#include "email/Replies.h"
#include "email/ui/EMailOptionsPages.h"
#include "email/ui/QueryRecipientsDialog.h"
#include "email/ui/ReplyWizard.h"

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

class CReplyWizardWindow final : public IReplyWizard
{
public:
    bool ChooseQuotedEMail(CEMailData& answered, const std::vector<CEMailData*>& attached,
                           CEMailData*& quoted) override
    {
        return RunReplyWizard(answered, attached, quoted);
    }
};

} // namespace

void InstallEMailWindows()
{
    // The hosts are given plain pointers, so the adapters are static: they outlive this function
    // and stay valid until the program ends.
    static CDefaultMailQuestionDialog defaultMail;
    EMailHost().defaultMailQuestion.Install(&defaultMail);
    static CDeliveryConfirmationDialog confirmation;
    EMailHost().confirmationPrompt.Install(&confirmation);
    static CRecipientChooserWindow chooser;
    AddressBookHost().chooser.Install(&chooser);
    // Makes a new view on each call, unlike the shared adapters.
    RegisterElementViewMaker(ET_EMAIL, []() -> CElementView* { return new CEMailView; });
    static CReplyWizardWindow wizard;
    RepliesHost().wizard.Install(&wizard);
    RegisterEMailOptionsPages();
}
