/*
 * Connects the e-mail code to the application, topics and mail protocol layers. Small adapter
 * classes implement the interfaces those layers call and pass the calls on to free functions, to
 * the e-mail items or to LocalMail, keeping no state of their own. InstallEMail puts one instance
 * of each into its host slot, then registers the e-mail type, creates the address book and
 * installs the joining and insertion parts.
 */
#include "email/EMailInstall.h"
#include "email/EMailJoin.h"

#include "email/LocalMail.h"

#include "app/AppHost.h"
#include "email/AddressBook.h"
#include "email/DefaultMailProgram.h"
#include "email/EMailHost.h"
#include "email/EMailData.h"
#include "email/EMailSending.h"
#include "email/HeaderVisibility.h"
#include "email/ItemsIntoEMail.h"
#include "email/NewEMail.h"
#include "email/ReceivedFiling.h"
#include "mail_protocols/MailProtocolsHost.h"
#include "topics/TopicsHost.h"

namespace {

class CEMailHeaderAnswers final : public ITopicEMailHeaders
{
public:
    bool IsHeaderShown(CElementData& field) override { return IsEMailHeaderShown(field); }
    uint32_t GetUndoFlags(CElementData& item) override
    {
        // An item that is no e-mail gives 0, and SetUndoFlags ignores it likewise.
        CEMailData* mail = item.AsEMail();
        return mail ? mail->GetFlags() & kUndoFlags : 0;
    }
    void SetUndoFlags(CElementData& item, uint32_t flags) override
    {
        if (CEMailData* mail = item.AsEMail()) {
            // Both flags of the mask are written, so one missing from flags is cleared: given
            // EF_READ alone, the confirmation flag goes off and the read flag on. Bits outside the
            // mask have no effect.
            mail->SetFlag(kUndoFlags & ~flags, false);
            mail->SetFlag(kUndoFlags & flags, true);
            mail->SetModified(true);
        }
    }

private:
    static constexpr uint32_t kUndoFlags = CEMailData::EF_READ | CEMailData::EF_DELIVERY_CONFIRMATION;
};

class CEMailMenuAnswer final : public IEMailMenuUpdate
{
public:
    // The "::" is needed because the member of the same name hides the free function.
    bool UpdateEMailMenu(CBuiltMenu& menu) override { return ::UpdateEMailMenu(menu, CurrentEMailMenuState()); }
};

class CEMailItemSettings final : public IEMailItemSettings
{
public:
    void ExchangeEMailItemSettings(CSettingsIniFile& file) override { ExchangeEMailHeaderKeys(file); }
};

class CLocalMailChecks final : public ILocalMailChecks
{
public:
    bool CheckLocalMail() override { return LocalMail().CheckLocalMail(); }
    bool IsLocalMailWaiting() override { return LocalMail().IsWaiting(); }
    int ReceiveLocalMail(bool quiet) override { return LocalMail().ReceiveLocalMail(nullptr, quiet); }
    void StartRequestedReceive() override { LocalMail().StartRequestedReceive(); }
};

class CNewEMailAnswer final : public INewEMailMaker
{
public:
    bool CreateEMailMessage(const std::string& recipients, const std::string& cc, const std::string& subject,
                            const std::string& account, CElementData* source, std::uint32_t options,
                            CElementData* dataTopic, bool sendNow) override
    {
        // The values are matched by position, so their order must follow the parameter type's.
        return ::CreateEMailMessage({recipients, cc, subject, account, source, options, dataTopic, sendNow});
    }
};

// The queue's reports file the e-mails; bulk e-mails offered again wait for the idle work.
class CSentMailItems final : public ISentMailItems
{
public:
    void EMailSent(bool sent, CEMailData* item, const std::string& failure) override
    {
        OnEMailSentReport(sent, item, failure);
    }
    void AddUnsentBulkEMail(CEMailData* item) override
    {
        // The item may be gone when the report arrives, so it is checked as live before its use,
        // and an item already listed is not added twice.
        if (item && IsLiveElement(item) && !IsInDeferredSendList(item))
            AddToDeferredSendList(item);
    }
};

class CUnsentMailQuestions final : public IMailExitQuestions
{
public:
    // Without the "::" this would call itself without end.
    bool HasUnsentMail() override { return ::HasUnsentMail(); }
    // Both questions share one function; the flag tells the one at exit (false) from the later
    // offer (true).
    bool AskUnsentMailAtExit() override { return AskAboutUnsentMail(false); }
    void OfferUnsentMail() override { AskAboutUnsentMail(true); }
};

class CDefaultMailProgramAnswer final : public IDefaultMailProgram
{
public:
    bool IsDefaultMailClient() override { return ::IsDefaultMailClient(); }
    bool RegisterAsMailClient(bool reg) override { return ::RegisterAsMailClient(reg); }
    bool AskToBecomeDefault(bool& dontAsk) override
    {
        // The slot is read at the call, so the dialog may be installed after this adapter.
        return EMailHost().defaultMailQuestion.Get().AskToBecomeDefault(dontAsk);
    }
};

} // namespace

void InstallEMail()
{
    // The slots get addresses, so the adapters are static and outlive this call.
    static CDefaultMailProgramAnswer defaultMailProgram;
    AppHost().defaultMailProgram.Install(&defaultMailProgram);
    static CNewEMailAnswer newEMail;
    AppHost().newEMail.Install(&newEMail);
    static CSentMailItems sentItems;
    static CUnsentMailQuestions unsent;
    MailProtocolsHost().sentItems.Install(&sentItems);
    AppHost().mailAtExit.Install(&unsent);
    static CEMailHeaderAnswers headers;
    static CEMailItemSettings settings;
    static CEMailMenuAnswer menu;
    static CLocalMailChecks localMail;
    AppHost().localMail.Install(&localMail);
    AppHost().emailMenu.Install(&menu);
    TopicsHost().emailHeaders.Install(&headers);
    AppHost().emailItemSettings.Install(&settings);
    MailProtocolsHost().receivedMail.Install(&GetReceivedMailStore());
    RegisterEMail();
    CreateAddressBook();
    InstallEMailJoin();
    InstallItemsIntoEMail();
}
