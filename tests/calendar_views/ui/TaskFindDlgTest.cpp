// The calendar's "Find Task" under X: Return presses OK, the default button, and gives the typed
// text; Escape ends it as Cancel and leaves the text as it was.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "calendar/ui/TaskDlgs.h"
#include "support/WxTestLoop.h"

namespace {

// Types into the dialog once it is on screen, then presses the key.
std::thread TypeIntoFindTask(const std::string& text, const std::string& key)
{
    return std::thread([text, key] {
        XDoTool("search --sync --onlyvisible --name '^Find Task$' windowactivate --sync %1 >/dev/null 2>&1");
        WaitForUiQuiet();
        XDoTool("type --delay 30 '" + text + "'");
        WaitForUiQuiet();
        XDoTool("key " + key);
    });
}

TEST(TaskFindDlg, ReturnTakesTheTypedTextAndEscapeKeepsTheOldOne)
{
    std::string text;
    std::thread input = TypeIntoFindTask("dentist", "Return");
    EXPECT_TRUE(AskFindTask(nullptr, text));
    input.join();
    EXPECT_EQ(text, "dentist");

    input = TypeIntoFindTask("x", "Escape");
    EXPECT_FALSE(AskFindTask(nullptr, text));
    input.join();
    EXPECT_EQ(text, "dentist");
}

} // namespace
