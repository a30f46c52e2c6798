// Records copied inside a Syncbase's database take identities of their own: every way a record
// or a database is copied leaves no identity held twice, so the next run passes the copies over
// without stopping on the duplicate check.

#include "sync/SyncDatabaseFixture.h"

#include <functional>
#include <map>

#include "forms/FormData.h"

namespace {

// The grid's first-column texts, top row first.
std::string Rows(CDatabaseData* database)
{
    std::string out;
    for (int row = 1; row <= database->GetRecordCount(); ++row) {
        CColumnData* owner = nullptr;
        int cell = -1;
        if (row > 1) out += ",";
        if (database->ResolveGridCell(row, 1, true, owner, cell)) out += owner->GetCellConst(cell).GetText(1);
    }
    return out;
}

// Every database of the base, in tree order, as its rows.
std::string AllRows(CCollectionData* base)
{
    std::string out;
    for (int i = 0; i < base->GetChildCount(0); ++i)
        if (CDatabaseData* database = base->GetChild(i, 0)->AsDatabase()) out += "[" + Rows(database) + "]";
    return out;
}

// The captions of the items that hold an identity another item of the base holds too.
std::string SharedIdentities(CCollectionData* base)
{
    std::map<uint64_t, int> seen;
    std::string out;
    base->VisitSync([&](CElementData* item) {
        const CSyncItem* record = SyncRecordOf(item);
        if (!record) return false;
        if (++seen[uint64_t(record->syncBaseId) << 32 | record->id] == 2)
            out += (item->AsRecord() ? std::string("record ") : item->GetCaption() + " ") + std::to_string(record->id) + ";";
        return true;
    });
    return out;
}

CRecordData* RecordAt(CDatabaseData* database, int row)
{
    return database->GetRecord(database->RecordIndexFromGridRow(row, true));
}

} // namespace

class SyncRecordCopyTest : public SyncDatabaseTest
{
};

TEST_F(SyncRecordCopyTest, EveryCopyOfARecordTakesItsOwnIdentity)
{
    using Copy = std::function<void(CCollectionData* base, CDatabaseData* database)>;
    struct Case {
        const char* name;
        Copy copy;
        const char* rows; // every database of the base after the copy, on both sides after the run
    };
    const Case cases[] = {
        {"a record dropped as a copy into its own database",
         [](CCollectionData*, CDatabaseData* d) {
             ASSERT_NE(d->AcceptElement(RecordAt(d, 1), RecordAt(d, 2), DropEffect::Copy), nullptr);
         },
         "[x,y,y,z]"},
        {"a copy of the database dropped on it",
         [](CCollectionData*, CDatabaseData* d) {
             std::unique_ptr<CElementData> copy(d->Clone());
             ASSERT_NE(d->AcceptElement(nullptr, copy.get(), DropEffect::Copy), nullptr);
         },
         "[x,y,z,x,y,z]"},
        {"the record's form inserted into the database",
         [](CCollectionData*, CDatabaseData* d) {
             std::unique_ptr<CFormData> form(d->BuildRecordForm(RecordAt(d, 3), false));
             ASSERT_NE(form, nullptr);
             ASSERT_NE(d->AcceptElement(RecordAt(d, 1), form.get(), DropEffect::Copy), nullptr);
         },
         "[x,z,y,z]"},
        {"the database duplicated beside itself",
         [](CCollectionData* base, CDatabaseData* d) { ASSERT_GE(base->AppendChild(d->Clone()), 0); },
         "[x,y,z][x,y,z]"},
        {"a copy of the database from outside the Syncbase put in",
         [](CCollectionData* base, CDatabaseData* d) {
             std::unique_ptr<CElementData> copy(d->Clone());
             copy->DeleteSyncItem();
             ASSERT_GE(base->AppendChild(copy.release()), 0);
         },
         "[x,y,z][x,y,z]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->DeleteAllChildren();
        CCollectionData* a = Base();
        Grid(a, {"x", "y", "z"});
        CCollectionData* b = Base();
        ASSERT_TRUE(Sync(a, b));
        c.copy(a, FirstDatabase(a));
        ASSERT_EQ(c.rows, AllRows(a));
        EXPECT_EQ("", SharedIdentities(a));
        shown.clear();
        ASSERT_TRUE(Sync(a, b)) << (shown.empty() ? "" : shown.back());
        EXPECT_TRUE(shown.empty()) << shown.front();
        EXPECT_EQ(c.rows, AllRows(a));
        EXPECT_EQ(c.rows, AllRows(b));
        EXPECT_EQ("", SharedIdentities(b));
        ASSERT_TRUE(Sync(a, b));
        EXPECT_FALSE(lastChanged);
        EXPECT_FALSE(CSyncManager::NeedsSync(a, b));
        EXPECT_EQ(c.rows, AllRows(b));
    }
}
