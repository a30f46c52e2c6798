#include <gtest/gtest.h>

#include <string>

#include "topics/TopicFixture.h"

namespace {

class CaptionColumnsTest : public TopicTest
{
protected:
    CCollectionData* Child(const std::string& caption)
    {
        CCollectionData* topic = NewTopic(caption);
        root->AppendChild(topic);
        return topic;
    }
};

} // namespace

TEST_F(CaptionColumnsTest, ColumnsAreReadAndCounted)
{
    CCollectionData* item = Child("a\tb\t\td");
    EXPECT_EQ(item->GetCaptionColumnCount(), 4);
    EXPECT_EQ(item->GetCaptionColumn(0), "a");
    EXPECT_EQ(item->GetCaptionColumn(2), "");
    EXPECT_EQ(item->GetCaptionColumn(3), "d");
    EXPECT_EQ(item->GetCaptionColumn(4), "") << "beyond the last column";
    EXPECT_EQ(item->GetCaptionColumn(-1), "");
    CCollectionData* alone = NewTopic("x\ty");
    EXPECT_EQ(alone->GetCaptionColumnCount(), 1) << "an item without a parent has one column";
    delete alone;

    CCollectionData* plain = Child("plain");
    EXPECT_EQ(plain->GetSelectorColumnCount(), 0) << "no columns of its own";
    Child("one\ttwo");
    EXPECT_EQ(item->GetSelectorColumnCount(), 4) << "the widest sibling";
    EXPECT_EQ(root->GetChild(2, 1)->GetSelectorColumnCount(), 4);
}

TEST_F(CaptionColumnsTest, EditsChangeOnlyWhatTheyName)
{
    struct Case {
        const char* caption;
        int op; // 0 set, 1 remove with tab, 2 remove text, 3 join, 4 join keeping a blank, 5 swap
        int column;
        const char* text;
        bool changed;
        const char* after;
    };
    const Case cases[] = {
        {"a", 0, 3, "d", true, "a\t\t\td"},
        {"a", 0, 3, "", false, "a"},
        {"a\tb\tc", 0, 1, "B", true, "a\tB\tc"},
        {"a\tb\tc", 1, 1, "", true, "a\tc"},
        {"a\tb\tc", 2, 1, "", true, "a\t\tc"},
        {"a\t\tc", 2, 1, "", false, "a\t\tc"},
        {"a\tb", 1, 5, "", false, "a\tb"},
        {"a\tb\tc", 3, 1, "", true, "a\tbc"},
        {"a\tb", 4, 0, "", true, "a b"},
        {"a \tb", 4, 0, "", true, "a b"},
        {"a\tb", 3, 1, "", false, "a\tb"},
        {"a\tb\tc", 5, 1, "", true, "a\tc\tb"},
        {"a\tb\tb", 5, 1, "", false, "a\tb\tb"},
        {"a\tb", 5, 1, "", false, "a\tb"},
    };
    for (const Case& c : cases) {
        CCollectionData* item = Child(c.caption);
        item->ClearModified();
        bool changed = false;
        switch (c.op) {
        case 0:
            item->SetCaptionColumn(c.column, c.text);
            changed = item->GetCaption() != c.caption;
            break;
        case 1: changed = item->RemoveCaptionColumn(c.column, true); break;
        case 2: changed = item->RemoveCaptionColumn(c.column, false); break;
        case 3: changed = item->JoinCaptionColumns(c.column, false); break;
        case 4: changed = item->JoinCaptionColumns(c.column, true); break;
        case 5: changed = item->SwapCaptionColumns(c.column); break;
        }
        EXPECT_EQ(changed, c.changed) << c.caption << " op " << c.op;
        EXPECT_EQ(item->GetCaption(), c.after) << c.caption << " op " << c.op;
        EXPECT_EQ(item->IsModified(false), c.changed) << c.caption << " op " << c.op << ": marked only when changed";
    }
}
