// Notes and empty topics changed into news articles through the element's change of kind: the
// article stands in the item's place addressed to the newsgroup it lies in, with the item's
// caption as subject and a note's text as body, and undo brings the item back.
#include <gtest/gtest.h>

#include <string>

#include "deliveries_news/DeliveriesFixture.h"
#include "deliveries_news/DeliveriesNewsInstall.h"
#include "deliveries_news/NewsArticleData.h"
#include "deliveries_news/NewsgroupData.h"
#include "platform/AsciiText.h"
#include "topics/Undo.h"

namespace {

// Each test starts with an empty newsgroup under the root, whose account and group name the
// articles are expected to take over.
class ItemsIntoNewsTest : public DeliveriesTest
{
protected:
    void SetUp() override
    {
        DeliveriesTest::SetUp();
        // Follows the base set-up and precedes the creation of any element, so that the tests run
        // with this folder's handlers installed.
        InstallDeliveriesNews();
        group = new CNewsgroupData("Home", "comp.lang.c", "About C");
        ASSERT_GE(root->AppendChild(group), 0);
    }
    void TearDown() override
    {
        // Changing an item leaves an undo record, and undoing it can leave a redo record. Both
        // lists are emptied while the base fixture still stands, so no record reaches the next
        // test.
        ClearUndoList();
        ClearRedoList();
        DeliveriesTest::TearDown();
    }
    static std::string FieldOf(CCollectionData* item, const char* caption)
    {
        // A missing field gives "(none)" and an empty one gives "", so the test outside a
        // newsgroup can tell that the Newsgroups field is there but blank.
        CElementData* field = item->FindChildByCaption(caption, 0, 1, true);
        return field && field->AsDocument() ? field->AsDocument()->GetText(TF_WHOLE | TF_RAW | TF_NO_END, -1)
                                            : std::string("(none)");
    }
    static bool HasFieldHolding(CCollectionData* item, const char* word)
    {
        // Only the captions are lowered, so the word has to be passed in lower case.
        for (int i = 0; i < item->GetChildCount(); ++i)
            if (LowerAscii(item->GetChildAt(i)->GetCaption()).find(word) != std::string::npos)
                return true;
        return false;
    }

    CNewsgroupData* group = nullptr;
};

TEST_F(ItemsIntoNewsTest, ANoteInANewsgroupBecomesAnArticleToItAndUndoBringsItBack)
{
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption("Pointer question");
    note->AsDocument()->SetText("Why does\rthis crash?", false);
    ASSERT_GE(group->AppendChild(note), 0);
    const uint32_t stamp = note->GetStamp();
    // The place is remembered because the note is replaced: after the change, and again after the
    // undo, the element is fetched by this index and the old pointer is left alone.
    const int index = group->IndexOf(note, 1);

    ASSERT_TRUE(note->CanChangeInto(ET_NEWS_ARTICLE));
    ASSERT_EQ(note->ChangeInto(ET_NEWS_ARTICLE, 0), 1);
    CElementData* made = group->GetChild(index, 1);
    ASSERT_NE(made, nullptr);
    CNewsArticleData* article = made->AsNewsArticle();
    ASSERT_NE(article, nullptr) << made->GetTypeName();
    EXPECT_EQ(article->GetStamp(), stamp);
    EXPECT_EQ(FieldOf(article, "Subject"), "Pointer question");
    EXPECT_EQ(FieldOf(article, "Account"), "Home");
    EXPECT_EQ(FieldOf(article, "Newsgroups"), "comp.lang.c");
    // The carriage return inside the note has to arrive unchanged in the body.
    EXPECT_EQ(FieldOf(article, "Message"), "Why does\rthis crash?");
    EXPECT_FALSE(HasFieldHolding(article, "time"));
    EXPECT_EQ(article->FindChildByCaption("From", 0, 1, true), nullptr);

    ASSERT_TRUE(DoUndo());
    CElementData* back = group->GetChild(index, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTypeCode(), ET_NOTE);
    EXPECT_EQ(back->GetCaption(), "Pointer question");
}

TEST_F(ItemsIntoNewsTest, AnEmptyTopicBecomesAnArticleOfItsCaptionAndOneWithChildrenStays)
{
    auto* empty = new CCollectionData;
    empty->SetCaption("Meeting on Friday");
    ASSERT_GE(group->AppendChild(empty), 0);
    auto* full = new CCollectionData;
    full->SetCaption("Kept");
    ASSERT_GE(group->AppendChild(full), 0);
    ASSERT_GE(full->AppendChild(CreateElementOfType(ET_NOTE)), 0);

    EXPECT_FALSE(full->CanChangeInto(ET_NEWS_ARTICLE));
    // The call answers 1 although nothing is changed, so the result alone does not tell that an
    // article was made; the parent is checked for that reason.
    EXPECT_EQ(full->ChangeInto(ET_NEWS_ARTICLE, 0), 1);
    EXPECT_EQ(full->GetParent(), group) << "a topic with children stays";

    // Taken only now, after both topics are in the group, so that it is the position at the moment
    // of the change.
    const int index = group->IndexOf(empty, 1);
    ASSERT_TRUE(empty->CanChangeInto(ET_NEWS_ARTICLE));
    ASSERT_EQ(empty->ChangeInto(ET_NEWS_ARTICLE, 0), 1);
    CElementData* made = group->GetChild(index, 1);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->AsNewsArticle(), nullptr);
    EXPECT_EQ(FieldOf(made->AsNewsArticle(), "Subject"), "Meeting on Friday");
    EXPECT_EQ(FieldOf(made->AsNewsArticle(), "Newsgroups"), "comp.lang.c");
}

TEST_F(ItemsIntoNewsTest, OutsideANewsgroupTheArticleNamesNoGroup)
{
    CElementData* note = CreateElementOfType(ET_NOTE);
    note->SetCaption("Loose");
    note->AsDocument()->SetText("text", false);
    ASSERT_GE(root->AppendChild(note), 0);
    const int index = root->IndexOf(note, 1);
    ASSERT_EQ(note->ChangeInto(ET_NEWS_ARTICLE, 0), 1);
    CNewsArticleData* article = root->GetChild(index, 1)->AsNewsArticle();
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(FieldOf(article, "Subject"), "Loose");
    // The field exists and is empty; a missing one would read "(none)".
    EXPECT_EQ(FieldOf(article, "Newsgroups"), "");
    EXPECT_EQ(FieldOf(article, "Message"), "text");
}

} // namespace
