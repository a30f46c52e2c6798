/*
 * Ties the workgroup Syncbase commands to the main frame and gives the synchronisation code its
 * windows. InstallWorkgroupCommands registers the handlers and a CWxWorkgroupSyncUi, through which
 * a running attempt asks its questions and waits for transfers. The LAN wizard is split in two:
 * RunLANSyncWizard collects the answers, and ApplyLANSyncWizard turns them into a topic, a master
 * file or a workgroup Syncbase. The handlers look up the insert topic or current item themselves
 * and quietly do nothing when there is none.
 */
#include "app/ui/FrameBoundHost.h"
#include "sync/ui/WorkgroupCommandsWx.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <memory>

#include "app/ui/MainFRM.h"
#include "commands/CommandFrame.h"
#include "commands/CommandSupport.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "commands/SelectionOps.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/RemoteFile.h"
#include "datafiles/RemoteTransfer.h"
#include "datafiles/ui/RemoteSiteDlg.h"
#include "elements/ElemData.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"
#include "foundation/Messages.h"
#include "foundation/UtilFiles.h"
#include "sync/SyncCommands.h"
#include "sync/SyncHost.h"
#include "sync/SyncManager.h"
#include "sync/WorkgroupSyncBase.h"
#include "sync/ui/Dlg_WorkgroupSBProperties.h"
#include "sync/ui/RemoteSyncWiz.h"
#include "sync/ui/WizardLANSync.h"
#include "topics/CollData.h"

