// Typing into the Search dialog while a file manager's files are tested, by real X input: each
// key press cuts the test of the files short, so that no key waits behind it, and the count
// after the last key is that of a test that was never cut.
#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/timer.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "attachments/FileLinkData.h"
#include "attachments/FolderScan.h"
#include "document/DocData.h"
#include "elements/ElementsHost.h"
#include "foundation/Threads.h"
#include "foundation/UtilFiles.h"
#include "platform/ui/WxText.h"
#include "search/Search.h"
#include "search/SearchHistory.h"
#include "search/SearchHost.h"
#include "search/SearchSettings.h"
#include "search/ui/SearchDlg.h"
#include "search/ui/SearchKeyPollWx.h"
#include "support/DialogSteps.h"
#include "support/ElementHosts.h"
#include "support/WxTestLoop.h"
#include "topics/CollData.h"
#include "topics/Undo.h"

namespace {

long NowMs()
{
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                    .count());
}

class CRootHost : public IElementHost
{
public:
    bool IsFilterModeOn() override { return filterMode; }
    void SetFilterModeFlag(bool on) override { filterMode = on; }
    CTestRootFile root;
    bool filterMode = false;
};

class FolderSearchKeysWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        InstallElementHosts(&m_host);
        SetThreadContext(&m_context);
        RegisterDocumentModel();
        RegisterFileLinks();
        InstallSearchKeyPoll(true);
        GetSearchDlgSettings() = CSearchDlgSettings();
        SearchSettings() = CSearchSettings();
        GetSearchHistory().Clear();
        char pattern[] = "/tmp/kv-fsearch-keys-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_root = new CCollectionData;
        m_root->SetCaption("Root");
        m_host.root = m_root;
        m_manager = new CFileManagerData;
        m_manager->CElementData::SetCaption("Shared");
        m_manager->SetFolderPath(m_dir);
        m_root->AppendChild(m_manager);
    }
    void TearDown() override
    {
        InstallSearchKeyPoll(false);
        GetSearchHistory().Clear();
        CElementData::CurrentElement = nullptr;
        ClearUndoList();
        ClearRedoList();
        delete m_root;
        m_host.root = nullptr;
        DeleteFolderTree(m_dir);
        RestoreElementHosts();
        SetThreadContext(nullptr);
    }

    // Runs the dialog modally; once it takes input, input runs on a thread of its own, then
    // check is asked every 50 ms until it answers true, which ends the dialog by Cancel (after
    // two minutes at the latest).
    static void RunWithInput(CSearchDlg& dialog, std::function<void()> input, std::function<bool()> check)
    {
        std::thread worker;
        std::atomic<bool> inputDone{false};
        wxTimer poll;
        const long deadline = NowMs() + 120000;
        dialog.CallAfter([&] {
            worker = std::thread([&] {
                WaitForModalInput();
                input();
                inputDone = true;
            });
            poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                if (!inputDone || !dialog.IsModal())
                    return;
                if (check() || NowMs() > deadline) {
                    poll.Stop();
                    wxCommandEvent click(wxEVT_BUTTON, CSearchDlg::IDC_CANCEL);
                    click.SetEventObject(dialog.FindWindow(CSearchDlg::IDC_CANCEL));
                    dialog.GetEventHandler()->ProcessEvent(click);
                }
            });
            poll.Start(50);
        });
        dialog.DoModal();
        poll.Stop();
        if (worker.joinable())
            worker.join();
    }

    CGlobalData m_context;
    CRootHost m_host;
    std::string m_dir;
    CCollectionData* m_root = nullptr;
    CFileManagerData* m_manager = nullptr;
};

} // namespace

TEST_F(FolderSearchKeysWindow, TypingWhileTheFilesAreTestedNeverKeepsAKeyWaitingAndTheCountIsRight)
{
    // One file of text with the word at its end, linked under many names: the test of all of
    // them takes about three seconds in this build.
    const std::string original = m_dir + "/.original";
    {
        std::ofstream out(original, std::ios::binary);
        for (int i = 0; i < 4000; ++i)
            out << "a plain line of text that holds no animal at all\r\n";
        out << "a zebra crossing\r\n";
    }
    CSearch probe(nullptr, nullptr);
    probe.SetSearchString("zebra");
    const auto start = std::chrono::steady_clock::now();
    constexpr int kProbes = 5;
    for (int i = 0; i < kProbes; ++i)
        ASSERT_EQ(SearchFileOnDisk(probe, original), 1);
    const double perFile = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / kProbes;
    const int files = std::clamp(int(3000 / std::max(perFile, 0.1)), 40, 20000);
    for (int i = 0; i < files; ++i)
        ASSERT_EQ(::link(original.c_str(), (m_dir + "/f" + std::to_string(i) + ".txt").c_str()), 0);
    ASSERT_EQ(::unlink(original.c_str()), 0);

    // The current file manager is the search's base (All Topics off).
    CElementData::CurrentElement = m_manager;
    GetSearchDlgSettings().allTopics = 0;
    CSearchDlg dialog(nullptr);
    std::vector<std::pair<long, long>> arrivals; // (server time, arrival) of each key press
    int hits = -1;
    std::string matches;
    dialog.CallAfter([&] {
        dialog.FindWindow(CSearchDlg::IDC_KEY)->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
            arrivals.push_back({long(event.GetTimestamp()), NowMs()});
            event.Skip();
        });
    });
    RunWithInput(
        dialog, [] { XDoTool("type --delay 150 zebra"); },
        [&] {
            if (dialog.GetSearch().IsRunning())
                return false;
            hits = dialog.GetSearch().GetHits();
            matches = WxToCodePage(static_cast<wxStaticText*>(dialog.FindWindow(CSearchDlg::IDC_MATCHES))->GetLabel());
            return dialog.GetKeyText() == "zebra";
        });

    ASSERT_EQ(arrivals.size(), 5u) << "every key reached the key edit";
    long worst = 0;
    for (const auto& [sent, arrived] : arrivals)
        worst = std::max(worst, (arrived - arrivals[0].second) - (sent - arrivals[0].first));
    // A key that waited behind the test of the files would wait about three seconds.
    EXPECT_LE(worst, 600) << "a key waited behind the test of " << files << " files of " << perFile << " ms";
    EXPECT_EQ(hits, files) << "every file holds the word once";
    EXPECT_EQ(matches, std::to_string(files) + " of " + std::to_string(dialog.GetItemTotal()));
}
