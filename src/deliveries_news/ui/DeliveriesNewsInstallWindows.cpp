/*
 * Connects the deliveries and news code to its windows. Small adapter classes implement the
 * interfaces through which that code asks for a header refresh, a sound file or the default-reader
 * question, and InstallDeliveriesNewsWindows hands them to the hosts and registers the views,
 * options pages and other window parts.
 */
#include "deliveries_news/DeliveriesNewsInstall.h"

#include "app/AppHost.h"
#include "deliveries_news/DefaultNewsProgram.h"
#include "deliveries_news/MailSorterParts.h"
#include "deliveries_news/ui/DeliveriesOptionsPages.h"
#include "deliveries_news/ui/DeliveryView.h"
#include "deliveries_news/ui/EMailFilterView.h"
#include "deliveries_news/ui/GroupDeliveryView.h"
#include "deliveries_news/ui/NewsOptionsPages.h"
#include "deliveries_news/ui/NewsgroupView.h"
#include "deliveries_news/ui/NewsgroupsChooserDlg.h"
#include "elements/ElemData.h"
#include "email/ui/DefaultMailProgramDlg.h"
#include "email/ui/EMailView.h"
#include "foundation/ui/FileDlg.h"
#include "views/ui/ElemView.h"

#include <wx/filedlg.h>

namespace {

class CHeaderWindows final : public IDeliveryHeaderWindows
{
public:
    void RefreshHeader(CElementData& item) override
    {
        // An item without a view, or with a view of another kind, gives null in the cast and is
        // left alone.
        if (auto* view = dynamic_cast<CHeaderTopicView*>(item.GetView()))
            view->RefreshHeader();
    }
};

// The file dialog of the sound fields, which starts in the folder of sounds (kind 7).
class CMailSoundWindows final : public IMailSounds
{
public:
    bool ChooseWaveFile(const std::string& current, std::string& chosen) override
    {
        CFileChooser chooser("Open", false, wxFD_FILE_MUST_EXIST, 7);
        chooser.SetFilter("Wave files [*.wav]|*.wav|All files [*.*]|*.*||");
        // The present file has to be set before the dialog runs; chosen is written only when the
        // dialog is confirmed, so cancelling leaves the caller's string as it was.
        chooser.m_path = current;
        if (chooser.DoModal() == 0)
            return false;
        chosen = chooser.m_path;
        return true;
    }
};

// The start-up offer to become the desktop's news reader.
class CDefaultNewsReader final : public IDefaultNewsProgram
{
public:
    // The leading :: picks the global function. Without it the method would call itself without
    // end.
    bool IsDefaultNewsReader() override { return ::IsDefaultNewsReader(); }
    bool RegisterAsNewsClient() override { return ::RegisterAsNewsClient(true); }
    bool AskToBecomeDefault(bool& dontAsk) override
    {
        CDefaultProgramTexts texts;
        texts.caption = "Set Korvane as default News reader";
        texts.question = "Do you want to set Korvane as your default news program?";
        texts.helpTopic = 227;
        return RunDefaultMailProgramDlg(dontAsk, texts);
    }
};

} // namespace

void InstallDeliveriesNewsWindows()
{
    // The hosts are given the addresses of these objects, so they are static and stay valid after
    // the function returns.
    static CDefaultNewsReader newsReader;
    AppHost().defaultNewsProgram.Install(&newsReader);
    static CHeaderWindows headers;
    static CMailSoundWindows sounds;
    DeliveriesNewsHost().headers.Install(&headers);
    DeliveriesNewsHost().sounds.Install(&sounds);
    InstallHeaderFindWindows();
    RegisterDeliveryViews();
    RegisterGroupDeliveryViews();
    RegisterEMailFilterViews();
    RegisterNewsgroupViews();
    // A news article opens as an e-mail does.
    RegisterElementViewMaker(ET_NEWS_ARTICLE, []() -> CElementView* { return new CEMailView; });
    RegisterDeliveriesOptionsPages();
    RegisterNewsOptionsPages();
    InstallNewsUrlWindows();
    InstallNewsSubscriptions();
    InstallNewsPostToChooser();
}
