// Small services of the application object: the Sorting Bin of the tree, the list of newly
// received mail, the notices of workers and the global hot keys.

#include "app/App.h"
#include "app/AppHost.h"
#include "app/AppSettings.h"
#include "app/IdleWork.h"
#include "app/UpdateCheck.h"
#include "datafiles/FileData.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "platform/HotKeys.h"
#include "topics/CollData.h"
#include "topics/ElementFactory.h"
#include "topics/TopicFilter.h"

namespace {

// The start-up offer to become the desktop's default program of a kind. Asked once: a No is kept
// as the answer (the Defaults page asks again).
template <class Program, class Register>
void OfferToBecomeDefault(Program& program, int& ask, bool isDefault, Register registerProgram)
{
    if (isDefault) {
        ask = 1;
        return;
    }
    if (!ask)
        return;
    bool dontAsk = false;
    if (program.AskToBecomeDefault(dontAsk)) {
        registerProgram();
        ask = 1;
    } else {
        ask = 0;
    }
}

} // namespace

CElementData* CApp::GetSortingBin(bool create)
{
    CElementData* bin = m_sortingBin.Get();
    if (!bin && m_root) {
        // A Sorting Bin read from the data file.
        for (int i = 0; i < m_root->GetChildCount() && !bin; ++i)
            if (CElementData* child = m_root->GetChildAt(i); child && child->AsSortingBin())
                bin = child;
        m_sortingBin = bin;
    }
    if (bin || !create || !m_root)
        return bin;
    // A kind the data files cannot store again is never added to the tree.
    if (!IsCreatableCode(ET_SORTING_BIN)) {
        FoundationHost().messages.Get().ShowMessage("The Sorting Bin is not available in this version of Korvane.",
                                     Msg::IconInformation);
        return nullptr;
    }
    bin = CreateElementOfType(ET_SORTING_BIN);
    ASSERT(bin != nullptr);
    if (!bin)
        return nullptr;
    bin->SetCaption("Sorting Bin");
    if (m_root->AppendChildWithClones(bin) < INSERT_NO_SELECTOR_ROOM && !bin->GetParentElement()) {
        delete bin;
        return nullptr;
    }
    SetSortingBin(bin);
    return bin;
}

void CApp::SetSortingBin(CElementData* bin)
{
    if (CElementData* old = m_sortingBin.Get())
        ElementsHost().selector.Get().RefreshSelectorLine(old);
    m_sortingBin = bin;
    if (bin)
        ElementsHost().selector.Get().RefreshSelectorLine(bin);
}

void CApp::AddReceivedEMail(CElementData* email)
{
    if (!email)
        return;
    {
        std::lock_guard<std::mutex> hold(m_receivedLock);
        m_receivedEMails.emplace_back(email);
        ++m_newMailCount;
    }
    m_newMail.AddNewMail(email);
}

std::vector<CElementData*> CApp::GetReceivedEMails() const
{
    std::lock_guard<std::mutex> hold(m_receivedLock);
    std::vector<CElementData*> live;
    for (const CElementRef& listed : m_receivedEMails)
        if (CElementData* email = listed.Get())
            live.push_back(email);
    return live;
}

int CApp::GetNewMailCount() const
{
    std::lock_guard<std::mutex> hold(m_receivedLock);
    return m_newMailCount;
}

void CApp::OnShowSortingBin()
{
    LogUserAction("Bring the Sorting Bin into view as a pinup", true);
    if (CElementData* bin = GetSortingBin(true))
        bin->PinUp();
}

void CApp::FilterTextTicklers()
{
    m_state.textTicklersFound = false;
    if (!theAppSettings.ticklerAlarmOnStartup || m_state.improperEnd)
        return;
    m_state.textTicklersFound = FilterDueTextTicklers(GetRootFile(), CCalDate::Today());
}

void CApp::AnnounceStartupTicklers()
{
    if (!theAppSettings.ticklerAlarmOnStartup || m_state.improperEnd || !m_state.textTicklersFound ||
        !IsTicklerFilterShown())
        return;
    SafeMessageBox("You have ticklers.\n\nThe items containing your ticklers were put into the filter\n"
                   "and the filter was made active. To exit the filter, press F4.",
                   Msg::IconInformation);
}

void CApp::ShowStartupDialogs()
{
    if (!m_ui.HasSplash())
        return;
    m_ui.CloseSplash();
    // The first start: Easy with the supplied topics; without a settings file the level is
    // asked for and the start-up update check offered, or Advanced after safe mode put the
    // earlier data aside.
    if (m_state.suppliedTopicsTaken)
        m_ui.ApplyUserLevel(1);
    // The update check reaches a web site: it stays off until the user turns it on.
    if (m_state.settingsFileMissing) {
        if (m_state.safeModeChosen)
            m_ui.ApplyUserLevel(4);
        else
            m_ui.ShowStartOptions();
    }
    // The questions come one after the other before the Startup Guide, which stays open beside
    // the work, so that none of them opens under it.
    OfferDefaultMailProgram();
    OfferDefaultNewsProgram();
    OfferNewFeatures();
    RemindBackup();
    if (theAppSettings.showBasics)
        m_ui.ShowStartupGuide();
    if (theAppSettings.tipOfTheDay)
        ShowTipOfTheDay();
}