namespace {

// The topic is looked up before the dialog opens, so the user is not asked for values that have
// nowhere to go. It is used for the workstation role alone; the other role makes a separate master
// file.
void RunCreateWorkgroup(CMainFrame& frame)
{
    CCollectionData* topic = GetWorkgroupInsertTopic();
    if (!topic)
        return;
    CDlg_WorkgroupSBProperties dialog(&frame, nullptr);
    dialog.m_bAllowRemote = false;
    if (dialog.DoModal() != wxID_OK)
        return;
    CWorkgroupSetup& values = dialog.m_values;
    if (values.role == CWorkgroupSetup::Workstation) {
        CreateWorkgroupSyncbase(topic, values);
        return;
    }
    // A master on a site needs the upload set up by a wizard, so this command refuses it instead
    // of making a local file.
    if (values.remote) {
        SafeMessageBox("A Master Syncbase file on a remote site is created by the Remote Sync Wizard.", Msg::IconStop);
        return;
    }
    CreateMasterSyncbaseFile(values.masterPath, values.caption);
}

// The dialog works on a copy of the settings: they are read from the item before it opens and
// written back only on OK, so Cancel changes nothing.
void RunWorkgroupProperties(CMainFrame& frame)
{
    CWorkgroupSyncBase* item = GetCurrentWorkgroupSyncBase();
    if (!item)
        return;
    TraceCommand("View Workgroup Syncbase info for ", item);
    CDlg_WorkgroupSBProperties dialog(&frame, item);
    ReadWorkgroupSetup(*item, dialog.m_values);
    if (dialog.DoModal() == wxID_OK)
        ApplyWorkgroupSetup(*item, dialog.m_values);
}

// A Syncbase of the caption in the data file.
bool AddMasterSyncbase(CFileData* file, const std::string& caption)
{
    // The new object belongs to this function until the file has taken it as a child. If either
    // step fails it must be deleted here; after success the file owns it.
    auto* base = new CCollectionData();
    base->SetCaption(caption);
    if (!base->CreateSyncBase() || file->AppendChildWithClones(base) < 0) {
        delete base;
        return false;
    }
    base->SetExpanded(false);
    // Marks the file as changed after the insertion, so that the caller can save it with the new
    // Syncbase inside.
    file->SetChanged(true, false);
    return true;
}

// A new data file on a site holding the master Syncbase, placed in the tree like any remote file
// so that its upload can finish.
bool CreateRemoteMasterFile(const CRemoteFile& remote, const std::string& caption)
{
    // Each step must succeed before the next: create the file in the local cache, add the
    // Syncbase, save, then insert into the tree. Until the insertion the unique_ptr owns the file,
    // so every early return frees it.
    CCollectionData* topic = GetWritableInsertTopic();
    if (!topic)
        return false;
    auto file = std::make_unique<CFileData>();
    // Takes what follows the last slash: "/share/Master.kvb" gives "Master.kvb". Without a slash
    // find_last_of returns npos, and npos + 1 wraps to 0, so the whole string is used.
    file->SetCaption(GetFileTitlePart(remote.m_strURL.substr(remote.m_strURL.find_last_of('/') + 1)));
    // A copy, so the wizard keeps its own record. The transfer state is set before the file
    // receives it and before anything is saved.
    auto record = std::make_unique<CRemoteFile>(remote);
    record->m_nTransferState = CRemoteFile::RFS_UPLOAD_WITHOUT_ASKING;
    file->SetRemoteFile(std::move(record));
    if (HandleError(file.get(), file->CreateNew(true, GetRemoteCachePath(remote.m_strURL))) < 0)
        return false;
    if (!AddMasterSyncbase(file.get(), caption))
        return false;
    if (HandleError(file.get(), file->Save(true)) < 0)
        return false;
    // release() gives up ownership, so the file must not be touched here afterwards.
    // INSERT_NO_SELECTOR_ROOM is the lowest result that still counts as success.
    return InsertElementHere(file.release(), topic, false) >= INSERT_NO_SELECTOR_ROOM;
}

void RunRemoteSyncWizard(CMainFrame& frame)
{
    LogUserAction("Remote Sync Wizard");
    CRemoteSyncWizard wizard(&frame);
    wizard.Run();
}

// File | Close: the Workgroup Syncbases of each closing file that synchronise on close go first.
void RunCloseFiles() { RunCloseFileCommand(GetCommandScope(), [](CFileData* file) { SyncWorkgroupsOnExit(file); }); }

// The windows an attempt asks: the confirmation, the selector's collapse and caption edit, and the
// run's Esc question and progress, as the Syncbase commands give them.
class CWxWorkgroupSyncUi final : public IWorkgroupSyncUi
{
public:
    // Keeps a reference to the frame, which must outlive this object.
    explicit CWxWorkgroupSyncUi(CMainFrame& frame) : m_frame(frame) {}
    bool ConfirmStart(CWorkgroupSyncBase*, bool& dontAsk) override
    {
        CAskForWorkgroupSyncStart dialog(&m_frame);
        const bool yes = dialog.DoModal() == wxID_YES;
        // The check box counts only together with Yes. Ticking it and then answering No leaves
        // dontAsk false, so the question comes again.
        dontAsk = yes && dialog.m_bDontAsk;
        return yes;
    }
    void Collapse(CWorkgroupSyncBase* item) override
    {
        // Uses the hook that the Syncbase commands have set, if there is one, and otherwise falls
        // back on the interface's own behaviour.
        if (const CSyncRunUi& ui = GetSyncRunUi(); ui.collapse)
            ui.collapse(item);
        else
            IWorkgroupSyncUi::Collapse(item);
    }
    void EndCaptionEdit() override
    {
        if (const CSyncRunUi& ui = GetSyncRunUi(); ui.endCaptionEdit)
            ui.endCaptionEdit();
    }
    // Gives the manager the same hooks as the Syncbase commands use. They are passed on as they
    // are, so one that is not set stays unset in the manager.
    void PrepareRun(CSyncManager& manager) override
    {
        const CSyncRunUi& ui = GetSyncRunUi();
        manager.abortRequested = ui.abortRequested;
        manager.showStatus = ui.showStatus;
        manager.endCaptionEdit = ui.endCaptionEdit;
        manager.collapse = ui.collapse;
    }
    bool ConfirmRemoteStart(CWorkgroupSyncBase* item, int& postponeMinutes) override
    {
        const CRemoteFile* remote = item->GetRemoteDescription();
        // now is copied from next instead of reading the clock twice, so an unchanged time gives a
        // delay of exactly 0.
        CTime next = CTime::GetCurrentTime();
        const CTime now = next;
        if (AskSyncNow(item->GetCaption(), remote ? remote->m_strURL : item->GetMasterPath(), next))
            return true;
        // Set only when the start is put off. The difference is in seconds and the division drops
        // the remainder: 90 seconds later gives 1 minute.
        postponeMinutes = int((next - now) / 60);
        return false;
    }
    bool WaitForTransfers(const std::function<bool()>& finished, int timeoutMs) override
    {
        return WaitForWorkgroupTransfers(&m_frame, finished, timeoutMs);
    }

private:
    CMainFrame& m_frame;
};

void EnableInsert(wxUpdateUIEvent& event, int command)
{
    // Asks the same update function as the other insert commands, so the menu state follows their
    // rule for where an item can be inserted.
    CItemCommandState state;
    OnUpdateInsert(command, state);
    event.Enable(state.enabled);
}

} // namespace

