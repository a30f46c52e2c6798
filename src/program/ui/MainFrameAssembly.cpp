#include "program/ui/MainFrameAssembly.h"

#include <wx/window.h>

#include "app/ui/ItemWindowHost.h"
#include "app/ui/MainFRM.h"
#include "calendar/ui/CalendarCommands.h"
#include "app/ui/ToolBarMgr.h"
#include "attachments/ui/AttachmentPgpCommands.h"
#include "attachments/ui/EMailAttachmentCommands.h"
#include "attachments/ui/InsertAttachmentCommand.h"
#include "calendar_views/ui/TicklerBar.h"
#include "commands/ui/MainCommandsWx.h"
#include "deliveries_news/ui/AddressBookCommands.h"
#include "deliveries_news/ui/GroupDeliveryCommands.h"
#include "deliveries_news/ui/InsertMailItemCommands.h"
#include "deliveries_news/ui/NewsCommandsWx.h"
#include "dialogs/ui/ButtonsDlg.h"
#include "dialogs/ui/DialogCommands.h"
#include "dialogs/ui/SyncItemInfoDlg.h"
#include "email/ui/EMailCharsetCommands.h"
#include "email/ui/EMailMainCommands.h"
#include "email/ui/LocalMailCommand.h"
#include "email/ui/MailboxImportCommand.h"
#include "email/ui/NewEMailCommands.h"
#include "grid/ui/DBWizardCommand.h"
#include "forms/ui/FieldMovingCommand.h"
#include "html/ui/CallBrowserCommand.h"
#include "grid/ui/ReportWizardDlg.h"
#include "images/ui/ScanCommands.h"
#include "import_export/ui/ExportCommandWx.h"
#include "import_export/ui/FavoritesCommand.h"
#include "import_export/ui/ImportDialogs.h"
#include "mail_protocols/ui/MailCommands.h"
#include "search/ui/ReplaceDlg.h"
#include "selector/ui/ContextPane.h"
#include "selector/ui/Selector.h"
#include "sync/ui/AskSyncStartDlg.h"
#include "views/ui/ElemView.h"

namespace {

class CProgramFrameParts : public IMainFrameParts
{
public:
    wxWindow* MakeSelectorWindow(wxWindow* pane) override { return CreateSelectorPane(pane); }
    wxWindow* MakeContextPane(wxWindow* parent) override { return CreateContextPane(parent); }
    CElementData* GetSelectorLineItem() override
    {
        CSelectorBox* box = GetMainSelectorBox();
        return box ? box->Selector().GetCurrentElement() : nullptr;
    }
    void InstallCommands(CMainFrame& frame) override
    {
        InstallMainCommands(frame);
        frame.GetToolBarMgr().SetTicklerPaneFactory(&CreateTicklerBarPane);
        InstallDialogCommands(frame);
        InstallSyncItemInfoCommand(frame);
        InstallSyncCommands(frame);
        InstallFavoritesCommand(frame);
        InstallExportCommand(frame);
        InstallImportCommand(frame);
        InstallReplaceCommand(frame);
        InstallCalendarCommands(frame);
        InstallDatabaseWizardCommand(frame);
        InstallFieldMovingCommand(frame);
        InstallCallBrowserCommand(frame);
        InstallReportCommands(frame);
        InstallMailCommands(frame);
        InstallNewEMailCommands(frame);
        InstallLocalMailCommand(frame);
        InstallGroupDeliveryCommands(frame);
        InstallInsertMailItemCommands(frame);
        InstallAddressBookCommands(frame);
        InstallNewsCommands(frame);
        InstallEMailAttachmentCommands(frame);
        InstallInsertAttachmentCommand(frame);
        InstallAttachmentPgpCommands(frame);
        InstallEMailCharsetCommands(frame);
        InstallEMailMainCommands(frame);
        InstallMailboxImportCommand(frame);
        InstallScanCommands(frame);
    }
    int ChooseToolbarButton(wxWindow* parent, const std::vector<int>& offered) override
    {
        return ::ChooseToolbarButton(parent, offered);
    }
};

} // namespace

CMainFrame* AssembleMainFrame()
{
    static CProgramFrameParts parts;
    ApplyWindowCaptionSettings();
    auto* frame = new CMainFrame(&parts);
    // Item windows open inside the workspace; none may be made once it is gone.
    if (wxWindow* workspace = frame->GetWorkspace()) {
        CElementView::SetWorkspaceWindow(workspace);
        workspace->Bind(wxEVT_DESTROY, [workspace](wxWindowDestroyEvent& event) {
            if (event.GetWindow() == workspace)
                CElementView::SetWorkspaceWindow(nullptr);
            event.Skip();
        });
    }
    return frame;
}
