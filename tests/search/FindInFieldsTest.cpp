// Find Next inside the fields a topic shows in its own window: where it starts, how a hit is
// shown, and the end passed once before the find moves on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocFind.h"
#include "elements/SearchKey.h"
#include "search/FindInFields.h"
#include "topics/CollData.h"

namespace {

// The topic's window: the focus and selection it was given, and what the find did to it.
class CFakeFieldsWindow : public IFindFieldsWindow
{
public:
    uint32_t focused = 0;
    int32_t selectionStart = 0;
    int taken = 0;
    bool showsHits = true;
    std::vector<std::string> actions;

    void TakeTypedValues() override { ++taken; }
    uint32_t GetFocusedControl() override { return focused; }
    int32_t GetSelectionStart(uint32_t) override { return selectionStart; }
    void FocusControl(uint32_t control) override { actions.push_back("focus " + std::to_string(control)); }
    void SetCaret(uint32_t control, int32_t position) override
    {
        actions.push_back("caret " + std::to_string(control) + " " + std::to_string(position));
    }
    bool ShowHit(uint32_t control, int32_t position) override
    {
        actions.push_back("show " + std::to_string(control) + " " + std::to_string(position));
        return showsHits;
    }
    void ClickControlCentre(uint32_t control) override { actions.push_back("click " + std::to_string(control)); }
};

class CFakeFieldsWindows : public IFindFieldsWindows
{
public:
    bool viewActive = true;
    bool hasWindow = true;
    CFakeFieldsWindow window;
    bool IsElementViewActive() override { return viewActive; }
    IFindFieldsWindow* GetFieldsWindow(CCollectionData&) override { return hasWindow ? &window : nullptr; }
};

class FindInFieldsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedKey = g_findKey;
        m_previous = FindFieldsHost().windows.Install(&m_windows);
        ResetFindInFields();
        theFindPassedEnd = false;
        g_findKey.SetKey("ann");
        CElementData::CurrentElement = &m_topic;
    }
    void TearDown() override
    {
        CElementData::CurrentElement = nullptr;
        FindFieldsHost().windows.Install(m_previous);
        g_findKey = m_savedKey;
        theFindPassedEnd = false;
    }
    bool Find() { return FindNextInFields(m_topic, [this](CFindNextInfo& fields) { fields = m_fields; return true; }, g_findKey); }

    // Title, two addresses in one list control, notes.
    CFindNextInfo m_fields = {
        {"Dr Ann", 1548, true},
        {"ann@x.org", 1243, false},
        {"joanna@y.org", 1243, false},
        {"met Ann in May", 1233, true},
    };
    CCollectionData m_topic;
    CFakeFieldsWindows m_windows;
    IFindFieldsWindows* m_previous = nullptr;
    CSearchKey m_savedKey;
};

TEST_F(FindInFieldsTest, TheFindStartsAfterTheFocusedControlsSelectionOrPastItsList)
{
    struct Case {
        const char* name;
        uint32_t focused;
        int32_t selection;
        std::vector<std::string> actions;
    } const cases[] = {
        {"no focus: the first field", 0, 0, {"focus 1548", "caret 1548 3"}},
        {"in the title after its hit: the list", 1548, 3, {"focus 1243", "show 1243 0"}},
        {"one character after the selection start", 1548, 2, {"focus 1548", "caret 1548 3"}},
        {"on the list: every entry of the list is skipped", 1243, 0, {"focus 1233", "caret 1233 4"}},
        {"a control the item does not list: the first field", 9999, 0, {"focus 1548", "caret 1548 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_windows.window = CFakeFieldsWindow();
        m_windows.window.focused = c.focused;
        m_windows.window.selectionStart = c.selection;
        EXPECT_TRUE(Find());
        EXPECT_EQ(m_windows.window.actions, c.actions);
        EXPECT_EQ(m_windows.window.taken, 1) << "the typed values are taken first";
        EXPECT_FALSE(theFindPassedEnd);
    }
}

TEST_F(FindInFieldsTest, AHitAControlCannotShowGetsAClickAtItsCentre)
{
    m_windows.window.focused = 1548;
    m_windows.window.selectionStart = 3;
    m_windows.window.showsHits = false;
    EXPECT_TRUE(Find());
    EXPECT_EQ(m_windows.window.actions, (std::vector<std::string>{"focus 1243", "show 1243 0", "click 1243"}));
}

// Nothing after the focus: the end is reported once, the next find for the same text leaves the
// item, and a new text or another hit starts the count again.
TEST_F(FindInFieldsTest, PassingTheEndIsReportedOnceForTheSameText)
{
    m_windows.window.focused = 1233;
    m_windows.window.selectionStart = 4;
    EXPECT_TRUE(Find()) << "the first time the end is passed";
    EXPECT_TRUE(theFindPassedEnd);
    EXPECT_TRUE(m_windows.window.actions.empty());
    theFindPassedEnd = false;
    EXPECT_FALSE(Find()) << "the second time the find goes on to the next items";
    EXPECT_FALSE(theFindPassedEnd);

    g_findKey.SetKey("May");
    m_windows.window.selectionStart = 12;
    EXPECT_TRUE(Find()) << "another text passes the end once again";
    EXPECT_TRUE(theFindPassedEnd);
}

TEST_F(FindInFieldsTest, WithoutItsWindowTheTopicIsMadeCurrentOrLeftToTheItemWalk)
{
    // The Selector is active: the window does not count, the search starts at the first field.
    m_windows.viewActive = false;
    m_windows.window.focused = 1233;
    m_windows.window.selectionStart = 4;
    EXPECT_TRUE(Find());
    EXPECT_EQ(m_windows.window.taken, 0);
    EXPECT_EQ(m_windows.window.actions, (std::vector<std::string>{"focus 1548", "caret 1548 3"}));

    // No hit without the window: never a passed end.
    g_findKey.SetKey("nowhere");
    EXPECT_FALSE(Find());
    EXPECT_FALSE(theFindPassedEnd);

    // No window can show the hit: the find goes on (nothing would ever move past it).
    g_findKey.SetKey("ann");
    m_windows.hasWindow = false;
    EXPECT_FALSE(Find());
    // Without a search text the fields are not searched at all.
    m_windows.hasWindow = true;
    g_findKey.SetKey("");
    EXPECT_FALSE(Find());
}

} // namespace
