#include "dialogs/ui/AutoArchiveDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>

#include <filesystem>
#include <string>
#include <thread>

#include "DialogInput.h"
#include "app/AppSettings.h"
#include "foundation/AppUtil.h"

namespace {

TEST(AutoArchiveOptionsDlg, OptionsTurnedOffAreGreyedButKeptAndStoredOnOk)
{
    CFileData::AutoArchiveSettings settings;
    settings.allow = true;
    settings.sizeMb = 12;
    settings.ageDays = 40;
    settings.everyDays = 3;
    settings.location = "/data/Notes.archive.kvb";
    CAutoArchiveOptionsDlg dialog(nullptr, settings);
    std::thread input = ClickInto(CAutoArchiveOptionsDlg::IDD, {CAutoArchiveOptionsDlg::IDC_ALLOW, wxID_OK});
    const int result = dialog.ShowModal();
    input.join();
    ASSERT_EQ(result, wxID_OK);
    for (int id : {CAutoArchiveOptionsDlg::IDC_SIZE, CAutoArchiveOptionsDlg::IDC_AGE, CAutoArchiveOptionsDlg::IDC_EVERY,
                   CAutoArchiveOptionsDlg::IDC_KEEP_MARKED, CAutoArchiveOptionsDlg::IDC_PATH,
                   CAutoArchiveOptionsDlg::IDC_BROWSE})
        EXPECT_FALSE(dialog.FindWindow(id)->IsEnabled()) << id;
    EXPECT_FALSE(dialog.m_settings.allow);
    EXPECT_EQ(dialog.m_settings.sizeMb, 12);
    EXPECT_EQ(dialog.m_settings.ageDays, 40);
    EXPECT_EQ(dialog.m_settings.everyDays, 3);
    EXPECT_EQ(dialog.m_settings.location, "/data/Notes.archive.kvb");
}

TEST(AutoArchiveOptionsDlg, AFileWithoutLocationShowsAndStoresTheDerivedOne)
{
    const std::string folder = (std::filesystem::path(testing::TempDir()) / "kvarchdlg/").string();
    std::filesystem::create_directories(folder);
    SetDataFolder(folder);
    CFileData file;
    file.SetPath(folder + "Notes.kvb");
    file.SetModified(false);
    std::thread keys = ClickInto(CAutoArchiveOptionsDlg::IDD, {wxID_OK});
    ASSERT_TRUE(ShowAutoArchiveOptions(&file));
    keys.join();
    EXPECT_EQ(file.GetAutoArchiveSettings().location, folder + "Notes.archive.kvb");
    EXPECT_TRUE(file.IsModified(false));

    keys = ClickInto(CAutoArchiveOptionsDlg::IDD, {wxID_CANCEL});
    EXPECT_FALSE(ShowAutoArchiveOptions(&file));
    keys.join();
    std::filesystem::remove_all(folder);
}

TEST(AutoArchivingConfirm, DontShowAgainCountsOnlyWithOk)
{
    CFileData file;
    file.SetPath("/data/Notes.kvb");
    {
        CdAutoArchivingConfirm dialog(nullptr, &file);
        auto* text = dialog.FindWindow(CdAutoArchivingConfirm::IDC_TEXT);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetLabel(), "Start automatic archiving of the Notes file now?");
    }
    theAppSettings.askAutoArchive = 1;
    std::thread keys = ClickInto(CdAutoArchivingConfirm::IDD, {CdAutoArchivingConfirm::IDC_DONT_SHOW, wxID_CANCEL});
    EXPECT_FALSE(ConfirmAutoArchiveWithDialog(&file));
    keys.join();
    EXPECT_EQ(theAppSettings.askAutoArchive, 1);

    keys = ClickInto(CdAutoArchivingConfirm::IDD, {CdAutoArchivingConfirm::IDC_DONT_SHOW, wxID_OK});
    EXPECT_TRUE(ConfirmAutoArchiveWithDialog(&file));
    keys.join();
    EXPECT_EQ(theAppSettings.askAutoArchive, 0);
    EXPECT_TRUE(ConfirmAutoArchiveWithDialog(&file)) << "no question once it is turned off";
    theAppSettings.askAutoArchive = 1;
}

} // namespace
