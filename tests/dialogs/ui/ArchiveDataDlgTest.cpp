#include "dialogs/ui/ArchiveDataDlg.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/datectrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <string>
#include <thread>

#include "app/AppSettings.h"
#include "datafiles/DataFileTestSupport.h"
#include "datafiles/FileData.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/Threads.h"
#include "support/TestMessageHost.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

namespace {

constexpr time_t kDay = 86400;

CCollectionData* Topic(const std::string& caption, int daysAgo)
{
    auto* topic = new CCollectionData;
    topic->SetCaption(caption);
    topic->SetModifiedTimeRaw(CTime(DWORD(time(nullptr) - daysAgo * kDay)));
    return topic;
}

using datafile_test::Outline;

class ArchiveDataDlgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = datafile_test::MakeTestDataFolder("kvarchive");
        m_saved = theAppSettings;
        static CGlobalData uiContext;
        SetThreadContext(&uiContext);
        RegisterDataFileKinds();
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return int(Msg::IdOk);
        };
    }
    void TearDown() override
    {
        theAppSettings = m_saved;
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
    CAppSettings m_saved;
    CTestMessageHost m_messages;
    std::vector<std::string> shown;
};

TEST_F(ArchiveDataDlgTest, OpensWithTheTitleOfTheItemTheLastChoicesAndEveryTypeChecked)
{
    CCollectionData topic;
    topic.SetCaption("Projects");
    theAppSettings.archiveCopyData = false;
    theAppSettings.archiveIncludeEnclosedFiles = true;
    theAppSettings.archiveDateFrom = theAppSettings.archiveDateTo = 0;
    CdArchiveData dialog(nullptr, &topic);
    EXPECT_EQ(dialog.GetTitle(), "Archive data in Topic \"Projects\"");
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CdArchiveData::IDC_MOVE))->GetValue());
    EXPECT_TRUE(static_cast<wxRadioButton*>(dialog.FindWindow(CdArchiveData::IDC_NO_SUB_FILES))->GetValue());
    const wxDateTime to = static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CdArchiveData::IDC_TO))->GetValue();
    const wxDateTime from = static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CdArchiveData::IDC_FROM))->GetValue();
    CCalDate expected = CCalDate::Today();
    expected -= 14;
    EXPECT_EQ(CCalDate(to.GetDay(), int(to.GetMonth()) + 1, to.GetYear()), expected);
    expected -= 10;
    EXPECT_EQ(CCalDate(from.GetDay(), int(from.GetMonth()) + 1, from.GetYear()), expected);
    CArchiveDataTypeList* types = dialog.GetTypeList();
    ASSERT_EQ(types->GetItemCount(), 21);
    for (long row = 0; row < types->GetItemCount(); ++row)
        EXPECT_TRUE(types->IsRowChecked(row)) << row;
    EXPECT_EQ(types->GetItemText(20), "Grid");
}

TEST_F(ArchiveDataDlgTest, SpaceTurnsTheSelectedRowsAndAllItemsGreysTheList)
{
    CCollectionData topic;
    CdArchiveData dialog(nullptr, &topic);
    CArchiveDataTypeList* types = dialog.GetTypeList();
    wxRect first, third;
    types->GetItemRect(0, first);
    types->GetItemRect(2, third);
    auto centre = [](const wxRect& r) { return wxPoint(r.x + r.width / 2, r.y + r.height / 2); };
    auto selected = [types](long row) { return types->GetItemState(row, wxLIST_STATE_SELECTED) != 0; };
    wxWindow* allItems = dialog.FindWindow(CdArchiveData::IDC_ALL_ITEMS);
    bool afterSpace[3] = {}, afterSecond = false, listEnabled = true;
    // Each key and click once the list has followed the one before; the marks are read when the
    // next step's turn comes.
    RunWithInputSteps(dialog, [&] { return dialog.DoModal(); },
                      {[&] { return ClickAtPoint(types, centre(first)); },
                       DialogStep([&] { return selected(0) && types->GetSelectedItemCount() == 1; },
                                  [&] { return ClickAtPoint(types, centre(third), "keydown shift click 1 keyup shift"); }),
                       DialogStep([&] { return types->GetSelectedItemCount() == 3; }, "key space"),
                       DialogStep([&] { return !types->IsRowChecked(0) && !types->IsRowChecked(2); },
                                  [&] {
                                      for (int i = 0; i < 3; ++i)
                                          afterSpace[i] = types->IsRowChecked(i);
                                      return std::string("key space");
                                  }),
                       DialogStep([&] { return types->IsRowChecked(1); },
                                  [&] {
                                      afterSecond = types->IsRowChecked(1);
                                      return ClickAtPoint(allItems, wxPoint(10, allItems->GetSize().y / 2));
                                  }),
                       DialogStep([&] { return !types->IsEnabled(); }, [&] {
                           listEnabled = types->IsEnabled();
                           dialog.EndModal(wxID_CANCEL);
                           return std::string();
                       })});
    EXPECT_FALSE(afterSpace[0]);
    EXPECT_FALSE(afterSpace[1]);
    EXPECT_FALSE(afterSpace[2]);
    EXPECT_TRUE(types->IsRowChecked(3)) << "a row not selected keeps its mark";
    EXPECT_TRUE(afterSecond);
    EXPECT_FALSE(listEnabled);
}

TEST_F(ArchiveDataDlgTest, AMoveWritesTheChosenItemsIntoTheArchiveAndRemovesThem)
{
    CCollectionData root;
    root.SetCaption("Work");
    CCollectionData* plans = Topic("Plans", 0);
    root.AppendChild(plans);
    plans->AppendChild(Topic("old plan", 40));
    plans->AppendChild(Topic("new plan", 1));
    root.AppendChild(Topic("old idea", 30));
    // Appending may renew the times: they are set afterwards.
    root.GetChildAt(1)->SetModifiedTimeRaw(CTime(DWORD(time(nullptr) - 30 * kDay)));
    plans->GetChildAt(0)->SetModifiedTimeRaw(CTime(DWORD(time(nullptr) - 40 * kDay)));
    plans->GetChildAt(1)->SetModifiedTimeRaw(CTime(DWORD(time(nullptr) - kDay)));
    plans->SetModifiedTimeRaw(CTime(DWORD(time(nullptr))));

    CdArchiveData dialog(nullptr, &root);
    static_cast<wxRadioButton*>(dialog.FindWindow(CdArchiveData::IDC_MOVE))->SetValue(true);
    const std::string path = (m_folder / "Work archive.kvb").string();
    static_cast<wxTextCtrl*>(dialog.FindWindow(CdArchiveData::IDC_PATH))->SetValue(path);
    const time_t now = time(nullptr);
    static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CdArchiveData::IDC_FROM))
        ->SetValue(wxDateTime(time_t(now - 60 * kDay)));
    static_cast<wxDatePickerCtrl*>(dialog.FindWindow(CdArchiveData::IDC_TO))
        ->SetValue(wxDateTime(time_t(now - 20 * kDay)));
    ASSERT_TRUE(dialog.RunArchiving());
    EXPECT_EQ(Outline(&root), "Plans\n new plan\n");

    CFileData archive;
    archive.SetPath(path);
    ASSERT_EQ(archive.LoadWithProgress(OF_NO_CREATE), 0);
    EXPECT_EQ(Outline(&archive), "Work\n Plans\n  old plan\n old idea\n");
    archive.Close(false);

    // Nothing left in the range: nothing is written.
    std::filesystem::remove(path);
    EXPECT_FALSE(dialog.RunArchiving());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(shown, (std::vector<std::string>{"Nothing to Archive"}));
}

} // namespace
