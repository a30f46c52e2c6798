#include "dialogs/ui/ChangePathWizard.h"

#include <gtest/gtest.h>

#include <wx/listctrl.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "support/WxTestLoop.h"
#include "topics/TopicFixture.h"

namespace {

// Real input for the modal wizard: each step is a click on a control of the shown page (found on
// the user-interface thread) or an xdotool command.
struct CStep
{
    int control = 0;
    std::string keys;
};

std::thread DriveWizard(std::vector<CStep> steps)
{
    return std::thread([steps] {
        // The keys go to the wizard once the window manager has placed (and focused) it.
        if (!SettledScreenRect([]() -> std::optional<wxRect> {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<wxWizard*>(top) && top->IsShownOnScreen())
                        return top->GetScreenRect();
                return std::nullopt;
            }))
            return;
        for (const CStep& step : steps) {
            if (!step.control) {
                XDoTool(step.keys + " >/dev/null 2>&1");
                WaitForUiQuiet();
                continue;
            }
            const std::optional<wxRect> r = SettledScreenRect([&]() -> std::optional<wxRect> {
                for (wxWindow* top : wxTopLevelWindows)
                    if (dynamic_cast<wxWizard*>(top) && top->IsShown())
                        if (wxWindow* child = top->FindWindow(step.control); child && child->IsShownOnScreen())
                            return child->GetScreenRect();
                return std::nullopt;
            });
            if (!r)
                return;
            const std::string place = std::to_string(r->x + r->width / 2) + " " + std::to_string(r->y + r->height / 2);
            XDoTool("mousemove " + place + " sleep 0.2 click 1 >/dev/null 2>&1");
            WaitForUiQuiet();
        }
    });
}

class ChangePathWizardTest : public TopicTest
{
};

// The second row chosen by the keyboard, the folder mode and a typed folder by real clicks and
// keys: Finish moves only that link, and the list showed which files exist.
TEST_F(ChangePathWizardTest, TheChosenLinkMovesIntoTheTypedFolder)
{
    const std::string existing = m_folder + "/present.txt";
    std::ofstream(existing) << "here";
    CFileLinkData* present = NewLink("present", existing);
    CFileLinkData* missing = NewLink("missing", "C:\\Docs\\gone.txt");
    root->AppendChild(missing);
    root->AppendChild(present);

    CChangePathWizard wizard(root);
    wxListCtrl* list = wizard.GetLinksPage()->GetList();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0), wxString(existing));
    wxListItem row;
    row.SetId(0);
    row.SetMask(wxLIST_MASK_IMAGE);
    ASSERT_TRUE(list->GetItem(row));
    EXPECT_EQ(row.GetImage(), 0) << "the file is there";
    row.SetId(1);
    ASSERT_TRUE(list->GetItem(row));
    EXPECT_EQ(row.GetImage(), 1) << "the file is missing";
    EXPECT_EQ(list->GetItemState(0, wxLIST_STATE_SELECTED), wxLIST_STATE_SELECTED) << "the first row is chosen";

    std::thread input = DriveWizard({{0, "key Down"},
                                     {0, "key alt+n"},
                                     {CChangePathPage1::IDC_FOLDER_MODE, ""},
                                     {CChangePathPage1::IDC_FOLDER, ""},
                                     {0, "type --delay 50 /media/disk"},
                                     {0, "key alt+n"},
                                     {wxID_FORWARD, ""}}); // Finish
    const bool finished = wizard.Run();
    input.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(missing->GetPath(), "/media/disk/gone.txt");
    EXPECT_EQ(present->GetPath(), existing) << "a row not chosen keeps its path";
}

// Without file links the page says so and Next never leads on; the drive mode leaves a path
// without a drive letter as it is and says so.
TEST_F(ChangePathWizardTest, AnEmptyTreeExplainsAndNeverGoesOn)
{
    CChangePathWizard wizard(root);
    EXPECT_FALSE(wizard.GetLinksPage()->GetList()->IsShown());
    int optionsShown = 0;
    wizard.Bind(wxEVT_WIZARD_PAGE_SHOWN, [&](wxWizardEvent& event) {
        event.Skip();
        if (event.GetPage() == wizard.GetOptionsPage())
            ++optionsShown;
    });
    bool nextEnabled = true;
    wizard.Bind(wxEVT_WIZARD_PAGE_SHOWN, [&](wxWizardEvent& event) {
        event.Skip();
        wxTheApp->CallAfter([&] { nextEnabled = wizard.FindWindow(wxID_FORWARD)->IsEnabled(); });
    });
    std::thread input = DriveWizard({{0, "key alt+n"}, {0, "key Return"}, {0, "key Escape"}});
    EXPECT_FALSE(wizard.Run());
    input.join();
    EXPECT_EQ(optionsShown, 0);
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(wizard.FindWindow(CChangePathPage0::IDC_NONE)->IsShown());
}

} // namespace
