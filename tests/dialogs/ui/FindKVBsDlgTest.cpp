/*
 * Searches a scratch folder for data files while a message host answers No to the question about
 * the file found. The counters are checked twice, as the search returns them and as the dialog
 * displays them.
 */
#include "dialogs/ui/FindKVBsDlg.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "DialogInput.h"
#include "foundation/AppUtil.h"
#include "support/ScratchDataFolder.h"
#include "support/TestMessageHost.h"

namespace fs = std::filesystem;

namespace {

TEST(FindKVBsDlg, TheSearchRunsFirstAndTheDialogShowsItsCounters)
{
    CScratchDataFolder scratch;
    ASSERT_TRUE(scratch.Create("kvfindkvbs"));
    const fs::path disk = fs::path(scratch.Path()) / "disk";
    fs::create_directories(disk / "data");
    std::ofstream(disk / "Stray.kvb") << "x";
    std::ofstream(disk / "other.txt") << "y";
    // The data folder lies inside the searched folder and is empty, so Stray.kvb counts as a data
    // file outside it.
    SetDataFolder((disk / "data").string() + "/");
    CTestMessageHost messages;
    int questions = 0;
    messages.showMessage = [&](const std::string&, unsigned) {
        ++questions;
        return Msg::IdNo;
    };
    std::string shown;
    std::thread input([&] {
        std::thread clicks = ClickInto(CFindKVBsDlg::IDD, {wxID_OK});
        clicks.join();
    });
    // Queued before the blocking call below and run by the dialog's own event loop, so the labels
    // are read while the dialog is open. Without the dialog, shown stays empty and the comparison
    // with "2 1 0" fails.
    wxTheApp->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows)
            if (top->GetId() == CFindKVBsDlg::IDD)
                shown = top->FindWindow(CFindKVBsDlg::IDC_SCANNED)->GetLabel().ToStdString() + " " +
                        top->FindWindow(CFindKVBsDlg::IDC_FOUND)->GetLabel().ToStdString() + " " +
                        top->FindWindow(CFindKVBsDlg::IDC_MOVED)->GetLabel().ToStdString();
    });
    const CDataFileSearchCounters counters = RunFindDataFiles(disk.string());
    input.join();
    EXPECT_EQ(questions, 1);
    // Both files are scanned, Stray.kvb alone is found, and the answer No leaves it unmoved.
    EXPECT_EQ(counters.scanned, 2);
    EXPECT_EQ(counters.found, 1);
    EXPECT_EQ(counters.moved, 0);
    EXPECT_EQ(shown, "2 1 0");
    EXPECT_TRUE(fs::exists(disk / "Stray.kvb"));
}

} // namespace
