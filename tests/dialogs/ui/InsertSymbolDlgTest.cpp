#include "dialogs/ui/InsertSymbolDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/InsertSymbols.h"
#include "support/DialogSteps.h"

namespace {

// Each key once the dialog is placed, has the keyboard focus and has handled the key before.
void SendToSymbolDialog(const std::vector<std::string>& keys)
{
    for (const std::string& key : keys)
        if (!WaitForModalInput() || !SendStepInput("key " + key))
            return;
}

// Down goes from Euros to Cents, Shift+Down adds Pounds; Insert gives both and the next opening
// starts at Cents. Escape cancels.
TEST(InsertSymbolDlg, RealKeysChooseSymbolsAndTheFirstIsRememberedForTheNextOpening)
{
    RememberSymbol(0);
    std::string text;
    std::thread input([] { SendToSymbolDialog({"Down", "shift+Down", "alt+i"}); });
    const bool chosen = PickSymbols(text);
    input.join();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(text, "\xA2\xA3");
    EXPECT_EQ(GetRememberedSymbol(), 1);

    std::string none = "unchanged";
    std::thread cancel([] { SendToSymbolDialog({"Escape"}); });
    EXPECT_FALSE(PickSymbols(none));
    cancel.join();
    EXPECT_EQ(none, "unchanged");
    RememberSymbol(0);
}

} // namespace
