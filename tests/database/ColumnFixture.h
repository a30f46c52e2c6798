#pragma once
// Column tests run in the topic fixture with the note, form and database kinds registered, the
// date picture m/d/yyyy, and helpers that write records at a format version.

#include <algorithm>
#include <string>
#include <vector>

#include "database/CellList.h"
#include "database/ColumnData.h"
#include "database/ColumnIdMap.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "forms/FieldData.h"
#include "foundation/DateUtil.h"
#include "support/RecordBytes.h"
#include "topics/TopicFixture.h"

class ColumnTest : public TopicTest
{
protected:
    void SetUp() override
    {
        TopicTest::SetUp();
        RegisterDocumentModel();
        RegisterForms();
        RegisterDatabases();
        SetDateTimeSettings(BuildDateTimeSettings("m/d/yyyy", "dddd, mmmm dd, yyyy", 0, "/", false, false, "AM",
                                                  "PM", ":"));
    }
    void TearDown() override
    {
        SetDateTimeSettings(m_savedDates);
        TopicTest::TearDown();
    }

    // A column of a kind with n cells, outside any database.
    static CColumnData* MakeColumn(int kind, int cells = 0)
    {
        auto* column = new CColumnData;
        column->SetKind(kind);
        column->SetCellCount(cells);
        return column;
    }
    // The value texts (form 1) of every cell in index order.
    static std::vector<std::string> CellTexts(const CColumnData& column)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < column.GetCellCount(); ++i)
            texts.push_back(column.GetCellConst(i).GetText(1));
        return texts;
    }
    // The bytes an object's Serialize writes at a version, through a chosen call.
    template <class Write>
    static std::vector<BYTE> BytesOf(int version, Write write)
    {
        CThreadContextScope scope(GetWriteVersion, SetWriteVersion, version);
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            write(ar);
            ar.Close();
        }
        return file.Detach();
    }

    // A database in the root with one column per kind (the first kind the last child, grid
    // column 1) and the records.
    CDatabaseData* AddDatabase(const std::vector<int>& kinds, int records)
    {
        auto* database = static_cast<CDatabaseData*>(CreateElementOfType(ET_DATABASE));
        EXPECT_NE(database, nullptr);
        database->SetCaption("Stock");
        EXPECT_GE(root->AppendChild(database), 0);
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            auto* column = new CColumnData;
            column->SetKind(kinds[k]);
            column->PlaceColumn("C" + std::to_string(k + 1));
            EXPECT_GE(database->CCollectionData::InsertChild(database->CCollectionData::GetChildCount(), column, false,
                                                             0, 0),
                      0);
        }
        if (records > 0) {
            EXPECT_TRUE(database->AddRecords(records, false));
        }
        return database;
    }
    // The column at a grid column (1-based).
    static CColumnData* GridColumn(CDatabaseData* database, int gridColumn)
    {
        return database->GetColumn(database->ColumnIndexFromGridColumn(gridColumn));
    }

private:
    DateTimeSettings m_savedDates = *GetDateTimeSettings();
};

// The first byte where two records differ, or -1 when they are the same.
inline long FirstDifference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(n);
}

// Little-endian parts of expected records.
inline void PutDword(std::vector<BYTE>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}
inline void PutBytes(std::vector<BYTE>& out, const std::vector<BYTE>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
