// Column and cell texts pasted into a topic's captions: where they go, the truncation question,
// undo, and a damaged block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/ClipFormats.h"
#include "support/TestMessageHost.h"
#include "topics/SelectionArchive.h"
#include "topics/TopicFixture.h"

namespace {

class CColumnSelectorHost : public IElementSelectorHost
{
public:
    int GetCurrentColumn() override { return column; }
    void SetCurrentColumn(int value) override { column = value; }
    int column = 0;
};

// Grid { "a\t1" (top line), "b\t2", "c\t3" } with the paste's undo code pending.
class CellPasteTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        m_previous = ElementsHost().selector.Install(&selector);
        grid = NewTopic("Grid");
        for (const char* caption : {"c\t3", "b\t2", "a\t1"})
            grid->AppendChild(NewTopic(caption));
        root->AppendChild(grid);
        grid->SetExpanded(true);
        messages.showMessage = [this](const std::string& text, unsigned) {
            asked.push_back(text);
            return answer;
        };
        SetPendingUndoCode(82);
    }
    void TearDown() override
    {
        SetPendingUndoCode(0);
        ElementsHost().selector.Install(m_previous);
        TopicTest::TearDown();
    }
    static COleDataSource Block(UINT format, const std::vector<std::string>& texts)
    {
        std::vector<BYTE> block;
        std::string cause;
        EXPECT_TRUE(SelectionArchive::WriteTexts(texts, block, cause)) << cause;
        COleDataSource data;
        data.CacheGlobalData(format, block);
        return data;
    }
    // The captions from the top line down.
    std::vector<std::string> Top() const
    {
        std::vector<std::string> out;
        for (int i = grid->GetChildCount(1) - 1; i >= 0; --i)
            out.push_back(grid->GetChild(i, 1)->GetCaption());
        return out;
    }

    CColumnSelectorHost selector;
    CTestMessageHost messages;
    std::vector<std::string> asked;
    int answer = Msg::IdOk;
    CCollectionData* grid = nullptr;

private:
    IElementSelectorHost* m_previous = nullptr;
};

using Rows = std::vector<std::string>;

TEST_F(CellPasteTest, AColumnGoesInAfterTheCurrentOneAndUndoTakesItOut)
{
    BeginUndoStep();
    EXPECT_EQ(grid->CreateItemsFromData(Block(ClipFormats().selectorColumn, {"x", "y", "z"}), 1), nullptr);
    EndUndoStep();
    EXPECT_EQ(Top(), (Rows{"a\tx\t1", "b\ty\t2", "c\tz\t3"}));
    EXPECT_EQ(selector.column, 1) << "the pasted column becomes current";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Top(), (Rows{"a\t1", "b\t2", "c\t3"}));
}

TEST_F(CellPasteTest, ALongerColumnIsTruncatedOnlyAfterTheQuestion)
{
    const COleDataSource data = Block(ClipFormats().selectorColumn, {"w", "x", "y", "z"});
    answer = Msg::IdCancel;
    EXPECT_FALSE(grid->PasteSelectorColumn(data, 1));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("The Column being pasted is larger in height", 0), 0u);
    EXPECT_EQ(Top(), (Rows{"a\t1", "b\t2", "c\t3"}));
    answer = Msg::IdOk;
    EXPECT_TRUE(grid->PasteSelectorColumn(data, 1));
    EXPECT_EQ(Top(), (Rows{"a\tw\t1", "b\tx\t2", "c\ty\t3"}));
}

// Cells replace the current column's texts from the index's row down; at the end position they
// start in column 0 of the lowest row.
TEST_F(CellPasteTest, CellsReplaceTextsFromTheirRowDown)
{
    selector.column = 1;
    EXPECT_TRUE(grid->PasteSelectorCells(Block(ClipFormats().selectorCell, {"X", "Y"}), 1));
    EXPECT_EQ(Top(), (Rows{"a\t1", "b\tX", "c\tY"}));
    EXPECT_TRUE(grid->PasteSelectorCells(Block(ClipFormats().selectorCell, {"Z"}), 3));
    EXPECT_EQ(Top(), (Rows{"Z\t1", "b\tX", "c\tY"}));

    asked.clear();
    answer = Msg::IdCancel;
    EXPECT_FALSE(grid->PasteSelectorCells(Block(ClipFormats().selectorCell, {"1", "2", "3"}), 1));
    EXPECT_EQ(asked.size(), 1u) << "more cells than rows below ask first";
    EXPECT_EQ(Top(), (Rows{"Z\t1", "b\tX", "c\tY"}));
}

TEST_F(CellPasteTest, ADamagedBlockChangesNoCaption)
{
    COleDataSource data = Block(ClipFormats().selectorColumn, {"x", "y"});
    std::vector<BYTE> block = *data.GetData(ClipFormats().selectorColumn);
    block[0] = 0xFF; // a count far beyond the bytes present
    data.CacheGlobalData(ClipFormats().selectorColumn, block);
    EXPECT_FALSE(grid->PasteSelectorColumn(data, 1));
    EXPECT_EQ(Top(), (Rows{"a\t1", "b\t2", "c\t3"}));
}

} // namespace
