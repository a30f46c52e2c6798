#include "app/ui/AppUiHosts.h"

#include <wx/app.h>

#include "app/AppHosts.h"
#include "datafiles/Salvage.h"
#include "datafiles/ui/RecoveryDlg.h"
#include "elements/ElemHost.h"
#include "foundation/Messages.h"
#include "foundation/ui/GenericDialog.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/ui/dMessage.h"

namespace {

wxWindow* MainWindow()
{
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top && !top->IsBeingDeleted() ? top : nullptr;
}

// The data-file questions as dialogs, from any thread.
class CWxDataFileHost : public CAppDataFileHost
{
public:
    bool AskSaveLargeJournal(const std::string& text, bool& dontAskAgain) override
    {
        bool show = true;
        const int answer = AskOnUiThread(text, [&] {
            CGenericDialog dialog(text, [&] { return show; }, [&](bool again) { show = again; },
                                  Msg::YesNo | Msg::IconQuestion, MainWindow());
            return dialog.DoModal();
        });
        if (answer == 0) // not shown: the saved answer stands
            return CAppDataFileHost::AskSaveLargeJournal(text, dontAskAgain);
        dontAskAgain = !show;
        return answer == Msg::IdYes;
    }

    int AskRecovery(const std::string& path, const std::vector<CRecoverySource>& sources,
                    std::string& sourcePath) override
    {
        const int answer = AskOnUiThread(path, [&] {
            CRecoveryDlg dialog(MainWindow(), path, sources);
            const int result = dialog.DoModal();
            if (result == CRecoveryDlg::IDC_RESTORE)
                sourcePath = dialog.GetChosenSource();
            return result;
        });
        switch (answer) {
        case CRecoveryDlg::IDC_RESTORE: return 0;
        case CRecoveryDlg::IDC_CREATE_NEW: return 1;
        default: return 2;
        }
    }
};

// The delete confirmation beside the application's element services.
class CWxElementHost : public CAppElementHost
{
public:
    int ShowDeleteDialog(CDeleteDialogRequest& request) override
    {
        return AskOnUiThread(request.text, [&] {
            dlgMessage box(MainWindow(), true);
            box.m_message = request.text;
            box.m_title = "Delete";
            for (const CMessageButton& button : request.buttons)
                box.AddButton(button.caption, button.id, button.isDefault);
            return box.DoModal();
        });
    }
};

} // namespace

void InstallProgramUiHosts()
{
    static CWxDataFileHost dataFiles;
    static CWxElementHost elements;
    InstallWxMessageHost();
    SetDataFileHost(&dataFiles);
    SetElementHost(&elements);
}
