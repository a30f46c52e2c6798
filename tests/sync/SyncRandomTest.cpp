// Seeded random edits on both sides of a 200-item Syncbase, records of its databases among
// them: after the run both sides are the same tree with the same identities, every text written
// on either side survives, and nothing is left to synchronise.

#include "sync/SyncDatabaseFixture.h"

#include <random>
#include <set>

namespace {

// Walks depth first and lists a parent before its children. The item passed in is not listed
// itself, and databases are listed without their records, so a pick from the list is an item of a
// topic and not a record.
void Collect(CElementData* item, std::vector<CElementData*>& all, std::vector<CCollectionData*>& topics)
{
    CCollectionData* topic = item->AsCollection();
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        all.push_back(child);
        if (child->AsCollection() && child->GetTypeCode() == ET_TOPIC) {
            topics.push_back(child->AsCollection());
            Collect(child, all, topics);
        }
    }
}

// Gives both halves of the identity, such as "7:12 ", since the id is read together with the base
// it was issued for. An item without a sync record still yields "none ", which keeps the positions
// of two trees comparable.
std::string IdentityOf(CElementData* item)
{
    const CSyncItem* record = SyncRecordOf(item);
    return record ? std::to_string(record->syncBaseId) + ":" + std::to_string(record->id) + " " : "none ";
}

// Writes the identities in tree order with the nesting kept, such as "7:1 [7:2 ]7:3 {7:4 7:5 }".
// The database test comes before the collection test, so records stand in braces, in index order
// and not in grid order.
std::string Identities(CElementData* item)
{
    std::string out;
    CCollectionData* topic = item->AsCollection();
    for (int i = 0; i < topic->GetChildCount(0); ++i) {
        CElementData* child = topic->GetChild(i, 0);
        out += IdentityOf(child);
        if (CDatabaseData* database = child->AsDatabase()) {
            out += "{";
            for (int r = 0; r < database->GetRecordCount(); ++r) out += IdentityOf(database->GetRecord(r));
            out += "}";
        } else if (child->AsCollection()) {
            out += "[" + Identities(child) + "]";
        }
    }
    return out;
}

// The first-column texts of a grid, top row first.
std::vector<std::string> Cells(CDatabaseData* database)
{
    std::vector<std::string> cells;
    for (int row = 1; row <= database->GetRecordCount(); ++row) {
        CColumnData* owner = nullptr;
        int cell = -1;
        // A row that does not resolve leaves a placeholder, so the list keeps one entry per record
        // and a gap shows up in the comparison.
        cells.push_back(database->ResolveGridCell(row, 1, true, owner, cell) ? owner->GetCellConst(cell).GetText(1)
                                                                              : "<none>");
    }
    return cells;
}

// The records of every database of the tree, in tree order.
std::string Records(CElementData* base)
{
    std::vector<CElementData*> all;
    std::vector<CCollectionData*> topics;
    Collect(base, all, topics);
    std::string out;
    for (CElementData* item : all)
        if (CDatabaseData* database = item->AsDatabase()) {
            // The caption goes in too, so two databases with equal rows but different names do not
            // compare equal.
            out += item->GetCaption() + "{";
            for (const std::string& cell : Cells(database)) out += cell + ",";
            out += "}";
        }
    return out;
}

// Gathers note texts, without their end marks, and first-column cells, but no captions. Being a
// set, it tells whether a text survived and not how often: a text kept in two versions counts
// once.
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
        } else if (CDatabaseData* database = item->AsDatabase()) {
            for (const std::string& cell : Cells(database)) texts.insert(cell);
        }
    return texts;
}

} // namespace

// Adds the random editing to the database fixture. Both helpers report the texts they wrote
// through the written set, which the test later looks for in the merged trees.
class SyncRandomTest : public SyncDatabaseTest
{
protected:
    // One edit of a database's records: add, delete, edit, move or sort.
    static void RecordEdit(CDatabaseData* database, std::mt19937& random, const std::string& text,
                           std::set<std::string>& written)
    {
        // The table must hold at least one record, as the count is used as a divisor; the deletion
        // below leaves the last record alone to keep it so.
        const int count = database->GetRecordCount();
        const int row = int(random() % unsigned(count)) + 1;
        switch (random() % 5) {
        case 0: {
            // Positions run from 0 to count, the end included. The new record is then found by
            // turning its position back into a grid row, because rows and record indexes are
            // numbered differently.
            const int position = int(random() % unsigned(count + 1));
            ASSERT_TRUE(database->InsertRecords(position, 1, false, true));
            Put(database, database->GridRowFromRecordIndex(position, true), 1, text);
            written.insert(text);
            break;
        }
        case 1:
            if (count > 1) database->RemoveChild(database->GetRecord(database->RecordIndexFromGridRow(row, true)), true);
            break;
        case 2:
            // The text that stood in the row is lost on this side, so a text written by an earlier
            // step may be gone before the run.
            Put(database, row, 1, text);
            written.insert(text);
            break;
        case 3:
            ASSERT_TRUE(database->MoveRecord(int(random() % unsigned(count)), int(random() % unsigned(count))));
            break;
        default:
            ASSERT_TRUE(database->SortByField("V", random() % 2 == 0));
            break;
        }
    }

