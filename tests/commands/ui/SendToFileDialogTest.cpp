/*
 * Runs the real recipient dialog while a second thread types keys into it, then checks the request
 * that comes back. The key sender has to exist before the dialog is opened, because that call
 * returns only when the dialog has closed.
 */
#include "commands/ui/SendToFileWx.h"
#include "KeysAtDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The keys typed into the "Send to File" dialog.
class KeysAtSendDialog : public KeysAtDialog<CFileWriteMoveDialog>
{
public:
    // A dialog ended by force returns the Cancel code, so lost keys cannot pass for a choice.
    explicit KeysAtSendDialog(const std::string& keys) : KeysAtDialog("Send to File", keys, wxID_CANCEL) {}
};

CSendToFileRequest TwoRecipients()
{
    CSendToFileRequest request;
    // The order matters: Down has to reach Bob, the second line.
    request.recipients = {{"Mail", "/data/mail.kvb", kRecipientImageLocalMail},
                          {"Bob", "/data/bob.kvb", kRecipientImageDataFile}};
    return request;
}

TEST(SendToFileDialogTest, RealKeysPickTheSecondRecipientAndTheBox)
{
    CSendToFileRequest request = TwoRecipients();
    bool ok = false;
    {
        KeysAtSendDialog keys("Down alt+l alt+o");
        ok = ChooseRecipientsInDialog(request);
        RunEventsFor(100);
        EXPECT_FALSE(keys.Forced());
    }
    ASSERT_TRUE(ok);
    EXPECT_TRUE(request.leaveCopy);
    // The choice comes back as file paths, not as the names listed.
    EXPECT_EQ(request.chosen, std::vector<std::string>{"/data/bob.kvb"});
}

TEST(SendToFileDialogTest, OkNeedsAChosenLineAndCancelChoosesNothing)
{
    // No file allows sending: OK stays disabled, so only Cancel ends the dialog.
    CSendToFileRequest request;
    KeysAtSendDialog keys("alt+o alt+c");
    EXPECT_FALSE(ChooseRecipientsInDialog(request));
    RunEventsFor(100);
    EXPECT_FALSE(keys.Forced());
    EXPECT_TRUE(request.chosen.empty());
}

} // namespace
