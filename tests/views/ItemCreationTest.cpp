// The last document below a topic, on a small tree without windows.
#include "views/ItemCreation.h"

#include <gtest/gtest.h>

#include "document/DocData.h"
#include "topics/CollData.h"

namespace {

// Builds small trees of notes and topics and checks which note FindLastVisibleDocument picks. The
// helpers append to a parent and return the new child, so a test can nest calls; topics are
// created expanded.
CDocData* AddNote(CCollectionData& parent, const char* caption)
{
    auto* note = new CDocData;
    note->SetCaption(caption);
    EXPECT_EQ(parent.AppendChild(note), INSERT_OK);
    return note;
}

CCollectionData* AddTopic(CCollectionData& parent, const char* caption)
{
    auto* topic = new CCollectionData;
    topic->SetCaption(caption);
    topic->SetExpanded(true);
    EXPECT_EQ(parent.AppendChild(topic), INSERT_OK);
    return topic;
}

} // namespace

TEST(FindLastVisibleDocument, AChildTopicsNotesComeBeforeTheChildAndEmptyTopicsAreSkipped)
{
    RegisterDocumentModel();
    CCollectionData root;
    CDocData* first = AddNote(root, "first");
    CCollectionData* inner = AddTopic(root, "inner");
    AddNote(*inner, "a0");
    CDocData* a1 = AddNote(*inner, "a1");
    AddTopic(root, "empty");
    // The root's own note "first" loses to inner's notes, and of those the later one wins. "empty"
    // comes last but holds no note, so it is passed over.
    EXPECT_EQ(FindLastVisibleDocument(&root), a1);
    EXPECT_EQ(FindLastVisibleDocument(inner), a1);

    // Notes deeper down are found through topics without notes of their own.
    CCollectionData* outer = AddTopic(root, "outer");
    CDocData* deep = AddNote(*AddTopic(*outer, "deeper"), "deep");
    EXPECT_EQ(FindLastVisibleDocument(&root), deep);

    // A note as the starting point gives null, as does a tree that holds topics only.
    EXPECT_EQ(FindLastVisibleDocument(first), nullptr);
    CCollectionData none;
    AddTopic(none, "only topics");
    EXPECT_EQ(FindLastVisibleDocument(&none), nullptr);
}
