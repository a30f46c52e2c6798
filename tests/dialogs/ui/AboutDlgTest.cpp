#include "dialogs/ui/AboutDlg.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "foundation/HelpTopic.h"
#include "support/FoundationTestHosts.h"
#include "support/DialogSteps.h"
#include "support/WxTestLoop.h"

namespace {

// The About box's Technical button opens the technical information over it, whose Help opens
// topic 271; everything by real pointer clicks.
TEST(AboutDlg, TechnicalButtonShowsTheTechnicalInformationWithItsHelp)
{
    std::vector<int> helpTopics;
    CScopedHelpOpener help([&](int topic) { helpTopics.push_back(topic); });
    CAboutDlg about(nullptr);
    EXPECT_EQ(GetHelpTopic(), CAboutDlg::kHelpTopic);
    EXPECT_EQ(about.FindWindow(CAboutDlg::IDC_PRODUCT)->GetLabel(), "Korvane 2007 for Linux");

    // Each click once the dialog it goes to is the top one and takes input; the technical dialog
    // is read when it is.
    std::string serialText;
    int topicOnOpening = 0;
    auto top = [](const char* title) {
        return [title] { return TopModalDialog() && TopModalDialog()->GetTitle() == title; };
    };
    const int result = RunDialogSteps(
        about, {[&] { return ClickCentreOf(about.FindWindow(CAboutDlg::IDC_TECHNICAL)); },
                DialogStep(top("Technical Information"),
                           [&] {
                               wxDialog* technical = TopModalDialog();
                               topicOnOpening = GetHelpTopic();
                               serialText =
                                   technical->FindWindow(CTechnicalDlg::IDC_SERIAL_VERSION)->GetLabel().ToStdString();
                               return ClickCentreOf(technical->FindWindow(wxID_HELP));
                           }),
                DialogStep([&] { return helpTopics.size() == 1; },
                           [] { return ClickCentreOf(TopModalDialog()->FindWindow(wxID_OK)); }),
                DialogStep(top("About Korvane"), [&] { return ClickCentreOf(about.FindWindow(wxID_OK)); })});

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
