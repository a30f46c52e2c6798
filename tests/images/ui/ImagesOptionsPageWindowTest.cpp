// Tools | Options | Images in the Options dialog, driven by real clicks and keys: the scanning
// switch greys the scanning values, a compression outside 10..100 is refused, a thumbnail size
// of 0 is stored as 0.01, and Restore leaves the scanning switch alone.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/ui/OptionsDlg.h"
#include "images/ui/ImagesOptionsPage.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

constexpr int kPage = 55;

class ImagesOptionsPageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "window tests run under a display";
        // The settings are global, so each test starts from the defaults and not from what an
        // earlier one stored.
        theAppSettings = CAppSettings{};
        // Emptying the page slots first leaves the dialog with the images page alone.
        for (int page = 0; page < 64; ++page)
            RegisterOptionsPage(page, {});
        RegisterImagesOptionsPage();
        messages.showMessage = [this](const std::string& text, unsigned) {
            shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override { RegisterOptionsPage(kPage, {}); }

    // The result is null both for an unknown id and for a control of another type; the test checks
    // the pointers before using them.
    template <typename T> T* Control(wxWindow* page, int id) { return dynamic_cast<T*>(page->FindWindow(id)); }
    void Click(wxWindow* control)
    {
        // Eight pixels from the left edge lies on the box of a check box, even where the control
        // is much wider than its label.
        ASSERT_TRUE(MovePointerTo(control, wxPoint(8, control->GetClientSize().y / 2)));
        ASSERT_TRUE(RunInputUntil("xdotool click 1", [] { return true; }));
        WaitForUiQuiet();
    }
    void Type(wxTextCtrl* edit, const std::string& text)
    {
        ASSERT_TRUE(MovePointerTo(edit, wxPoint(edit->GetClientSize().x / 2, edit->GetClientSize().y / 2)));
        ASSERT_TRUE(RunInputUntil("xdotool click 1", [] { return true; }));
        // Keys go to whichever window has the focus, so typing waits for the edit to get it.
        // Ctrl+A then selects the old value, and the typed text replaces it.
        ASSERT_TRUE(RunEventsUntil([edit] { return edit->HasFocus(); })) << "the click did not focus the edit";
        ASSERT_TRUE(RunInputUntil("xdotool key ctrl+a type '" + text + "'", [] { return true; }));
        WaitForUiQuiet();
    }

    CTestMessageHost messages;
    std::vector<std::string> shown;
};

} // namespace

TEST_F(ImagesOptionsPageTest, ScanningSwitchRangesAndRestore)
{
    // 60 differs from the default of 75, so the test can tell a stored value from a restored one.
    // It is set before the dialog is built, which shows it.
    theAppSettings.imageCompression = 60;
    theAppSettings.thumbnailSize = 3.0;
    CGlobalOptionsDialog dialog(nullptr, kPage);
    COptionsPage* page = dialog.GetPage(kPage);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(dialog.GetCurrentPage(), kPage);
    dialog.Show();
    // The clicks use screen positions, so the window must have reached its final place.
    ASSERT_TRUE(WaitUntilPlaced(&dialog));
    auto* disable = Control<wxCheckBox>(page, 1247);
    auto* show = Control<wxCheckBox>(page, 1243);
    auto* compression = Control<wxTextCtrl>(page, 1244);
    auto* thumbnail = Control<wxTextCtrl>(page, 1245);
    auto* useThumbnail = Control<wxCheckBox>(page, 1248);
    ASSERT_TRUE(disable && show && compression && thumbnail && useThumbnail);
    EXPECT_EQ(compression->GetValue(), "60");
    EXPECT_FALSE(disable->GetValue());
    EXPECT_TRUE(compression->IsEnabled());

    // Scanning off greys its values; the click on "Use Thumbnail" exchanges the switch at once.
    Click(disable);
    EXPECT_TRUE(disable->GetValue());
    EXPECT_FALSE(show->IsEnabled());
    EXPECT_FALSE(compression->IsEnabled());
    Click(useThumbnail);
    // The check box is the reverse of the setting: ticked means scannerEnable is false.
    EXPECT_FALSE(theAppSettings.scannerEnable);
    EXPECT_FALSE(thumbnail->IsEnabled());
    Click(useThumbnail);
    EXPECT_TRUE(thumbnail->IsEnabled());
    Click(disable);
    EXPECT_TRUE(compression->IsEnabled());

    // 5 is refused and nothing is stored.
    Type(compression, "5");
    EXPECT_EQ(compression->GetValue(), "5");
    // OnOK is called on the page itself, so the dialog stays open after the refusal and the test
    // can go on with it.
    EXPECT_FALSE(page->OnOK());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(theAppSettings.imageCompression, 60);

    // Restore: the defaults shown, the scanning switch as it stands.
    Click(disable);
    Click(Control<wxButton>(page, 1242));
    EXPECT_EQ(compression->GetValue(), "75");
    EXPECT_TRUE(disable->GetValue());
    Type(thumbnail, "0");
    // The page now passes as a whole: 75 lies within the range, and a thumbnail size of 0 is
    // raised to 0.01 without a refusal.
    EXPECT_TRUE(page->OnOK());
    EXPECT_EQ(theAppSettings.imageCompression, 75);
    EXPECT_DOUBLE_EQ(theAppSettings.thumbnailSize, 0.01);
    EXPECT_FALSE(theAppSettings.scannerEnable);
    EXPECT_TRUE(theAppSettings.insertImageAsThumbnail);
    dialog.Hide();
}