namespace {

// The close's wait: a bar of the seconds waited and Cancel; it ends with OK once finished()
// holds, and with Cancel on the button or when the time is up.
class CTransferWaitDialog final : public wxDialog
{
public:
    // Keeps a reference to the finished function, not a copy, so the caller's function has to live
    // as long as the dialog.
    CTransferWaitDialog(wxWindow* parent, const std::function<bool()>& finished, int timeoutMs)
        : wxDialog(parent, wxID_ANY, "Workgroup Synchronization"), m_finished(finished), m_timeoutMs(timeoutMs),
          m_timer(this), m_start(std::chrono::steady_clock::now())
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, "Waiting for the Master Syncbase file to reach its site..."), 0,
                 wxALL, 10);
        // One step for each full second, and at least 1, as a timeout of 500 ms would otherwise
        // give a range of 0. With 30000 ms the range is 30, and after 12400 ms the bar stands at
        // 12.
        m_gauge = new wxGauge(this, wxID_ANY, std::max(1, timeoutMs / 1000), wxDefaultPosition, FromDIP(wxSize(320, 16)));
        top->Add(m_gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        top->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizerAndFit(top);
        CentreOnParent();
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Check(); });
        // Checks ten times a second. The timer starts before ShowModal is called.
        m_timer.Start(100);
    }

private:
    void Check()
    {
        // EndModal may be called only while the dialog is modal, so a tick outside the modal loop
        // is ignored.
        if (!IsModal())
            return;
        // Tested before the time limit, so a transfer that ends just as the time runs out still
        // counts as done.
        if (m_finished()) {
            m_timer.Stop();
            EndModal(wxID_OK);
            return;
        }
        // The steady clock is used, so setting the system time during the wait neither shortens
        // nor lengthens it.
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count();
        if (elapsed >= m_timeoutMs) {
            m_timer.Stop();
            EndModal(wxID_CANCEL);
            return;
        }
        m_gauge->SetValue(std::min(m_gauge->GetRange(), int(elapsed / 1000)));
    }

    const std::function<bool()>& m_finished;
    int m_timeoutMs;
    wxTimer m_timer;
    std::chrono::steady_clock::time_point m_start;
    wxGauge* m_gauge = nullptr;
};

} // namespace

bool WaitForWorkgroupTransfers(wxWindow* parent, const std::function<bool()>& finished, int timeoutMs)
{
    // Spares the user a window when there is nothing left to wait for.
    if (finished())
        return true;
    // Modal: the transfers' news (posted calls) is handled by its loop meanwhile.
    CTransferWaitDialog dialog(parent, finished, timeoutMs);
    // The Cancel button and the time running out both come back as false; the caller cannot tell
    // them apart.
    return dialog.ShowModal() == wxID_OK;
}

