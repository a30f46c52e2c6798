/*
 * Checks the memory block that carries selected items, and the similar one for column texts, from
 * writing through reading to pasting. Two selected topics are written to bytes, which are then
 * pasted into another topic, or damaged in one place and offered to both ReadItems and
 * PasteElementList. A block is taken whole or refused whole, and a refusal leaves no items, no new
 * children and a cause in words. The damage relies on the layout: a four-byte count first, then
 * the type code of the first item.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestMessageHost.h"
#include "topics/SelectionArchive.h"
#include "topics/TopicFixture.h"

namespace {

class SelectionArchiveTest : public TopicTest
{
protected:
    // Two topics with a subtree each, as two selected lines of one data file.
    std::vector<CElementData*> Selection()
    {
        auto* first = NewTopic("first");
        auto* inner = NewTopic("inner");
        inner->AppendChild(NewTopic("deep"));
        first->AppendChild(inner);
        auto* second = NewTopic("second");
        root->AppendChild(first);
        root->AppendChild(second);
        // The order of this vector decides the order of the paste. Under the root, second stands
        // above first, yet first comes out on top.
        return {first, second};
    }
    static std::vector<BYTE> Block(const std::vector<CElementData*>& items)
    {
        std::vector<BYTE> block;
        std::string cause;
        EXPECT_TRUE(SelectionArchive::WriteItems(items, block, cause)) << cause;
        return block;
    }
    static void PutDword(std::vector<BYTE>& block, size_t at, DWORD value)
    {
        // The lowest byte goes first, so 3 is stored as 3, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            block[at + size_t(i)] = BYTE(value >> (8 * i));
    }
    static std::string Tree(CElementData* element)
    {
        // Lists the top line first and puts parentheses after a topic even when it is empty, so an
        // empty topic "deep" reads "deep()" and cannot be mistaken for a link.
        std::string out = element->GetCaption();
        if (CCollectionData* topic = element->AsCollection()) {
            out += "(";
            for (int i = topic->GetChildCount(1) - 1; i >= 0; --i)
                out += Tree(topic->GetChild(i, 1)) + (i > 0 ? " " : "");
            out += ")";
        }
        return out;
    }
    CTestMessageHost messages;
};

} // namespace

TEST_F(SelectionArchiveTest, ACopiedSubtreePastesIntoAnotherTreeInItsOrder)
{
    const std::vector<BYTE> block = Block(Selection());
    auto* other = NewTopic("other file");
    other->AppendChild(NewTopic("kept"));
    root->AppendChild(other);
    std::string cause;
    // The result counts the selected lines, not the topics in the block: four topics arrive here,
    // but two were selected.
    EXPECT_EQ(PasteElementList(other, block, 93, -1, cause), 2) << cause;
    EXPECT_EQ(Tree(other), "other file(first(inner(deep())) second() kept())")
        << "the first selected line stands on top, subtrees come along";
    ASSERT_TRUE(DoUndo());
    EXPECT_EQ(Tree(other), "other file(kept())") << "the paste is one undo step";
}

TEST_F(SelectionArchiveTest, DamagedBlocksAreRefusedWholeWithTheirCause)
{
    const std::vector<BYTE> good = Block(Selection());
    struct Case {
        const char* name;
        std::vector<BYTE> block;
        int version;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, 93});
    cases.push_back({"shorter than its count", {1, 0, 0}, 93});
    std::vector<BYTE> huge = good;
    PutDword(huge, 0, 0xFFFFFFFFu);
    cases.push_back({"a count far beyond the bytes", huge, 93});
    std::vector<BYTE> more = good;
    PutDword(more, 0, 3);
    cases.push_back({"a count one above the items present", more, 93});
    std::vector<BYTE> type = good;
    // Bytes 4 to 7 hold the type code of the first item. The record behind it is still a topic's,
    // so the two disagree.
    PutDword(type, 4, ET_NOTE);
    cases.push_back({"a type code that is not its record's", type, 93});
    std::vector<BYTE> cls = good;
    const std::string name = "CCollectionData";
    // Changing one letter keeps the length of the name, so the bytes after it stay where they
    // were.
    auto at = std::search(cls.begin(), cls.end(), name.begin(), name.end());
    ASSERT_NE(at, cls.end());
    *(at + 1) = 'X';
    cases.push_back({"an unknown class", cls, 93});
    cases.push_back({"an unknown version", good, 94});
    cases.push_back({"too large", std::vector<BYTE>(SelectionArchive::kMaxBlockBytes + 1, 0), 93});
    // Cuts start at 4 to keep the count whole, so these blocks promise two items and break off
    // inside them.
    for (size_t cut = 4; cut < good.size(); cut += 7)
        cases.push_back({"cut short", std::vector<BYTE>(good.begin(), good.begin() + long(cut)), 93});

    auto* target = NewTopic("target");
    root->AppendChild(target);
    for (const Case& c : cases) {
        std::string cause;
        std::vector<CElementData*> items;
        EXPECT_FALSE(SelectionArchive::ReadItems(c.block, c.version, items, cause)) << c.name;
        EXPECT_TRUE(items.empty()) << c.name;
        EXPECT_FALSE(cause.empty()) << c.name;
        EXPECT_EQ(PasteElementList(target, c.block, c.version, -1, cause), -1) << c.name;
        EXPECT_EQ(target->GetChildCount(1), 0) << c.name << ": nothing of a damaged block is pasted";
    }
    // A refused block is reported through its cause alone; the error code of the data file stays
    // untouched.
    EXPECT_EQ(TopicsHost().dataFiles.Get().GetArchiveErrorCode(), 0);
}

TEST_F(SelectionArchiveTest, ColumnTextsRoundTripAndRefuseDamage)
{
    // 300 characters are more than a one-byte length can express, and the empty text must not be
    // dropped from the list.
    const std::vector<std::string> texts{"one", "", std::string(300, 'x')};
    std::vector<BYTE> block;
    std::string cause;
    ASSERT_TRUE(SelectionArchive::WriteTexts(texts, block, cause));
    std::vector<std::string> back;
    ASSERT_TRUE(SelectionArchive::ReadTexts(block, back, cause)) << cause;
    EXPECT_EQ(back, texts);

    std::vector<BYTE> cut(block.begin(), block.end() - 10);
    EXPECT_FALSE(SelectionArchive::ReadTexts(cut, back, cause));
    // The list still held three texts from the read before, so this also shows that a failed read
    // clears it.
    EXPECT_TRUE(back.empty());
    std::vector<BYTE> huge = block;
    PutDword(huge, 0, 0x7FFFFFFFu);
    EXPECT_FALSE(SelectionArchive::ReadTexts(huge, back, cause)) << "a count beyond the bytes present";
}
