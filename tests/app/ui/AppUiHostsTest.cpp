// The program's window hosts: questions of the data files and the elements reach real dialogs.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dcscreen.h>
#include <wx/listctrl.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "app/AppHosts.h"
#include "datafiles/DataFilesHost.h"
#include "datafiles/FileData.h"
#include "datafiles/FileError.h"
#include "datafiles/Journal.h"
#include "datafiles/Salvage.h"
#include "datafiles/ui/RecoveryDlg.h"
#include "elements/ElementsHost.h"
#include "foundation/FoundationHost.h"
#include "foundation/ui/GenericDialog.h"
#include "foundation/ui/WxMessageHost.h"
#include "foundation/ui/dMessage.h"
#include "platform/ui/WxText.h"
#include "program/ProgramHosts.h"
#include "support/ScratchDataFolder.h"
#include "support/WxTestLoop.h"
#include "views/ui/ElemView.h"

namespace {

class AppUiHostsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_scratch.Create("kvuihosts"));
        InstallProgramHosts();
    }
    void TearDown() override
    {
        CRecoveryDlg::SetShowHook(nullptr);
        CGenericDialog::SetShowHook(nullptr);
        dlgMessage::SetShowHook(nullptr);
        FoundationHost().messages.Uninstall();
        DataFilesHost().application.Uninstall();
        ElementsHost().application.Uninstall();
        m_scratch.Remove();
    }
    std::string Path(const std::string& name) const { return m_scratch.Path() + name; }
    static void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    static std::string Read(const std::string& path) { return CScratchDataFolder::ReadFile(path); }

    CScratchDataFolder m_scratch;
};

TEST_F(AppUiHostsTest, ProgramInstallsTheWindowHosts)
{
    EXPECT_NE(dynamic_cast<CWxMessageHost*>(&FoundationHost().messages.Get()), nullptr);
    EXPECT_NE(dynamic_cast<CAppDataFileHost*>(&DataFilesHost().application.Get()), nullptr);

    std::string shownTitle;
    dlgMessage::SetShowHook([&](dlgMessage& box) {
        shownTitle = box.m_title;
        box.PressButton(Msg::IdYes);
    });
    CDeleteDialogRequest request;
    request.text = "Delete \"Letters\"?";
    request.buttons = {{"&Yes", Msg::IdYes, true}, {"&No", Msg::IdCancel, false}};
    EXPECT_EQ(ElementsHost().application.Get().ShowDeleteDialog(request), Msg::IdYes);
    EXPECT_EQ(shownTitle, "Delete");
}

TEST_F(AppUiHostsTest, UnreadableFileOffersItsCompanionsAndRestoresTheChosenOne)
{
    Write(Path("r.kvb"), "damaged");
    Write(Path("r.plf"), "half saved");
    Write(Path("r.bak"), "last good save");
    CFileData item;
    item.SetPath("r.kvb");
    item.TagCompanion(CFileData::Companion::TempSave, Path("r.plf"));
    item.TagCompanion(CFileData::Companion::Backup, Path("r.bak"));

    std::vector<std::string> offered;
    bool restoreEnabledAtFirst = false;
    CRecoveryDlg::SetShowHook([&](CRecoveryDlg& dialog) {
        wxListCtrl* list = dialog.GetSourceList();
        for (long row = 0; row < list->GetItemCount(); ++row)
            offered.push_back(WxToCodePage(list->GetItemText(row)));
        restoreEnabledAtFirst = dialog.FindWindow(CRecoveryDlg::IDC_RESTORE)->IsEnabled();
        list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        dialog.PressButton(CRecoveryDlg::IDC_RESTORE);
    });
    bool created = true;
    EXPECT_EQ(RecoverUnreadableFile(&item, FE_BAD_FORMAT | FE_READING, created), 0);
    EXPECT_FALSE(created);
    EXPECT_EQ(offered, (std::vector<std::string>{Path("r.plf"), Path("r.bak")}));
    EXPECT_TRUE(restoreEnabledAtFirst);
    EXPECT_EQ(Read(Path("r.kvb")), "last good save");
    EXPECT_EQ(Read(Path("r.bak")), "last good save");
    EXPECT_EQ(Read(Path("r_Corrupted.kvb")), "damaged"); // kept aside, never deleted
}

