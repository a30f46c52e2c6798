#pragma once
// Column tests run in the topic fixture with the note, form and database kinds registered, the
// date picture m/d/yyyy, and helpers that write records at a format version.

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

private:
    DateTimeSettings m_savedDates = *GetDateTimeSettings();
};

// Little-endian pieces of expected records.
inline void PutDword(std::vector<BYTE>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}
inline void PutBytes(std::vector<BYTE>& out, const std::vector<BYTE>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}
