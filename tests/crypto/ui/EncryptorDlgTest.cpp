#include "crypto/ui/EncryptorDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/CommandsHost.h"
#include "commands/ui/KeysAtDialog.h"
#include "foundation/FoundationHost.h"
#include "foundation/Messages.h"
#include "support/HeldInput.h"
#include "support/WxTestLoop.h"

namespace {

// Keeps each message with its caption and answers OK.
class CCaptionedMessages : public IMessageHost
{
public:
    CCaptionedMessages() : m_previous(FoundationHost().messages.Install(this)) {}
    ~CCaptionedMessages() override { FoundationHost().messages.Install(m_previous); }
    CCaptionedMessages(const CCaptionedMessages&) = delete;
    CCaptionedMessages& operator=(const CCaptionedMessages&) = delete;
    CAnswer Ask(const CQuestion& question) override
    {
        shown.push_back(question.options.title + ": " + question.text);
        return {Msg::IdOk, false};
    }
    std::vector<std::string> shown;

private:
    IMessageHost* m_previous;
};

struct KeysCase {
    const char* name;
    // Typed into the dialog, which opens with the focus in the password field.
    std::string keys;
    bool accepted;
    const char* password; // the answer
    std::vector<std::string> messages;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

const std::string kLength = "Encryption: A password (up to twenty one characters) is required.";
const std::string kMismatch = "Encryption: The passwords do not match. Please re-enter them.";
// New entries after a refusal, which take the place of those refused; the wait lets a busy
// dialog take up the refusal first.
const std::string kAgain = " sleep 3 key ctrl+a x y Tab ctrl+a x y Return";

std::string Keys(const std::string& letters)
{
    std::string keys;
    for (char c : letters)
        keys += (keys.empty() ? "" : " ") + (std::isupper(static_cast<unsigned char>(c))
                                                 ? "shift+" + std::string(1, char(std::tolower(c)))
                                                 : std::string(1, c));
    return keys;
}

class EncryptorDlgTest : public testing::TestWithParam<KeysCase>
{
protected:
    static void SetUpTestSuite() { SetDisplayKeyRepeat(false); }
    static void TearDownTestSuite() { SetDisplayKeyRepeat(true); }
    void SetUp() override { InstallEncryptorUi(); }
    void TearDown() override { CommandsHost().passwords.Uninstall(); }
};

TEST_P(EncryptorDlgTest, RealKeysGiveThePasswordOrItsMessage)
{
    const KeysCase& c = GetParam();
    CCaptionedMessages messages;
    std::string password = "old";
    bool accepted = false;
    {
        KeysAtDialog<CEncryptorDlg> keys("Enter password...", c.keys, wxID_CANCEL);
        accepted = CommandsHost().passwords.Get().AskNewPassword(password);
        RunEventsFor(100);
        EXPECT_FALSE(keys.Forced());
    }
    EXPECT_EQ(accepted, c.accepted);
    if (c.accepted) {
        EXPECT_EQ(password, c.password);
    }
    EXPECT_EQ(messages.shown, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EncryptorDlgTest,
    testing::Values(
        // Without the capitals as typed the two fields would differ.
        KeysCase{"LowerCaseBecomesCapitals", Keys("secret") + " Tab " + Keys("SECRET") + " Return", true, "SECRET", {}},
        KeysCase{"TwentyOneCharacters", Keys(std::string(21, 'k')) + " Tab " + Keys(std::string(21, 'k')) + " Return",
                 true, "KKKKKKKKKKKKKKKKKKKKK", {}},
        // After each refusal the dialog stays open with the focus back in the password field.
        KeysCase{"TwentyTwoCharacters",
                 Keys(std::string(22, 'k')) + " Tab " + Keys(std::string(22, 'k')) + " sleep 1 key Return" + kAgain,
                 true, "XY", {kLength}},
        KeysCase{"Empty", "Return" + kAgain, true, "XY", {kLength}},
        KeysCase{"EmptyConfirmation", "a b Return" + kAgain, true, "XY", {kMismatch}},
        KeysCase{"Mismatch", "a b Tab a c Return" + kAgain, true, "XY", {kMismatch}}),
    [](const testing::TestParamInfo<KeysCase>& info) { return std::string(info.param.name); });

} // namespace