TEST_F(AppUiHostsTest, CreateNewAndCancelOfTheRecoveryQuestion)
{
    struct Case {
        int press;
        int32_t result;
        const char* name;
        const char* left;
    } cases[] = {{CRecoveryDlg::IDC_CREATE_NEW, FE_CREATED, "n.kvb", ""},
                 {CRecoveryDlg::IDC_CANCEL, FE_READ_FAILED, "m.kvb", "damaged"}};
    for (const Case& c : cases) {
        Write(Path(c.name), "damaged");
        CFileData item;
        item.SetPath(c.name);
        bool restoreEnabled = true;
        CRecoveryDlg::SetShowHook([&](CRecoveryDlg& dialog) {
            restoreEnabled = dialog.FindWindow(CRecoveryDlg::IDC_RESTORE)->IsEnabled();
            dialog.PressButton(c.press);
        });
        bool created = false;
        EXPECT_EQ(RecoverUnreadableFile(&item, FE_READ_FAILED, created), c.result) << c.press;
        EXPECT_FALSE(restoreEnabled); // nothing to restore from
        EXPECT_EQ(Read(Path(c.name)), c.left);
    }
}

// A keyed question from a worker shows the box with its check box; the ticked answer lands in
// the settings it was always kept in and is answered from there without a box.
TEST_F(AppUiHostsTest, KeyedQuestionFromAWorkerKeepsTheTickedAnswerInTheSettings)
{
    const JournalOptions before = GetJournalOptions();
    int shown = 0;
    CGenericDialog::SetShowHook([&](CGenericDialog& dialog) {
        ++shown;
        EXPECT_TRUE(dialog.GetDontShowBox()->IsShown());
        dialog.ClickDontShow(true);
        dialog.PressButton(CGenericDialog::IDC_OK);
    });
    const CQuestion question =
        CQuestion::FromStyle("Would you like to save now?", Msg::YesNo | Msg::IconQuestion).Key("AskSavingIfBackupQueueIsTooLarge");
    for (int round = 0; round < 2; ++round) {
        std::atomic<int> answer{0};
        std::thread worker([&] { answer = Ask(question); });
        ASSERT_TRUE(RunEventsUntil([&] { return answer.load() != 0; }, 10000));
        worker.join();
        EXPECT_EQ(answer.load(), Msg::IdYes);
    }
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(GetJournalOptions().askIfQueueTooLarge);
    EXPECT_TRUE(GetJournalOptions().saveIfQueueTooLarge);
    SetJournalOptions(before);
}

// Left captions are as wide as their text in the caption font: the form's font inside forms.
TEST_F(AppUiHostsTest, CaptionTextIsMeasuredInTheCaptionFont)
{
    IElementHost& host = ElementsHost().application.Get();
    const wxFont large(wxFontInfo(22).FaceName("DejaVu Sans"));
    CElementView::SetCaptionFont(large);
    const auto extent = [](const wxFont& font, const wxString& text) {
        wxScreenDC dc;
        dc.SetFont(font);
        return dc.GetTextExtent(text).x;
    };
    const wxFont desktop = CElementView::GetCaptionFont(true);
    const struct {
        std::string text;
        bool inForm;
        wxFont font;
        wxString shown;
    } cases[] = {
        {"WWWW", false, large, "WWWW"},
        {"iiii", false, large, "iiii"},
        {"Caf\xe9", false, large, wxString::FromUTF8("Caf\u00e9")},
        {"WWWW", true, desktop, "WWWW"},
        {"", false, large, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host.MeasureCaptionText(c.text, c.inForm), extent(c.font, c.shown)) << c.text << " " << c.inForm;
    // Proportional, and larger than the desktop font's in the large font.
    EXPECT_GT(host.MeasureCaptionText("WWWW", false), 2 * host.MeasureCaptionText("iiii", false));
    EXPECT_GT(host.MeasureCaptionText("WWWW", false), host.MeasureCaptionText("WWWW", true));
    CElementView::SetCaptionFont(wxNullFont);
}

} // namespace
