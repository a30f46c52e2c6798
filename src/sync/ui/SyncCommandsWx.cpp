/*
 * Connects the synchronization commands and the sync icon of the Selector to the main frame.
 * InstallSyncCommands sets up the icon handler, the callbacks through which a running
 * synchronization reaches the screen, and a handler with an enable rule for each command. The icon
 * handler does not synchronise by itself: it makes the clicked Syncbase current and posts the
 * Synchronize command, so it ends in the same RunSynchronize handler.
 */
#include "app/ui/FrameBoundHost.h"
#include "sync/ui/AskSyncStartDlg.h"

#include <wx/busyinfo.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/AppSettings.h"
#include "app/ui/MainFRM.h"
#include "app/ui/OurStatusBar.h"
#include "commands/CommandsHost.h"
#include "commands/InsertCommands.h"
#include "elements/ElementsHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/DontAskQuestion.h"
#include "foundation/ui/MenuCheck.h"
#include "selector/MultiSelection.h"
#include "selector/ui/Selector.h"
#include "sync/LinearTree.h"
#include "sync/SyncCommands.h"
#include "sync/SyncManager.h"
#include "sync/ui/ConduitUiWx.h"
#include "sync/ui/SyncOptionsPages.h"
#include "sync/ui/WorkgroupCommandsWx.h"
#include "topics/CollData.h"

CAskForSelectorSyncStart::CAskForSelectorSyncStart(wxWindow* parent)
    : wxDialog(parent, IDD, "Confirm Synchronization")
{
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Start synchronization with other syncbases in the Selector?"), 0,
               wxBOTTOM, 6);
    texts->Add(new wxStaticText(this, wxID_ANY, "(To synchronize with the Palm Organizer use  Palm's sync button.)"));
    m_dontAsk = BuildDontAskQuestion(this, texts, wxALL, IDC_ICON, IDC_DONT_ASK, kHelpTopic);
}

bool CAskForSelectorSyncStart::DontAskAgain() const { return m_dontAsk->GetValue(); }

namespace {

// The sync icon of a Syncbase in the selector: asks (unless switched off), then synchronises.
class CWxSyncIcon final : public IElementSyncHost
{
public:
    explicit CWxSyncIcon(CMainFrame& frame) : m_frame(frame) {}
    // Only Yes goes on, and the box is stored just after Yes; with another answer the setting
    // keeps its value. A ticked box stores 0, which skips the question from the next click on.
    void OnSyncbaseIconClicked(CElementData* syncbase) override
    {
        if (!syncbase || !syncbase->IsSyncbase()) return;
        if (theAppSettings.askForSelectorSyncStart) {
            CAskForSelectorSyncStart dialog(&m_frame);
            if (dialog.ShowModal() != wxID_YES) return;
            theAppSettings.askForSelectorSyncStart = dialog.DontAskAgain() ? 0 : 1;
        }
        // Set before the command is posted, so the clicked Syncbase, and not the item that was
        // current before, is the one in place when the command runs.
        CElementData::CurrentElement = syncbase;
        m_frame.PostCommand(SyncCmd::Synchronize);
    }

private:
    CMainFrame& m_frame;
};

void Enable(wxUpdateUIEvent& event, bool on) { event.Enable(on); }

} // namespace

void InstallSyncCommands(CMainFrame& frame)
{
    // Static, so the icon handler lives on after this function returns, while clicks can still
    // reach it.
    static std::unique_ptr<CWxSyncIcon> icon;
    InstallForFrame(frame, ElementsHost().sync, icon, std::make_unique<CWxSyncIcon>(frame));
    CommandsHost().syncViews.Install(&SyncViewsAnswer());
    CSyncRunUi ui;
    // Looks at the state of the Escape key at the moment of the call, so the question comes up
    // just while the key is down. OK aborts and Cancel lets the run continue.
    ui.abortRequested = [] {
        if (!wxGetKeyState(WXK_ESCAPE)) return false;
        return SafeMessageBox("Abort synchronization?", Msg::OkCancel | Msg::IconQuestion) == Msg::IdOk;
    };
    // Holds a reference to the frame, so the frame has to outlive the installed callbacks. Without
    // a status bar the text is dropped.
    ui.showStatus = [&frame](const std::string& text) {
        if (XStatusBar* bar = frame.GetOurStatusBar()) bar->SetPaneText(0, text);
    };
    ui.endCaptionEdit = [] {
        if (CSelectorBox* box = GetMainSelectorBox(); box && box->Selector().IsEditing()) box->Selector().EndEdit();
    };
    // With a Selector the collapse goes through its selection object; without one the topic's
    // expanded flag is changed directly.
    ui.collapse = [](CCollectionData* base) {
        if (CSelectorBox* box = GetMainSelectorBox())
            box->Selector().MultiSelection().CollapseIfExpanded(base);
        else if (base->IsExpanded())
            base->SetExpanded(false);
    };
    SetSyncRunUi(ui);
    // Wraps a command so that the busy cursor shows until run returns and wait is destroyed. Both
    // values are captured by copy because the returned handler outlives this call.
    auto busy = [](void (*run)(int), int command) {
        return [run, command] {
            wxBusyCursor wait;
            run(command);
        };
    };
    frame.SetCommandHandler(SyncCmd::Synchronize, busy(&RunSynchronize, SyncCmd::Synchronize),
                            [](wxUpdateUIEvent& e) { Enable(e, CanSynchronizeCurrent()); });
    frame.SetCommandHandler(SyncCmd::CheckDuplicates, busy(&RunCheckDuplicates, SyncCmd::CheckDuplicates),
                            [](wxUpdateUIEvent& e) {
                                CElementData* current = CElementData::CurrentElement;
                                Enable(e, current && current->IsSyncbase());
                            });
    frame.SetCommandHandler(SyncCmd::ClearSyncInfo, [] { RunClearSyncInfo(SyncCmd::ClearSyncInfo); },
                            [](wxUpdateUIEvent& e) { Enable(e, CanClearSyncInfo()); });
    frame.SetCommandHandler(SyncCmd::MarkHandheld, [] { RunMarkHandheldSync(SyncCmd::MarkHandheld); },
                            [](wxUpdateUIEvent& e) {
                                Enable(e, CanMarkHandheldSync());
                                if (CanShowCheck(e))
                                    e.Check(IsMarkedHandheldSync());
                            });
    frame.SetCommandHandler(SyncCmd::ClearApproval, [] { RunClearApproval(SyncCmd::ClearApproval); },
                            [](wxUpdateUIEvent& e) { Enable(e, CanSynchronizeCurrent()); });
    frame.SetCommandHandler(SyncCmd::ConvertForHandheld, [] { RunConvertForHandheld(); },
                            [](wxUpdateUIEvent& e) { Enable(e, CanSynchronizeCurrent()); });
    frame.SetCommandHandler(SyncCmd::NewSyncbase, [] { RunNewSyncbase(SyncCmd::NewSyncbase); },
                            [](wxUpdateUIEvent& e) {
                                // Takes the enable rule from the insert commands, so New Syncbase
                                // follows the same rule as they do.
                                CItemCommandState state;
                                OnUpdateInsert(SyncCmd::NewSyncbase, state);
                                Enable(e, state.enabled);
                            });
    InstallWorkgroupCommands(frame);
    InstallConduitUi(frame);
    RegisterSyncOptionsPages();
}
