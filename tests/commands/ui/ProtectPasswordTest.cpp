/*
 * Puts the password questions on screen as real input dialogs and answers them from a list. A show
 * hook fills in and closes each dialog as it appears, and message texts are collected instead of
 * shown. The hook and the password host are global, so the fixture installs them before each test
 * and removes them after it.
 */
#include "commands/CommandsHost.h"
#include "commands/ui/ProtectCommandsWx.h"
#include "foundation/ui/dString.h"
#include "support/TestMessageHost.h"
#include "support/WxTestLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Answers each password input on screen with the next text, or Cancel when none is left.
class ProtectPasswordTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallProtectCommandsUi();
        CdString::SetShowHook([this](CdString& input) {
            // Counted before the answer is looked up, so a cancelled input counts as well.
            ++m_inputs;
            if (m_answers.empty()) {
                input.PressButton(CdString::IDC_CANCEL);
                return;
            }
            input.EnterValue(m_answers.front());
            m_answers.erase(m_answers.begin());
            input.PressButton(CdString::IDC_OK);
        });
        m_messages.showMessage = [this](const std::string& text, unsigned) {
            m_shown.push_back(text);
            return Msg::IdOk;
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture and must not outlive it.
        CdString::SetShowHook(nullptr);
        CommandsHost().passwords.Uninstall();
    }

    std::vector<std::string> m_answers;
    std::vector<std::string> m_shown;
    int m_inputs = 0;
    CTestMessageHost m_messages;
};

TEST_F(ProtectPasswordTest, TheNewPasswordIsTakenOnlyWhenBothEntriesAgree)
{
    std::string password;
    m_answers = {"secret", "secret"};
    EXPECT_TRUE(CommandsHost().passwords.Get().AskNewPassword(password));
    EXPECT_EQ(password, "secret");

    // The entries differ only in the case of the last letter, so the comparison has to respect
    // case.
    m_answers = {"secret", "secreT"};
    EXPECT_FALSE(CommandsHost().passwords.Get().AskNewPassword(password));
    EXPECT_EQ(m_shown, std::vector<std::string>{"The two passwords differ. The file is not protected."});

    m_answers = {"secret"}; // Cancel at the second input
    EXPECT_FALSE(CommandsHost().passwords.Get().AskNewPassword(password));
    // Two inputs in each of three runs, the cancelled one included.
    EXPECT_EQ(m_inputs, 6);
}

TEST_F(ProtectPasswordTest, TheCurrentPasswordIsAskedOnce)
{
    std::string password;
    m_answers = {"old one"};
    EXPECT_TRUE(CommandsHost().passwords.Get().AskCurrentPassword("/data/Secret.kvb", password));
    EXPECT_EQ(password, "old one");
    // The one answer is used up, so this input is cancelled and the call returns false.
    EXPECT_FALSE(CommandsHost().passwords.Get().AskCurrentPassword("/data/Secret.kvb", password));
    EXPECT_EQ(m_inputs, 2);
}

} // namespace
