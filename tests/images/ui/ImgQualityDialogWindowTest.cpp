// "Set up Image Compression" run modally and driven by real keys: a quality outside 10..100 is
// refused and the dialog stays open, OK stores the quality and the switch, Cancel stores nothing.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppSettings.h"
#include "images/ui/ImgQualityDlg.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

namespace {

class ImgQualityDialogTest : public testing::Test
{
protected:
    // Runs the dialog; the keys go in one xdotool step each from a thread once it is placed.
    int Run(CImgQualityDlg& dialog, const std::vector<std::string>& steps)
    {
        std::thread input;
        dialog.CallAfter([&] {
            input = std::thread([&dialog, steps] {
                SettledScreenRect([&dialog]() -> std::optional<wxRect> { return dialog.GetScreenRect(); });
                for (const std::string& step : steps) {
                    XDoTool(step);
                    WaitForUiQuiet();
                }
            });
        });
        const int result = dialog.DoModal();
        if (input.joinable())
            input.join();
        return result;
    }

    CAppSettings settings;
    CTestMessageHost messages;
    std::vector<std::string> shown;
};

} // namespace

TEST_F(ImgQualityDialogTest, RefusesQualitiesOutsideTheRangeAndStoresOnlyOnOk)
{
    messages.showMessage = [this](const std::string& text, unsigned) {
        shown.push_back(text);
        return Msg::IdOk;
    };
    settings.imageCompression = 75;
    settings.showUiAfterScan = true;
    {
        CImgQualityDlg dialog(nullptr, &settings);
        EXPECT_EQ(dialog.GetQualityEdit()->GetValue(), "75");
        EXPECT_TRUE(dialog.GetShowCheck()->GetValue());
        // 5, refused; then 100 with the check box cleared by its key.
        const int result = Run(dialog, {"key ctrl+a", "type 5", "key Return", "key ctrl+a", "type 100", "key Tab",
                                        "key space", "key Return"});
        EXPECT_EQ(result, wxID_OK);
        ASSERT_EQ(shown.size(), 1u) << "5 was not refused";
    }
    EXPECT_EQ(settings.imageCompression, 100);
    EXPECT_FALSE(settings.showUiAfterScan);

    {
        CImgQualityDlg dialog(nullptr, &settings);
        EXPECT_EQ(Run(dialog, {"key ctrl+a", "type 40", "key Tab", "key space", "key Escape"}), wxID_CANCEL);
    }
    EXPECT_EQ(settings.imageCompression, 100);
    EXPECT_FALSE(settings.showUiAfterScan);

    StoreImageCompressionSettings(settings, 500, true);
    EXPECT_EQ(settings.imageCompression, 100);
    StoreImageCompressionSettings(settings, -3, true);
    EXPECT_EQ(settings.imageCompression, 10);
}
