// Typed letter sequences replayed as menu keys, and the keys the application swallows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/LetterCommands.h"
#include "platform/Types.h"

namespace {

// Puts all four kinds of call into one list, so that their order is checked along with their
// content.
class CRecordingTarget : public ILetterCommandTarget
{
public:
    std::vector<std::string> events;
    void PostMenuKey(char key) override { events.push_back(std::string("Alt+") + key); }
    void PostChar(char key) override { events.push_back(std::string(1, key)); }
    void ShowStatus(const std::string& text) override { events.push_back("status " + text); }
    void ShowActiveItemLabel() override { events.push_back("label"); }
};

struct TypingCase
{
    const char* table; // null: the default table
    const char* typed;
    std::vector<std::string> events;
    // The letters still waiting for more after the last one typed; empty once an entry was
    // replayed or none matched.
    const char* pending;
};

TEST(LetterCommandsTest, TypedLettersReplayTheirEntry)
{
    // A letter that begins a longer entry is shown as status and waits. One that completes an
    // entry replays it, and one that fits nothing drops the sequence; the last two end with the
    // label. In a replay the first key goes with Alt. A backslash puts Alt on the next key and a
    // doubled one is a plain backslash, so K=A\\B\CD gives Alt+A, \, B, Alt+C, D.
    const TypingCase cases[] = {
        {nullptr, "dl", {"status d", "Alt+F", "O", "label"}, ""},
        {nullptr, "DL", {"status D", "Alt+F", "O", "label"}, ""},
        {nullptr, "e", {"Alt+E", "E", "Alt+E", "E", "label"}, ""},
        {nullptr, "x", {"label"}, ""},
        {nullptr, "d", {"status d"}, "d"},
        {nullptr, "dx", {"status d", "label"}, ""},
        {nullptr, "r", {"Alt+I", "D", "R", "label"}, ""},
        {"Q=;W=A", "q", {"label"}, ""},
        {"K=A\\\\B\\CD", "k", {"Alt+A", "\\", "B", "Alt+C", "D", "label"}, ""},
        {"AB=X;B=Y", "b", {"Alt+Y", "label"}, ""}, // "B" inside "AB=" is no entry start
    };
    for (const TypingCase& c : cases) {
        // New objects for each case, because pending letters would otherwise run on into the next
        // one.
        CRecordingTarget target;
        CLetterCommands letters(target);
        letters.SetTable(c.table ? c.table : CAppSettings().shortcuts);
        for (const char* p = c.typed; *p; ++p)
            letters.Key(*p, false);
        EXPECT_EQ(target.events, c.events) << c.typed << " in " << (c.table ? c.table : "default");
        EXPECT_EQ(letters.GetPending(), c.pending);
    }
}

TEST(LetterCommandsTest, AResetEndsAPendingSequence)
{
    CRecordingTarget target;
    CLetterCommands letters(target);
    letters.SetTable(CAppSettings().shortcuts);
    // With true the call is a reset and the key is not looked at as a letter. It shows the label
    // only if it ended a pending sequence.
    letters.Key(0, true);
    EXPECT_TRUE(target.events.empty()) << "nothing pending: nothing shown";
    letters.Key('o', false);
    letters.Key(0, true);
    EXPECT_EQ(target.events, (std::vector<std::string>{"status o", "label"}));
    EXPECT_EQ(letters.GetPending(), "");
    letters.Key('j', false);
    EXPECT_EQ(target.events.back(), "label") << "\"j\" alone starts no entry";
}

TEST(LetterCommandsTest, OnlyAFirstPlainF1IsSwallowed)
{
    // Any one of the four flags is enough to let F1 through, and F2 passes even with none set.
    EXPECT_TRUE(IsSwallowedKey(VK_F1, false, false, false, false));
    EXPECT_FALSE(IsSwallowedKey(VK_F1, true, false, false, false));
    EXPECT_FALSE(IsSwallowedKey(VK_F1, false, true, false, false));
    EXPECT_FALSE(IsSwallowedKey(VK_F1, false, false, true, false));
    EXPECT_FALSE(IsSwallowedKey(VK_F1, false, false, false, true));
    EXPECT_FALSE(IsSwallowedKey(VK_F2, false, false, false, false));
}

} // namespace