void CApp::OfferDefaultNewsProgram()
{
    IDefaultNewsProgram& news = AppHost().defaultNewsProgram.Get();
    OfferToBecomeDefault(news, theAppSettings.askForDefaultNewsProgram, news.IsDefaultNewsReader(),
                         [&news] { news.RegisterAsNewsClient(); });
}

void CApp::OfferDefaultMailProgram()
{
    IDefaultMailProgram& mail = AppHost().defaultMailProgram.Get();
    OfferToBecomeDefault(mail, theAppSettings.askForDefaultMailProgram, mail.IsDefaultMailClient(),
                         [&mail] { mail.RegisterAsMailClient(true); });
}

void CApp::OfferNewFeatures()
{
    // Bit 0 of DontAskMeAgain asks, bit 1 holds the answer (see CAppServicesHost).
    const int answer = Ask(CQuestion::FromStyle(
                               "Would you like to find out which new features were added in this version of Korvane?",
                               Msg::YesNo | Msg::IconQuestion)
                               .Key("DontAskMeAgain"));
    unsigned& bits = theAppSettings.dontAskMeAgain;
    // Asked once, whether or not the box was ticked.
    bits = (answer == Msg::IdYes ? bits | 2u : bits & ~2u) & ~1u;
    if (bits & 2u)
        ElementsHost().application.Get().PostCommand(ID_HELP_WHATS_NEW);
}

void CApp::RemindBackup()
{
    CAppSettings& s = theAppSettings;
    const CTime now = CTime::GetCurrentTime();
    if (!IsBackupReminderDue(s.monthlyBackupMode, s.monthlyBackupTimeout, s.lastBackupTime.GetTime(), now.GetTime()))
        return;
    if (s.monthlyBackupTimeout == 0)
        s.monthlyBackupTimeout = 7;
    int choice = s.monthlyBackupMode, remindIn = s.monthlyBackupTimeout;
    if (!m_ui.ShowBackupReminder(choice, remindIn))
        return;
    s.monthlyBackupMode = choice;
    s.monthlyBackupTimeout = remindIn;
    s.lastBackupTime = now;
}

void CApp::ShowTipOfTheDay()
{
    LogUserAction("Show tip of the day");
    const std::string folder = GetFolderPart(GetProgramFilePath());
    if (folder.empty()) {
        ReportAssertFailure("Kvw", 3326);
        return;
    }
    const std::string path = folder + "totd.txt";
    if (!FileExists(path))
        return;
    bool showAtStartup = theAppSettings.tipOfTheDay;
    int index = theAppSettings.tipIndex;
    m_ui.ShowTipDialog(path, showAtStartup, index);
    theAppSettings.tipIndex = index + 1;
    theAppSettings.tipOfTheDay = showAtStartup;
}

NoticeKind WorkerNoticeKind(unsigned style)
{
    const unsigned icon = style & 0xF0;
    if (style == 0 || icon == Msg::IconStop)
        return NoticeKind::Error;
    if (style == 2 || icon == Msg::IconInformation)
        return NoticeKind::Information;
    return NoticeKind::Warning;
}

void CApp::OnWorkerMessage(const std::string& text, unsigned style)
{
    if (text.empty())
        return;
    FoundationHost().messages.Get().ShowNotice(WorkerNoticeKind(style), text);
}

namespace {

void RegisterHotKey(IGlobalHotKeys& keys, int id, std::uint16_t value)
{
    if (value && !keys.Register(id, HotKeyVirtualKey(value), HotKeyModifiers(value)))
        TraceOut("hot key %d (%#x) could not be registered\n", id, unsigned(value));
}

} // namespace

void CApp::RegisterHotKeys()
{
    if (!m_hotKeys || !m_state.firstInstance)
        return;
    RegisterHotKey(*m_hotKeys, 1, theAppSettings.transporterHotKey);
    RegisterHotKey(*m_hotKeys, 2, theAppSettings.activateHotKey);
}

void CApp::UnregisterHotKeys()
{
    if (!m_hotKeys || !m_state.firstInstance)
        return;
    m_hotKeys->Unregister(1);
    m_hotKeys->Unregister(2);
}

void CApp::SetTransporterHotKey(std::uint16_t value) { ChangeHotKey(1, theAppSettings.transporterHotKey, value); }

void CApp::SetActivateHotKey(std::uint16_t value) { ChangeHotKey(2, theAppSettings.activateHotKey, value); }

void CApp::ChangeHotKey(int id, std::uint16_t& stored, std::uint16_t value)
{
    if (!m_state.firstInstance || value == stored)
        return;
    if (m_hotKeys)
        m_hotKeys->Unregister(id);
    stored = value;
    if (m_hotKeys)
        RegisterHotKey(*m_hotKeys, id, value);
}
