// The main of the application's window tests: a wx application without a main window.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

#include "platform/ui/WxUiPoster.h"

namespace {
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests))  // test discovery runs at build time, without a display
        return RUN_ALL_TESTS();
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    InstallWxUiPoster();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
