// The program's entry: registers the parts that lie above the application in the folder order,
// then runs the application.

#include <wx/app.h>

#include "app/AppSettings.h"
#include "app/CloneRegistry.h"
#include "app/ui/AppUiHosts.h"
#include "app/ui/Kvw2.h"
#include "app/ui/MainFRM.h"
#include "app/ui/MenuBarView.h"
#include "app/ui/ToolBarMgr.h"
#include "commands/ClipboardCommands.h"
#include "commands/FileBackup.h"
#include "commands/FilterCommands.h"
#include "commands/RemoveFormatting.h"
#include "commands/ui/MainCommandsWx.h"
#include "commands/ui/TemplateCommandsWx.h"
#include "crypto/Des.h"
#include "crypto/NoteArmour.h"
#include "crypto/PrivacySettings.h"
#include "crypto/ui/NoteEncDecrDlg.h"
#include "dialogs/ui/BackupFileListDlg.h"
#include "dialogs/ui/BackupReminderDlg.h"
#include "dialogs/ui/ButtonsDlg.h"
#include "dialogs/ui/CloneVersionDlg.h"
#include "dialogs/ui/ColumnModeSelectDlg.h"
#include "dialogs/ui/DataFileDialogs.h"
#include "dialogs/ui/DialogCommands.h"
#include "dialogs/ui/InsertSymbolDlg.h"
#include "dialogs/ui/MapWindow.h"
#include "dialogs/ui/NewContextDlg.h"
#include "dialogs/ui/PasteSpecialDlg.h"
#include "dialogs/ui/QuickTextDlg.h"
#include "dialogs/ui/RemoveFormattingDlg.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "dialogs/ui/SortDlgs.h"
#include "dialogs/ui/StartupGuide.h"
#include "dialogs/ui/SyncItemInfoDlg.h"
#include "dialogs/ui/TemplateDlg.h"
#include "dialogs/ui/ViewByTypeDlg.h"
#include "import_export/ui/FavoritesCommand.h"
#include "selector/ui/ColorMenuWx.h"
#include "selector/ui/ContextPane.h"
#include "selector/ui/ColorOptionsPage.h"
#include "selector/ui/CustomContextMenuPage.h"
#include "selector/ui/FontOptionsPage.h"
#include "selector/ui/Selector.h"
#include "views/DocViewCommands.h"

// Names CKvwApp as the application class without generating a main function, which leaves room for
// the one below to set its hooks before wxWidgets starts.
wxIMPLEMENT_APP_NO_MAIN(CKvwApp);

// Fills in every hook before wxEntry, because wxEntry creates the application object, runs its
// start-up and event loop, and comes back only when the program ends. A hook set after that call
// would come too late for the whole session. New registrations therefore belong above the last two
// statements.
int main(int argc, char** argv)
{
    RegisterDesBodyCipher();
    RegisterNoteCipher();
    InstallNoteCipherUi();
    SetPrivacySettingsExchange(&ExchangePrivacySettings);
    SetColorMenuMaker(&CreateColorMenuWx);
    SetSelectorPaneMaker(&CreateSelectorPane);
    SetContextPaneMaker(&CreateContextPane);
    SetContextDialog(&EditContextDialog);
    // The main window does not exist yet, so the work is wrapped in a function that receives the
    // frame later. The hook takes a single function, which is why the four installers are bundled;
    // the lambda captures nothing and so depends on no local of main.
    SetMainCommandsInstaller([](CMainFrame& frame) {
        InstallMainCommands(frame);
        InstallDialogCommands(frame);
        InstallSyncItemInfoCommand(frame);
        InstallFavoritesCommand(frame);
    });
    SetBackupReminderDialog(&ShowBackupReminderDialog);
    SetBackupDialog(&ShowBackupFileListDialog);
    SetRemoveFormattingDialog(&ShowRemoveFormattingDialog);
    SetPasteSpecialDialog(&ChoosePasteSpecialFormat);
    SetCloneVersionChooser(&ChooseCloneVersionIndex);
    SetTemplateChooser(&ChooseTemplateName);
    SetStartupGuideFunc(&ShowStartupGuide);
    SetSkillLevelFuncs(&ApplyUserLevel, &ShowStartOptionsDialog);
    SetViewByTypeDialog(&ShowViewByTypeDialog);
    SetColumnModeDialog(&ShowColumnModeSelectDialog);
    SetSortDialogs(&ShowSortDialog, &ShowAutoSortDialog);
    InstallMapWindow();
    SetInsertButtonChooser(&ChooseToolbarButton);
    // wxWidgets is not initialized at this point, so these calls may register pages but must not
    // create windows or other GUI objects. The same holds for everything else that runs before
    // wxEntry.
    RegisterCustomContextMenuPage();
    RegisterFontOptionsPage();
    RegisterColorOptionsPage();
    SetSymbolPicker(&PickSymbols);
    InstallQuickText();
    InstallDataFileDialogs();
    // Taken before wxEntry, which receives argc by reference and may remove arguments that the
    // toolkit handles itself. Afterwards the original command line could be incomplete.
    CKvwApp::SetRawArguments(argc, argv);
    // The result of the application run becomes the exit code of the process.
    return wxEntry(argc, argv);
}
