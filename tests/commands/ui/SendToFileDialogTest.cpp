#include "commands/ui/SendToFileWx.h"
#include "platform/UiBridge.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Types keys into the "Send to File" dialog once it is on screen; a dialog the keys did not
// close is ended after a while, so that a lost key fails the test instead of hanging it.
class KeysAtSendDialog
{
public:
    explicit KeysAtSendDialog(const std::string& keys)
        : m_thread([this, keys] {
              // The first key can be lost while the dialog is still being shown.
              XDoTool("search --sync --name '^Send to File$' windowfocus --sync %@ sleep 1 key --delay 80 " + keys +
                      " >/dev/null 2>&1");
              for (int i = 0; i < 1000 && !*m_answered; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              PostToUiThread([answered = m_answered, forced = m_forced] {
                  if (*answered)
                      return;
                  for (wxWindow* top : wxTopLevelWindows)
                      if (auto* dialog = dynamic_cast<CFileWriteMoveDialog*>(top); dialog && dialog->IsModal()) {
                          *forced = true;
                          dialog->EndModal(wxID_CANCEL);
                      }
              });
          })
    {
    }
    ~KeysAtSendDialog()
    {
        *m_answered = true;
        m_thread.join();
    }
    bool Forced() const { return *m_forced; }

private:
    std::shared_ptr<std::atomic<bool>> m_forced = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_answered = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

CSendToFileRequest TwoRecipients()
{
    CSendToFileRequest request;
    request.recipients = {{"Mail", "/data/mail.kvb", kRecipientImageLocalMail},
                          {"Bob", "/data/bob.kvb", kRecipientImageDataFile}};
    return request;
}

class SendToFileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallSendToFileUi(); }
    void TearDown() override { SetSendToFileHost(nullptr); }
};

TEST_F(SendToFileDialogTest, RealKeysPickTheSecondRecipientAndTheBox)
{
    CSendToFileRequest request = TwoRecipients();
    bool ok = false;
    {
        KeysAtSendDialog keys("Down alt+l alt+o");
        ok = GetSendToFileHost().ChooseRecipients(request);
        RunEventsFor(100);
        EXPECT_FALSE(keys.Forced());
    }
    ASSERT_TRUE(ok);
    EXPECT_TRUE(request.leaveCopy);
    EXPECT_EQ(request.chosen, std::vector<std::string>{"/data/bob.kvb"});
}

TEST_F(SendToFileDialogTest, OkNeedsAChosenLineAndCancelChoosesNothing)
{
    // No file allows sending: OK stays disabled, so only Cancel ends the dialog.
    CSendToFileRequest request;
    KeysAtSendDialog keys("alt+o alt+c");
    EXPECT_FALSE(GetSendToFileHost().ChooseRecipients(request));
    RunEventsFor(100);
    EXPECT_FALSE(keys.Forced());
    EXPECT_TRUE(request.chosen.empty());
}

} // namespace
