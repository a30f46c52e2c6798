#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/CellChunks.h"
#include "database/ColumnFixture.h"
#include "database/RecordMap.h"

namespace {

std::vector<BYTE> InlineCells(const CColumnData& column, const std::vector<int>& order)
{
    std::vector<BYTE> out;
    PutDword(out, 1);
    PutDword(out, std::uint32_t(order.size()));
    for (int index : order) {
        CCellProperty cell(column.GetCellConst(index));
        PutBytes(out, WriteRecordBytes(cell, ']'));
    }
    return out;
}

} // namespace

TEST_F(ColumnTest, CellsAreWrittenInTheRecordOrderOfTheDatabase)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 3);
    CColumnData* column = database->GetColumn(0);
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->GetCellCount(), 3);
    for (int i = 0; i < 3; ++i)
        column->SetCellTextValue(i, "c" + std::to_string(i));
    CRecordMap& map = database->GetRecordMap();
    map.SetAt(0, 2);
    map.SetAt(1, 0);
    map.SetAt(2, 1);
    CCellPropertyList& cells = const_cast<CCellPropertyList&>(column->GetCells());
    EXPECT_EQ(WriteRecordBytes(cells, ']'), InlineCells(*column, {2, 0, 1}));

    // A copy takes the cells in that order, so that its own map is the identity.
    std::unique_ptr<CColumnData> copy(new CColumnData(*column));
    EXPECT_EQ(CellTexts(*copy), (std::vector<std::string>{"c2", "c0", "c1"}));
}

TEST_F(ColumnTest, ResizingWithATemplateIdGivesEveryNewCellAFreshId)
{
    CCellPropertyList list;
    CCellProperty templ;
    templ.SetUniqueId(0x1234);
    list.SetSize(3, -1, templ);
    list.SetSize(5, -1, templ);
    std::set<std::uint32_t> ids{0x1234};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(list.GetAt(i)->HasUniqueId());
        EXPECT_NE(list.GetAt(i)->GetUniqueId(), 0u);
        ids.insert(list.GetAt(i)->GetUniqueId());
    }
    EXPECT_EQ(ids.size(), 6u) << "five fresh ids, none the template's";
    list.SetSize(2);
    EXPECT_EQ(list.GetSize(), 2);
}

TEST_F(ColumnTest, ObjectRecordCellsAreReadBackAndRepeatsStayCopies)
{
    CDatabaseData* database = AddDatabase({FK_TEXT}, 2);
    CColumnData* column = database->GetColumn(0);
    column->SetCellTextValue(0, "one");
    column->SetCellTextValue(1, "two");
    // A damaged map naming one cell twice still writes two cells, never a reference.
    database->GetRecordMap().SetAt(1, 0);
    CCellPropertyList& cells = const_cast<CCellPropertyList&>(column->GetCells());
    const std::vector<BYTE> written = WriteRecordBytes(cells, 'S');
    CCellPropertyList back;
    ReadRecordBytes(back, written, 'S');
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back.GetAt(0)->GetText(1), "one");
    EXPECT_EQ(back.GetAt(1)->GetText(1), "one");
}

// Cells that arrive in record order go to the cell indexes the map's last entries hold.
TEST_F(ColumnTest, CopyCellsToPlacesRecordOrderCellsByTheMap)
{
    struct Case {
        std::vector<int> map;
        std::vector<std::string> cells;
        std::vector<std::string> placed;
    } const cases[] = {
        {{2, 0, 1}, {"a", "b", "c"}, {"b", "c", "a"}},
        {{3, 1, 0, 2}, {"x", "y"}, {"x", "", "y", ""}},
        {{0}, {"dropped", "kept"}, {"kept"}},
    };
    for (const Case& c : cases) {
        CRecordMap map;
        map.Append(int(c.map.size()));
        for (std::size_t k = 0; k < c.map.size(); ++k)
            map.SetAt(int(k), c.map[k]);
        std::unique_ptr<CColumnData> column(MakeColumn(FK_TEXT));
        for (const std::string& text : c.cells)
            column->AppendCellText(text);
        column->CopyCellsTo(map);
        EXPECT_EQ(CellTexts(*column), c.placed) << c.cells.front();
    }
}

TEST_F(ColumnTest, CellsReadWithOneFormatStillChangeOneByOne)
{
    // Alternating formats, read back in both record forms: every cell keeps its own value, and
    // a format change reaches only the cell it is made on.
    CCellPropertyList list;
    list.SetSize(6);
    for (int i = 0; i < 6; ++i) {
        CCellProperty& cell = *list.GetAt(i);
        cell.SetValueType(CVT_NUMBER, true);
        cell.GetValueTypeObject().SetNumberFormat(NF_INTEGER);
        if (i % 3 == 2)
            cell.SetAlignment(ALIGN_CENTER);
        cell.SetNumberValue(i * 10, false);
    }
    for (int version : {int('S'), int(']')}) {
        const std::vector<BYTE> written = WriteRecordBytes(list, version);
        CCellPropertyList back;
        ReadRecordBytes(back, written, version);
        ASSERT_EQ(back.GetSize(), 6) << char(version);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(*back.GetAt(i), *list.GetAt(i)) << char(version) << " cell " << i;
            EXPECT_EQ(back.GetAt(i)->GetDisplayText(), std::to_string(i * 10)) << char(version);
        }
        back.GetAt(0)->SetAlignment(ALIGN_LEFT);
        back.GetAt(2)->GetValueTypeObject().SetNumberFormat(NF_NUMERICAL);
        EXPECT_EQ(back.GetAt(0)->GetAlignment(), ALIGN_LEFT);
        for (int i : {1, 3, 4})
            EXPECT_EQ(*back.GetAt(i), *list.GetAt(i)) << char(version) << " cell " << i;
        EXPECT_EQ(back.GetAt(5)->GetNumberFormat(), NF_INTEGER) << char(version);
        EXPECT_EQ(back.GetAt(5)->GetAlignment(), ALIGN_CENTER) << char(version);
    }
}

