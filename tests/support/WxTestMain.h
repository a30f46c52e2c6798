#pragma once
// The main of a window-test program: a wx application without a main window, with calls to the
// user-interface thread posted through its event loop. Included by one file of each program.
#include "platform/ui/WxUiPoster.h"
#include "support/TestDisplay.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace {
class TestApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};
} // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    UseTestDisplay();
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) // test discovery runs at build time, without a display
        return RUN_ALL_TESTS();
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    InstallWxUiPoster();
    int result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
