#include "dialogs/ui/AboutDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/HelpTopic.h"
#include "support/FoundationTestHosts.h"
#include "support/WxTestLoop.h"

namespace {

std::string Centre(wxWindow* child)
{
    const wxRect r = child->GetRect();
    return std::to_string(r.x + r.width / 2) + " " + std::to_string(r.y + r.height / 2);
}

wxDialog* OpenDialogTitled(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (window->IsShown() && window->GetLabel() == title)
            return dynamic_cast<wxDialog*>(window);
    return nullptr;
}

// The About box's Technical button opens the technical information over it, whose Help opens
// topic 271; everything by real pointer clicks.
TEST(AboutDlg, TechnicalButtonShowsTheTechnicalInformationWithItsHelp)
{
    std::vector<int> helpTopics;
    CScopedHelpOpener help([&](int topic) { helpTopics.push_back(topic); });
    CAboutDlg about(nullptr);
    EXPECT_EQ(GetHelpTopic(), CAboutDlg::kHelpTopic);
    EXPECT_EQ(about.FindWindow(CAboutDlg::IDC_PRODUCT)->GetLabel(), "Korvane 2007 for Linux");
    const std::string technicalButton = Centre(about.FindWindow(CAboutDlg::IDC_TECHNICAL));
    const std::string aboutOk = Centre(about.FindWindow(wxID_OK));

    // The UI thread reads the technical dialog once it is up and tells the input where its buttons are.
    std::mutex mutex;
    std::string technicalHelp, technicalOk, serialText;
    int topicOnOpening = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* technical = OpenDialogTitled("Technical Information");
        std::lock_guard<std::mutex> lock(mutex);
        if (!technical || !technicalOk.empty())
            return;
        topicOnOpening = GetHelpTopic();
        serialText = technical->FindWindow(CTechnicalDlg::IDC_SERIAL_VERSION)->GetLabel().ToStdString();
        technicalHelp = Centre(technical->FindWindow(wxID_HELP));
        technicalOk = Centre(technical->FindWindow(wxID_OK));
    });
    watch.Start(100);
    auto wait = [&] {
        for (int i = 0; i < 100; ++i) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (!technicalOk.empty())
                    return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    };
    std::thread input([&] {
        auto run = [](const std::string& script) { std::system(("{ " + script + "; } >/dev/null 2>&1").c_str()); };
        run("W=$(xdotool search --sync --onlyvisible --name '^About Korvane$' | head -1); sleep 1; "
            "xdotool mousemove --window $W " + technicalButton + " click 1");
        wait();
        std::string help, ok;
        {
            std::lock_guard<std::mutex> lock(mutex);
            help = technicalHelp;
            ok = technicalOk;
        }
        if (ok.empty())
            return;
        run("T=$(xdotool search --sync --onlyvisible --name '^Technical Information$' | head -1); sleep 0.5; "
            "xdotool mousemove --window $T " + help + " click 1; sleep 0.3; "
            "xdotool mousemove --window $T " + ok + " click 1; sleep 0.5; "
            "W=$(xdotool search --onlyvisible --name '^About Korvane$' | head -1); "
            "xdotool mousemove --window $W " + aboutOk + " click 1");
    });
    const int result = about.ShowModal();
    input.join();
    watch.Stop();

    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(serialText, "Archive Version: 93");
    EXPECT_EQ(topicOnOpening, CTechnicalDlg::kHelpTopicOnOpening);
    EXPECT_EQ(helpTopics, std::vector<int>{CTechnicalDlg::kHelpTopic});
}

TEST(TechnicalDlg, ShowsTheScreenAndTheGivenFacts)
{
    CTechnicalFacts facts;
    facts.buildDate = "Jan 12 2027";
    facts.buildTime = "23:59:59";
    facts.assertEnabled = facts.assertDialog = facts.assertLog = true;
    CTechnicalDlg dialog(nullptr, facts);
    auto label = [&](int id) { return dialog.FindWindow(id)->GetLabel().ToStdString(); };
    EXPECT_EQ(label(CTechnicalDlg::IDC_COMPILATION_DATE), "23:59, Jan 12 2027");
    EXPECT_EQ(label(CTechnicalDlg::IDC_ASSERTIONS), "Assertions: Dialog and ASSERT.TXT");
    const wxSize screen = wxGetDisplaySize();
    const std::string machine = label(CTechnicalDlg::IDC_MACHINE);
    EXPECT_EQ(machine.rfind("Screen resolution: " + std::to_string(screen.GetWidth()) + " X " +
                                std::to_string(screen.GetHeight()) + "\nScreen Colors: >256\n", 0),
              0u) << machine;
}

} // namespace