// Cells kept in chunks: insertions and removals anywhere, across chunk edges, keep every cell in
// its order, and the slots they free come back as empty cells.
TEST_F(ColumnTest, ChunkedCellsKeepTheirOrderThroughInsertionsAndRemovals)
{
    const std::size_t chunk = CCellChunks::kChunkCells;
    CCellChunks cells;
    std::vector<std::string> model;
    auto check = [&](const char* step) {
        ASSERT_EQ(cells.size(), model.size()) << step;
        for (std::size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(cells[i].GetRawText(), model[i]) << step << " cell " << i;
    };
    auto cell = [](const std::string& text) {
        CCellProperty made;
        made.SetText(text, true);
        return made;
    };
    for (std::size_t i = 0; i < 3 * chunk + 7; ++i) {
        model.push_back("c" + std::to_string(i));
        cells.push_back(cell(model.back()));
    }
    check("appended");
    unsigned seed = 7;
    auto next = [&seed](std::size_t bound) {
        seed = seed * 1103515245u + 12345u;
        return std::size_t((seed >> 8) % bound);
    };
    // The edges of the chunks, the ends, then places drawn at random.
    const std::size_t places[] = {0, chunk - 1, chunk, 2 * chunk, model.size() - 1};
    int made = 0;
    for (std::size_t at : places) {
        model.insert(model.begin() + std::ptrdiff_t(at), "n" + std::to_string(made));
        cells.insert(at, cell("n" + std::to_string(made++)));
        check("inserted at an edge");
        model.erase(model.begin() + std::ptrdiff_t(at + 1));
        cells.erase(at + 1);
        check("removed at an edge");
    }
    for (int step = 0; step < 400; ++step) {
        if (next(2) == 0 && !model.empty()) {
            const std::size_t at = next(model.size());
            model.erase(model.begin() + std::ptrdiff_t(at));
            cells.erase(at);
        } else {
            const std::size_t at = next(model.size() + 1);
            model.insert(model.begin() + std::ptrdiff_t(at), "r" + std::to_string(step));
            cells.insert(at, cell("r" + std::to_string(step)));
        }
        if (step % 40 == 0)
            check("at random");
    }
    check("at random");
    // Removing down into the first chunk and growing again gives empty cells, not old ones.
    while (model.size() > chunk / 2) {
        model.erase(model.begin());
        cells.erase(0);
    }
    check("shrunk");
    cells.resize(2 * chunk + 3);
    model.resize(2 * chunk + 3);
    check("grown");
    for (std::size_t i = chunk / 2; i < cells.size(); ++i)
        ASSERT_EQ(cells[i], CCellProperty()) << "cell " << i;
    cells.resize(3);
    model.resize(3);
    check("cut");
}

// Listed cells removed in one pass, across chunk edges and turned rings, and the same cell
// indexes removed from a shuffled record map, leave what removing them one by one leaves.
TEST_F(ColumnTest, ListedCellsAndMapEntriesGoInOnePassAsOneByOne)
{
    const int chunk = int(CCellChunks::kChunkCells);
    const int count = 3 * chunk + 40;
    auto cell = [](int i) {
        CCellProperty made;
        made.SetText("c" + std::to_string(i), true);
        return made;
    };
    CCellChunks batch, single;
    // Inserting at the front turns the rings of the later chunks.
    for (int i = count - 1; i >= 0; --i) {
        batch.insert(0, cell(i));
        single.insert(0, cell(i));
    }
    CRecordMap batchMap, singleMap;
    batchMap.SetIdentity(count);
    batchMap.Reverse();
    for (int p = 0; p + 7 < count; p += 7) {
        const int a = batchMap.GetAt(p), b = batchMap.GetAt(p + 3);
        batchMap.SetAt(p, b);
        batchMap.SetAt(p + 3, a);
    }
    for (int p = 0; p < count; ++p) {
        singleMap.Append(1);
        singleMap.SetAt(p, batchMap.GetAt(p));
    }
    const std::vector<std::vector<int>> lists = {
        {0},
        {count - 2},
        {chunk - 1, chunk, 2 * chunk - 1, 2 * chunk},
        {1, 2, 3, 500, 511, 512, 513, 1000, 1500, count - 20},
    };
    for (const std::vector<int>& listed : lists) {
        batch.erase(listed);
        for (auto it = listed.rbegin(); it != listed.rend(); ++it)
            single.erase(std::size_t(*it));
        ASSERT_EQ(batch.size(), single.size());
        for (std::size_t i = 0; i < single.size(); ++i)
            ASSERT_EQ(batch[i].GetRawText(), single[i].GetRawText()) << "cell " << i;
        batchMap.RemoveCells(listed);
        for (auto it = listed.rbegin(); it != listed.rend(); ++it)
            singleMap.RemoveCell(*it);
        ASSERT_EQ(batchMap.Entries(), singleMap.Entries());
        for (int p = 0; p < batchMap.GetSize(); ++p)
            ASSERT_EQ(batchMap.GetPositionOfCell(batchMap.GetAt(p)), p);
    }
    // The slots freed at the end are empty when the cells grow again.
    const std::size_t left = batch.size();
    batch.resize(left + 5);
    for (std::size_t i = left; i < batch.size(); ++i)
        ASSERT_EQ(batch[i], CCellProperty()) << "cell " << i;
}