bool RunLANSyncWizard(wxWindow* parent)
{
    LogUserAction("LAN Sync Wizard");
    // The place is checked before any question is asked.
    if (!GetWorkgroupInsertTopic(kLanSyncReadOnlyParent))
        return false;
    CWizardLANSync wizard(parent);
    wizard.Run();
    // Called after a cancelled run too; the finished flag makes it return false without creating
    // anything.
    return ApplyLANSyncWizard(wizard);
}

// Takes the answers from the wizard object and does not run it. The server role leads to one of
// three places for the master: the current file, a site or a local path. The workstation role
// makes a workgroup Syncbase that points to the master.
bool ApplyLANSyncWizard(CWizardLANSync& wizard)
{
    if (!wizard.IsFinished())
        return false;
    if (wizard.IsServer()) {
        if (wizard.masterInCurrentFile) {
            CCollectionData* made = InsertNewTopic(true, wizard.caption.c_str());
            // Closes the caption edit in the selector, because the wizard has already asked for
            // the caption.
            CommandsHost().selector.Get().EndEdit();
            return made != nullptr;
        }
        if (wizard.newMasterRemote)
            return CreateRemoteMasterFile(*wizard.newMasterRemote, wizard.caption);
        return CreateMasterSyncbaseFile(wizard.newMasterPath, wizard.caption);
    }
    // Looked up again rather than passed on from RunLANSyncWizard, and null ends the command here
    // too.
    CCollectionData* topic = GetWorkgroupInsertTopic(kLanSyncReadOnlyParent);
    if (!topic)
        return false;
    CWorkgroupSetup setup;
    setup.role = CWorkgroupSetup::Workstation;
    setup.caption = wizard.caption;
    // A site's URL wins over the typed path. It must be read before the next statement moves the
    // record out of the wizard.
    setup.masterPath = wizard.masterRemote ? wizard.masterRemote->m_strURL : wizard.masterPath;
    // Leaves wizard.masterRemote empty, so the same wizard object cannot be applied a second time
    // with the same result.
    setup.remote = std::move(wizard.masterRemote);
    setup.schedule = wizard.IsAutomatic() ? 1 : 0;
    setup.syncOnClose = wizard.SyncsOnClose();
    // Interval and unit are handed over for a manual schedule as well; schedule says whether it is
    // automatic. The unit is the wizard's index: 0 minutes, 1 hours, 2 days.
    setup.interval = wizard.interval;
    setup.unit = wizard.intervalUnit;
    return CreateWorkgroupSyncbase(topic, setup) != nullptr;
}

void InstallWorkgroupCommands(CMainFrame& frame)
{
    // Static, so the object stays alive after this function has returned, while the
    // synchronisation code goes on using it.
    static std::unique_ptr<CWxWorkgroupSyncUi> ui;
    InstallForFrame(frame, SyncHost().workgroupUi, ui, std::make_unique<CWxWorkgroupSyncUi>(frame));
    // The handlers capture the frame by reference and look up their topic or item when they run,
    // so nothing from the time of installation can go stale in them.
    frame.SetCommandHandler(SyncCmd::CreateWorkgroup, [&frame] { RunCreateWorkgroup(frame); },
                            [](wxUpdateUIEvent& e) { EnableInsert(e, SyncCmd::CreateWorkgroup); });
    frame.SetCommandHandler(SyncCmd::WorkgroupProperties, [&frame] { RunWorkgroupProperties(frame); },
                            [](wxUpdateUIEvent& e) { e.Enable(GetCurrentWorkgroupSyncBase() != nullptr); });
    frame.SetCommandHandler(SyncCmd::LanSyncWizard, [&frame] { RunLANSyncWizard(&frame); },
                            [](wxUpdateUIEvent& e) { EnableInsert(e, SyncCmd::LanSyncWizard); });
    frame.SetCommandHandler(SyncCmd::RemoteSyncWizard, [&frame] { RunRemoteSyncWizard(frame); });
    frame.SetCommandHandler(ID_FILE_CLOSE, &RunCloseFiles,
                            [](wxUpdateUIEvent& e) { e.Enable(CanCloseFileCommand(GetCommandScope())); });
}
