#include "commands/SummaryCommands.h"
#include "commands/ui/SummaryDialogWx.h"
#include "platform/UiBridge.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/toplevel.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Sends an xdotool key sequence to the Create Summary dialog once it is on screen; a dialog the
// keys did not close is ended after a while, so that a lost key fails the test instead of hanging.
class KeysAtSummaryDialog
{
public:
    explicit KeysAtSummaryDialog(const std::string& keys)
        : m_thread([this, keys] {
              XDoTool("search --sync --name '^Create Summary$' windowfocus --sync %@ key --delay 80 " + keys +
                      " >/dev/null 2>&1");
              for (int i = 0; i < 300 && !*m_answered; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              PostToUiThread([answered = m_answered, forced = m_forced] {
                  if (*answered)
                      return;
                  for (wxWindow* top : wxTopLevelWindows)
                      if (auto* dialog = dynamic_cast<CSummaryDialog*>(top); dialog && dialog->IsModal()) {
                          *forced = true;
                          dialog->EndModal(-1);
                      }
              });
          })
    {
    }
    ~KeysAtSummaryDialog()
    {
        *m_answered = true;
        m_thread.join();
    }

    // The dialog was still open when the keys were done: it was ended by force.
    bool Forced() const { return *m_forced; }

private:
    std::shared_ptr<std::atomic<bool>> m_forced = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> m_answered = std::make_shared<std::atomic<bool>>(false);
    std::thread m_thread;
};

class SummaryDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallSummaryDialogUi(); }
    void TearDown() override { SetSummaryDialogHost(nullptr); }
};

TEST_F(SummaryDialogTest, RealKeysChangeTheOptionsAndOkHandsThemBack)
{
    CSummarySettings options;
    options.doBodyText = true;
    options.maxIndentLevel = 10;
    bool ok = false;
    {
        KeysAtSummaryDialog keys("alt+b Tab Tab ctrl+a 7 Tab alt+o");
        ok = GetSummaryDialogHost().EditSummaryOptions(options);
    }
    ASSERT_TRUE(ok);
    EXPECT_FALSE(options.doBodyText);
    EXPECT_TRUE(options.doCaptions);
    EXPECT_EQ(options.maxIndentLevel, 7);
}

TEST_F(SummaryDialogTest, EscapeKeepsTheOptions)
{
    CSummarySettings options;
    options.marker = "Phrase";
    bool ok = true;
    bool forced = true;
    {
        KeysAtSummaryDialog keys("alt+b Escape");
        ok = GetSummaryDialogHost().EditSummaryOptions(options);
        RunEventsFor(100);
        forced = keys.Forced();
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(forced) << "Escape closed it";
    EXPECT_EQ(options.marker, "Phrase");
}

} // namespace
