// Seeded random edits on both sides of a 200-item Syncbase: after the run both sides are the
// same tree with the same identities, every text written on either side survives, and nothing
// is left to synchronise.

#include "sync/SyncFixture.h"

#include <random>
#include <set>

namespace {

void Collect(CElementData* item, std::vector<CElementData*>& all, std::vector<CCollectionData*>& topics)
{
    CCollectionData* topic = item->AsCollection();
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        all.push_back(child);
        if (child->AsCollection()) {
            topics.push_back(child->AsCollection());
            Collect(child, all, topics);
        }
    }
}

std::string Identities(CElementData* item)
{
    std::string out;
    CCollectionData* topic = item->AsCollection();
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        const CSyncItem* record = SyncRecordOf(child);
        out += std::to_string(record->syncBaseId) + ":" + std::to_string(record->id) + " ";
        if (child->AsCollection()) out += "[" + Identities(child) + "]";
    }
    return out;
}

std::set<std::string> Texts(CElementData* base)
{
    std::vector<CElementData*> all;
    std::vector<CCollectionData*> topics;
    Collect(base, all, topics);
    std::set<std::string> texts;
    for (CElementData* item : all)
        if (CDocData* doc = item->AsDocument()) {
            std::string text = doc->GetTextRef();
            while (!text.empty() && text.back() == '\x17') text.pop_back();
            texts.insert(text);
        }
    return texts;
}

} // namespace

class SyncRandomTest : public SyncTest
{
protected:
    // One random script of edits on a side; the texts it writes are unique.
    void Script(CCollectionData* base, std::mt19937& random, const std::string& side, std::set<std::string>& written)
    {
        for (int step = 0; step < 12; ++step) {
            std::vector<CElementData*> all;
            std::vector<CCollectionData*> topics{base};
            Collect(base, all, topics);
            if (all.empty()) return;
            CElementData* item = all[random() % all.size()];
            const std::string text = side + std::to_string(step) + "-" + std::to_string(random() % 100000);
            const unsigned op = random() % 7;
            switch (op) {
            case 0: { // add
                CCollectionData* into = topics[random() % topics.size()];
                into->InsertChild(int(random() % (into->GetChildCount(0) + 1)), Note("n" + text, text));
                written.insert(text);
                break;
            }
            case 1: // delete
                item->GetParent()->RemoveChild(item, true);
                break;
            case 2: // edit
                if (item->AsDocument()) {
                    Edit(item, text);
                    written.insert(text);
                }
                break;
            case 3: // rename
                item->SetCaption("r" + text);
                item->SetChanged(true, true);
                break;
            case 4: { // move into another topic (not below itself)
                CCollectionData* into = topics[random() % topics.size()];
                if (into == item || into->IsBelow(item)) break;
                Move(item, into, int(random() % (into->GetChildCount(0) + 1)));
                break;
            }
            case 5: { // reorder
                CCollectionData* parent = item->GetParent();
                parent->MoveChild(item->GetIndexInParent(), int(random() % parent->GetChildCount(0)));
                break;
            }
            default: // a topic of its own with a note inside
                if (CCollectionData* parent = item->GetParent()) {
                    CCollectionData* topic = NewTopic("t" + text);
                    parent->AppendChild(topic);
                    topic->AppendChild(Note("n" + text, text));
                    written.insert(text);
                }
                break;
            }
        }
    }
};

TEST_F(SyncRandomTest, ConcurrentEditsEndInTwoEqualTreesThatLoseNothing)
{
    for (unsigned seed = 1; seed <= 500; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        CCollectionData* a = Base();
        std::vector<CCollectionData*> topics{a};
        for (int i = 0; i < 200; ++i) {
            CCollectionData* into = topics[random() % topics.size()];
            if (random() % 5 == 0) {
                CCollectionData* topic = NewTopic("T" + std::to_string(i));
                into->AppendChild(topic);
                topics.push_back(topic);
            } else {
                into->AppendChild(Note("n" + std::to_string(i)));
            }
        }
        CCollectionData* b = Base();
        ASSERT_TRUE(Sync(a, b));
        ASSERT_EQ(Describe(a), Describe(b));

        std::set<std::string> written;
        Script(a, random, "A", written);
        Script(b, random, "B", written);
        std::set<std::string> present = Texts(a);
        for (const std::string& text : Texts(b)) present.insert(text);

        ASSERT_TRUE(Sync(a, b)) << (shown.empty() ? "" : shown.back());
        EXPECT_EQ(Describe(a), Describe(b));
        EXPECT_EQ(Identities(a), Identities(b));
        const std::set<std::string> after = Texts(a);
        for (const std::string& text : written)
            if (present.count(text)) EXPECT_TRUE(after.count(text)) << text;
        EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        root->RemoveChild(a, true);
        root->RemoveChild(b, true);
        if (HasFailure()) break;
    }
}
