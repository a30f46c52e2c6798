/*
 * Connects the command code to the wx dialogs through the ICommandDialogs interface, so that
 * commands can ask for a dialog without knowing its class. Each method passes its arguments on to
 * the function that runs the dialog and returns that function's answer.
 */
#include "dialogs/ui/CommandDialogs.h"

#include <wx/app.h>

#include "commands/CommandsHost.h"
#include "commands/ui/SummaryDialogWx.h"
#include "dialogs/ui/ArchiveDataDlg.h"
#include "dialogs/ui/AutoArchiveDlg.h"
#include "dialogs/ui/BackupFileListDlg.h"
#include "dialogs/ui/ColumnModeSelectDlg.h"
#include "dialogs/ui/FileReleaseDlg.h"
#include "dialogs/ui/PasteSpecialDlg.h"
#include "dialogs/ui/RemoveFormattingDlg.h"
#include "dialogs/ui/SendToHotSpotDlg.h"
#include "dialogs/ui/TemplateDlg.h"
#include "dialogs/ui/ViewByTypeDlg.h"

namespace {

class CWxCommandDialogs : public ICommandDialogs
{
public:
    bool EditSummaryOptions(CSummarySettings& options) override { return EditSummaryOptionsInDialog(options); }
    bool SendToHotSpots(const std::vector<CElementData*>& items) override
    {
        // A main window that is already being destroyed must not become a parent, so the dialog
        // then gets none.
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        return RunSendToHotSpotDialog(top && !top->IsBeingDeleted() ? top : nullptr, items);
    }
    bool AskReleaseSettings(CFileReleaseRequest& request) override { return AskReleaseSettingsWithDialog(request); }
    void ShowArchiveData(CElementData* item) override { ShowArchiveDataDialog(item); }
    // The leading :: picks the free function; without it the method would call itself without end.
    void ShowAutoArchiveOptions(CFileData* file) override { ::ShowAutoArchiveOptions(file); }
    void ShowBackupDialog() override { ShowBackupFileListDialog(); }
    int ChoosePasteSpecial(const std::vector<CPasteSpecialEntry>& entries) override
    {
        return ChoosePasteSpecialFormat(entries);
    }
    bool ChooseViewByType(std::vector<int>& commands) override { return ShowViewByTypeDialog(commands); }
    bool EditRemoveFormatting(CElementData* item) override { return ShowRemoveFormattingDialog(item); }
    int ChooseColumnMode(const CColumnModeRequest& request) override { return ShowColumnModeSelectDialog(request); }
    int ChooseTemplate(const std::string& prompt, const std::string& names) override
    {
        return ChooseTemplateName(prompt, names);
    }
};

} // namespace

void InstallCommandDialogs()
{
    // Install receives the object's address, so the object is static and outlives this call.
    // Calling again passes the same object.
    static CWxCommandDialogs dialogs;
    CommandsHost().dialogs.Install(&dialogs);
}
