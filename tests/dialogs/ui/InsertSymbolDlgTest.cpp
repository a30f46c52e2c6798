#include "dialogs/ui/InsertSymbolDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "dialogs/InsertSymbols.h"

namespace {

void SendToSymbolDialog(const std::string& keys)
{
    const std::string script = "W=$(xdotool search --sync --onlyvisible --name '^Symbol$' | head -1); sleep 1; "
                               "xdotool windowfocus --sync $W sleep 0.3 key --delay 150 " + keys;
    std::system(("{ " + script + "; } >/dev/null 2>&1").c_str());
}

// Down goes from Euros to Cents, Shift+Down adds Pounds; Insert gives both and the next opening
// starts at Cents. Escape cancels.
TEST(InsertSymbolDlg, RealKeysChooseSymbolsAndTheFirstIsRememberedForTheNextOpening)
{
    RememberSymbol(0);
    std::string text;
    std::thread input([] { SendToSymbolDialog("Down shift+Down alt+i"); });
    const bool chosen = PickSymbols(text);
    input.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(text, "\xA2\xA3");
    EXPECT_EQ(GetRememberedSymbol(), 1);

    std::string none = "unchanged";
    std::thread cancel([] { SendToSymbolDialog("Escape"); });
    EXPECT_FALSE(PickSymbols(none));
    cancel.join();
    EXPECT_EQ(none, "unchanged");
    RememberSymbol(0);
}

} // namespace