    // One random script of edits on a side; the texts it writes are unique.
    void Script(CCollectionData* base, std::mt19937& random, const std::string& side, std::set<std::string>& written)
    {
        for (int step = 0; step < 12; ++step) {
            // The lists are built anew for each step, since the step before may have deleted or
            // moved items they point to.
            std::vector<CElementData*> all;
            // Collect leaves out the base itself, so it is put in first to let items be added to
            // or moved to the top level.
            std::vector<CCollectionData*> topics{base};
            Collect(base, all, topics);
            if (all.empty()) return;
            CElementData* item = all[random() % all.size()];
            // Side and step make the text unique within a seed, as in "A3-4711"; the survival
            // check depends on that.
            const std::string text = side + std::to_string(step) + "-" + std::to_string(random() % 100000);
            // Of the nine values 7 and 8 both edit records, which doubles their share, and 6 falls
            // to the default branch.
            const unsigned op = random() % 9;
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
                // Putting a topic into itself or into one of its descendants would cut the branch
                // off from the base, so such a draw uses up the step without an edit.
                if (into == item || into->IsBelow(item)) break;
                Move(item, into, int(random() % (into->GetChildCount(0) + 1)));
                break;
            }
            case 5: { // reorder
                CCollectionData* parent = item->GetParent();
                // The item is itself a child of the parent, so the count is at least 1 and the
                // remainder is defined.
                parent->MoveChild(item->GetIndexInParent(), int(random() % parent->GetChildCount(0)));
                break;
            }
            case 7:
            case 8: { // record edits
                std::vector<CDatabaseData*> databases;
                for (CElementData* e : all)
                    if (CDatabaseData* database = e->AsDatabase()) databases.push_back(database);
                if (databases.empty()) break;
                RecordEdit(databases[random() % databases.size()], random, text, written);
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

// Each seed builds a base, copies it to an empty second one with a first run, edits both sides
// apart from each other and merges them with a second run.
TEST_F(SyncRandomTest, ConcurrentEditsEndInTwoEqualTreesThatLoseNothing)
{
#ifdef NDEBUG
    const unsigned seeds = 500;
#else
    // Under the sanitizers the 500 seeds take about two minutes: Debug runs the first 200.
    const unsigned seeds = 200;
#endif
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The engine's number sequence is fixed by the C++ standard, so the seed named in a
        // failure can be run again. One more draw anywhere in the build or the scripts shifts all
        // the draws after it.
        std::mt19937 random(seed);
        CCollectionData* a = Base();
        // New topics join this list as they are made, so the tree grows to a random depth. About
        // one item in five is a topic, and about one in twelve of the rest is a database of 2 to 6
        // records.
        std::vector<CCollectionData*> topics{a};
        for (int i = 0; i < 200; ++i) {
            CCollectionData* into = topics[random() % topics.size()];
            if (random() % 5 == 0) {
                CCollectionData* topic = NewTopic("T" + std::to_string(i));
                into->AppendChild(topic);
                topics.push_back(topic);
            } else if (random() % 12 == 0) {
                std::vector<std::string> cells;
                for (unsigned r = 0, n = 2 + random() % 5; r < n; ++r)
                    cells.push_back("c" + std::to_string(i) + "-" + std::to_string(r));
                Grid(into, cells)->SetCaption("D" + std::to_string(i));
            } else {
                into->AppendChild(Note("n" + std::to_string(i)));
            }
        }
        CCollectionData* b = Base();
        ASSERT_TRUE(Sync(a, b));
        // The scripts need equal starting trees, so a difference here ends the test instead of
        // showing up later as a merge error.
        ASSERT_EQ(Describe(a), Describe(b));
        ASSERT_EQ(Records(a), Records(b));

        std::set<std::string> written;
        Script(a, random, "A", written);
        Script(b, random, "B", written);
        // The texts are taken before the run, which replaces both bases. A written text may have
        // been overwritten or deleted by a later step on its own side; the union of both sides
        // tells which ones the merge has to keep.
        std::set<std::string> present = Texts(a);
        for (const std::string& text : Texts(b)) present.insert(text);

        ASSERT_TRUE(Sync(a, b)) << (shown.empty() ? "" : shown.back());
        EXPECT_EQ(Describe(a), Describe(b));
        EXPECT_EQ(Records(a), Records(b));
        EXPECT_EQ(Identities(a), Identities(b));
        // Looking at one side is enough, as the trees and the records of both were compared just
        // above.
        const std::set<std::string> after = Texts(a);
        for (const std::string& text : written)
            if (present.count(text)) EXPECT_TRUE(after.count(text)) << text;
        EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        // Both bases leave the root, so the next seed starts without two more bases of the same
        // caption.
        root->RemoveChild(a, true);
        root->RemoveChild(b, true);
        // Stops at the first failing seed, so that its trace is not buried under later ones.
        if (HasFailure()) break;
    }
}
