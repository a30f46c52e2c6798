#include "dialogs/ui/SkillLevelPage.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/radiobut.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/BarSettings.h"
#include "app/MenusInfo.h"
#include "app/ToolbarButtons.h"
#include "dialogs/ui/DialogInput.h"

namespace {

// The page owns this host, which dies with the dialog, so the count is kept by reference in the
// fixture, where it can still be read afterwards. GetMenus gives null, meaning this host has no
// menus to hand over.
class CCountingSkillHost : public ISkillLevelHost
{
public:
    explicit CCountingSkillHost(int& builds) : m_builds(builds) {}
    const CMenusInfo* GetMenus() override { return nullptr; }
    void BuildMenus(const CMenusInfo&) override { ++m_builds; }
    void RebuildToolbars() override {}
    void LayoutMainWindow() override {}
    CSkillBars GetBars() override { return {}; }
    void SetBars(const CSkillBars&) override {}

private:
    int& m_builds;
};

class SkillLevelPage : public testing::Test
{
protected:
    void SetUp() override
    {
        m_bars = theBarSettings;
        m_labels = theAppSettings.showScreenLabels;
        theAppSettings.showScreenLabels = 0;
    }
    void TearDown() override
    {
        theBarSettings = m_bars;
        theAppSettings.showScreenLabels = m_labels;
    }
    // The page on its own, as the Level Setup command shows it.
    int Run(const std::vector<int>& clicks)
    {
        // The callback creates the page during construction, so the page's children can be
        // inspected before ShowModal.
        CStartOptionsDialog dialog(nullptr, [this](wxWindow* owner) {
            return new CSetupLevelWizard(owner, std::make_unique<CCountingSkillHost>(builds));
        }, CSetupLevelWizard::IDD, CSetupLevelWizard::kHelpTopic);
        title = dialog.GetTitle();
        noteShown.clear();
        for (wxWindow* child : dialog.GetPage()->GetChildren())
            for (const char* part : {"Note: Changing levels replaces all changes made via", "Tools | Options | Toolbars",
                                     "and", "Tools | Options | Menu."})
                if (child->IsShown() && child->GetLabel() == part)
                    noteShown.push_back(part);
        // Read before the input thread starts, so it tells how the stored level was displayed and
        // not what the clicks did.
        easyChecked = static_cast<wxRadioButton*>(dialog.FindWindow(CSetupLevelWizard::IDC_EASY))->GetValue();
        // The clicks are aimed at the surrounding dialog's id, because the page is a child inside
        // it.
        std::thread input = ClickInto(CStartOptionsDialog::IDD, clicks);
        const int result = dialog.ShowModal();
        input.join();
        return result;
    }

    int builds = 0;
    wxString title;
    std::vector<std::string> noteShown; // the parts of the note on replaced changes that show
    bool easyChecked = false;

private:
    CBarSettings m_bars;
    int m_labels = 0;
};

// Easy then Advanced by real clicks, then Cancel: the level and buttons are back, the labels
// keep the last click; a stored level 7 shows Easy checked.
TEST_F(SkillLevelPage, ClicksApplyTheLevelAndCancelPutsItBack)
{
    theBarSettings.complexityLevel = 7;
    theBarSettings.buttons = {2, 3};
    // Easy is already checked for the stored 7, so Basic goes first and each of the three level
    // clicks changes the choice. Cancel adds no fourth build.
    EXPECT_EQ(Run({CSetupLevelWizard::IDC_BASIC, CSetupLevelWizard::IDC_EASY, CSetupLevelWizard::IDC_ADVANCED, wxID_CANCEL}),
              wxID_CANCEL);
    EXPECT_TRUE(easyChecked);
    EXPECT_EQ(title, "Please choose a skill level");
    EXPECT_EQ(noteShown, std::vector<std::string>{});
    EXPECT_EQ(builds, 3) << "each click built the menus";
    EXPECT_EQ(theBarSettings.complexityLevel, 1) << "the stored 7 was taken as Easy";
    EXPECT_EQ(theBarSettings.buttons, (std::vector<int>{2, 3}));
    EXPECT_EQ(theAppSettings.showScreenLabels, 0);
}

TEST_F(SkillLevelPage, OkKeepsTheChosenLevel)
{
    theBarSettings.complexityLevel = 4;
    EXPECT_EQ(Run({CSetupLevelWizard::IDC_EASY, wxID_OK}), wxID_OK);
    EXPECT_EQ(theBarSettings.complexityLevel, 1);
    // SetUp put this at 0, so the 1 comes from choosing Easy.
    EXPECT_EQ(theAppSettings.showScreenLabels, 1);
    EXPECT_EQ(theBarSettings.buttons, DefaultButtonList(1));
}

} // namespace
