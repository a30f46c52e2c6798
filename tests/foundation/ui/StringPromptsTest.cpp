/*
 * Each prompt is run without a user: a show hook installed on CdString receives the input as it is
 * shown, types into it and presses a button. The hook has to be set before the prompt is called,
 * and the test then checks the returned answer, the caller's string and what the hook noted
 * meanwhile. The hook is shared by all inputs, so the fixture removes it after each test.
 */
#include "foundation/ui/StringPrompts.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/HelpTopic.h"
#include "foundation/ui/dString.h"
#include "support/FoundationTestHosts.h"
#include "support/WxTestLoop.h"

namespace {

class StringPromptsTest : public ::testing::Test
{
protected:
    // The hook holds a pointer to this fixture and would outlive it if it stayed installed.
    void TearDown() override { CdString::SetShowHook(nullptr); }
    // Every input shown is filled with text and closed with the button.
    void Answer(const std::string& text, int button)
    {
        // Text and button are captured by value because the hook runs after Answer has returned.
        CdString::SetShowHook([this, text, button](CdString& shown) {
            m_title = shown.GetTitle().ToStdString();
            m_topic = GetHelpTopic();
            if (!text.empty())
                shown.EnterValue(text);
            shown.PressButton(button);
        });
    }
    std::string m_title;
    int m_topic = 0;
};

TEST_F(StringPromptsTest, OkHandsBackTheTypedTextAndCancelKeepsTheValue)
{
    std::string value = "old";
    Answer("new name", CdString::IDC_CANCEL);
    EXPECT_FALSE(AskForString("Name:", value, 0, "Rename"));
    EXPECT_EQ(value, "old");
    Answer("new name", CdString::IDC_OK);
    EXPECT_TRUE(AskForString("Name:", value, 0, "Rename"));
    EXPECT_EQ(value, "new name");
    EXPECT_EQ(m_title, "Rename");

    // The history holds "a" and "b"; typing "c" shows that a value outside the list is accepted.
    std::string chosen = "b";
    Answer("c", CdString::IDC_CANCEL);
    EXPECT_FALSE(AskForStringWithHistory("Find:", chosen, "a\nb", '\n'));
    EXPECT_EQ(chosen, "b");
    Answer("c", CdString::IDC_OK);
    EXPECT_TRUE(AskForStringWithHistory("Find:", chosen, "a\nb", '\n'));
    EXPECT_EQ(chosen, "c");
}

TEST_F(StringPromptsTest, TwoStringsComeBackTogetherOnlyOnOk)
{
    std::string user = "me", password = "secret";
    Answer("", CdString::IDC_CANCEL);
    EXPECT_FALSE(AskForTwoStrings("Log in", "&User:", user, "&Password:", password, 0, true));
    EXPECT_EQ(user, "me");
    EXPECT_EQ(password, "secret");
    // EnterValue reaches the first field only, so "me" becomes "you" while the password comes back
    // as it went in.
    Answer("you", CdString::IDC_OK);
    EXPECT_TRUE(AskForTwoStrings("Log in", "&User:", user, "&Password:", password, 0, true));
    EXPECT_EQ(user, "you");
    EXPECT_EQ(password, "secret");
}

TEST_F(StringPromptsTest, HelpOpensAtThePromptsTopicWhileTheInputIsOpen)
{
    std::vector<int> opened;
    CScopedHelpOpener help([&](int topic) { opened.push_back(topic); });
    SetHelpTopic(7);
    std::string value;
    // Help is pressed before OK, so the input has to stay open through it.
    CdString::SetShowHook([this](CdString& shown) {
        m_topic = GetHelpTopic();
        shown.PressButton(CdString::IDC_HELP);
        shown.PressButton(CdString::IDC_OK);
    });
    EXPECT_TRUE(AskForString("Name:", value, 42));
    EXPECT_EQ(m_topic, 42);
    EXPECT_EQ(GetHelpTopic(), 7);
    // Without a topic argument the surrounding topic 7 stays in force, which makes 7 the second
    // entry in opened.
    EXPECT_TRUE(AskForString("Name:", value));
    EXPECT_EQ(m_topic, 7);
    EXPECT_EQ(opened, (std::vector<int>{42, 7}));
}

TEST_F(StringPromptsTest, TheSearchPasswordQuestionAnswersItsButtonAndNoHelp)
{
    const int buttons[] = {CdString::IDC_OK, CdString::IDC_SKIP, CdString::IDC_SKIP_ALL, CdString::IDC_CANCEL};
    for (int button : buttons) {
        // Starts as true so that a hook that never ran would fail the check below.
        bool hasHelp = true;
        CdString::SetShowHook([&](CdString& shown) {
            hasHelp = shown.FindWindow(CdString::IDC_HELP) != nullptr;
            shown.EnterValue("typed");
            shown.PressButton(button);
        });
        std::string password = "kept";
        EXPECT_EQ(AskForSearchPassword("Password:", password), button);
        EXPECT_EQ(password, button == CdString::IDC_OK ? "typed" : "kept") << button;
        EXPECT_FALSE(hasHelp);
    }
}

} // namespace
