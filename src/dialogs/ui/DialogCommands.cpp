#include "dialogs/ui/DialogCommands.h"

#include <wx/utils.h>

#include "app/ui/MainFRM.h"
#include "dialogs/ui/AboutDlg.h"
#include "dialogs/ui/ChangePathWizard.h"
#include "dialogs/ui/FindKVBsDlg.h"
#include "dialogs/ui/PasswordGeneratorDlg.h"
#include "dialogs/ui/PropertiesDlg.h"
#include "dialogs/ui/SendToHotSpotDlg.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "dialogs/ui/StartupGuide.h"
#include "dialogs/ui/TicklerManagerDlg.h"
#include "dialogs/ui/TimerWnd.h"
#include "elements/ElementModel.h"
#include "elements/ElementsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/CommandIds.h"

void InstallDialogCommands(CMainFrame& frame)
{
    frame.SetCommandHandler(ID_APP_ABOUT, [&frame] {
        WriteLogText("About...\n");
        CAboutDlg dialog(&frame);
        dialog.ShowModal();
    });
    frame.SetCommandHandler(ID_TECHNICAL_INFO, [&frame] {
        CTechnicalDlg dialog(&frame);
        dialog.ShowModal();
    });
    frame.SetCommandHandler(ID_FIND_DATA_FILES, [] { RunFindDataFiles(); });
    frame.SetCommandHandler(ID_STARTUP_GUIDE, [] {
        LogUserAction("Startup Guide...");
        ShowStartupGuide();
    });
    frame.SetCommandHandler(ID_PASSWORD_GENERATOR, [] {
        CPasswordGeneratorDlg dialog(nullptr);
        dialog.ShowModal();
    });
    frame.SetCommandHandler(ID_LEVEL_SETUP, [&frame] {
        WriteLogText("Level Setup...\n");
        RunSkillLevelDialog(&frame);
    });
    frame.SetCommandHandler(ID_CHANGE_LINK_WIZARD, [] {
        CChangePathWizard wizard(CElementModel::GetRootFile());
        wizard.Run();
    });
    // Node 0 of the Options dialog, made each time the dialog opens.
    RegisterSkillLevelPage();
    InstallTicklerCommand(frame);
    frame.SetCommandHandler(ID_ITEM_PROPERTIES, [&frame] { CPropertiesDlg::Open(&frame); });
    frame.SetCommandHandler(ID_SHOW_TIMER, [] {
        LogUserAction("Show timer");
        ShowTimerWindow(true);
    });
    frame.SetCommandHandler(ID_SWITCH_TIMER, [] {
        if (CTimer* timer = GetTimerWindow())
            timer->StartStop();
        else
            ShowTimerWindow(false);
    });
    frame.SetCommandHandler(ID_INSERT_TIMER, [] {
        if (CTimer* timer = GetTimerWindow())
            timer->Insert();
        else
            wxBell();
    });
}
