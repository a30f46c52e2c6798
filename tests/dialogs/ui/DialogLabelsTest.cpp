// Every dialog of this folder shows its labels whole in the desktop's fonts: each is opened
// without being run, laid out, and its controls measured against their best sizes.
#include <gtest/gtest.h>

#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/FindDataFiles.h"
#include "dialogs/ui/AboutDlg.h"
#include "dialogs/ui/BackupFileListDlg.h"
#include "dialogs/ui/BackupReminderDlg.h"
#include "dialogs/ui/ButtonsDlg.h"
#include "dialogs/ui/ColumnModeSelectDlg.h"
#include "dialogs/ui/DialerDlg.h"
#include "dialogs/ui/FindKVBsDlg.h"
#include "dialogs/ui/ItemInfoDlg.h"
#include "dialogs/ui/PasswordGeneratorDlg.h"
#include "dialogs/ui/PasteSpecialDlg.h"
#include "dialogs/ui/RevertFileDlg.h"
#include "dialogs/ui/SkillLevelPage.h"
#include "dialogs/ui/SyncItemInfoDlg.h"
#include "dialogs/ui/TemplateDlg.h"
#include "dialogs/ui/TicklerManagerDlg.h"
#include "dialogs/ui/ViewByTypeDlg.h"
#include "support/ClippedControls.h"
#include "support/WxTestLoop.h"

namespace {

// Pairs a dialog with the name that a failure message prints for it.
struct DialogCase
{
    const char* name;
    // A factory, not a finished dialog, so each dialog is built only when its turn in the loop
    // comes and no two of them are on the screen together. The caller owns the pointer it returns.
    std::function<wxDialog*()> make;
};

TEST(DialogLabels, NoDialogCutsALabel)
{
    // The dialogs are given no parent and, where they take data, just enough to build them. A
    // further dialog is covered by adding a name and a factory here; the loop below needs no
    // change.
    const std::vector<DialogCase> cases = {
        {"About", [] { return new CAboutDlg(nullptr); }},
        {"Technical information", [] { return new CTechnicalDlg(nullptr); }},
        {"Backup files", [] { return new CBackupFileListDlg(nullptr); }},
        {"Backup reminder", [] { return new CBackupReminderDlg(nullptr, 0, 7); }},
        {"Toolbar buttons", [] { return new CButtonsDlg(nullptr, {}); }},
        {"Column mode", [] {
             return new CColumnModeSelectDlg("Copy", "Copy what", "&Items", 2, false, 1, nullptr);
         }},
        {"Find data files", [] { return new CFindKVBsDlg(nullptr, CDataFileSearchCounters{}); }},
        {"Password generator", [] { return new CPasswordGeneratorDlg(nullptr); }},
        {"Paste special", [] { return new CPasteSpecialDlg(nullptr, {}); }},
        {"Skill level", [] {
             // This dialog takes a function that makes its page instead of the page itself: the
             // function receives the owner window and creates the page in it.
             return new CStartOptionsDialog(nullptr, [](wxWindow* owner) { return new CSetupLevelWizard(owner); },
                                            CSetupLevelWizard::IDD, CSetupLevelWizard::kHelpTopic);
         }},
        {"Sync item information", [] { return new CDlg_SyncItemInfo(nullptr); }},
        {"Template", [] { return new CdTemplate(nullptr, "Choose a template for the new item:", "Letter|Memo"); }},
        {"View by type", [] { return new CViewByTypeDlg(nullptr); }},
        {"Tickler manager", [] { return new CDlgTicklerManager(nullptr, nullptr); }},
        {"Dialer", [] { return new CDialer(nullptr); }},
        {"Spec table entry", [] { return new CSTEntryDlg(nullptr, "Long Distance", "C (AAA) ###-####"); }},
        {"Item Info", [] { return new CdElementProps(nullptr, nullptr); }},
        {"Revert file", [] {
             return new dlgRevertFile(nullptr, {CRevertLine{"/tmp/Plans.kvb", 1, 12345, 0}});
         }},
    };
    for (const DialogCase& test : cases) {
        // Deletes the dialog at the end of each pass, before the next one is built. That is
        // possible because Show() returns at once and no modal loop is running on the dialog.
        std::unique_ptr<wxDialog> dialog(test.make());
        dialog->Show();
        // Events must be served between Show() and the measuring, as the controls get their final
        // sizes and fonts while the window is being shown.
        RunEventsFor(150);
        const std::vector<std::string> clipped = ClippedControls(dialog.get());
        // EXPECT and not ASSERT, so that one clipped dialog does not hide the results of those
        // after it. The message lists the clipped controls beside the dialog's name.
        EXPECT_TRUE(clipped.empty()) << test.name << ": " << ::testing::PrintToString(clipped);
        dialog->Hide();
    }
}

} // namespace
