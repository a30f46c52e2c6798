#pragma once
// The column classes of data files up to format 82 (CStringCol, CNumericCol, CCurrencyCol,
// CDateCol, CComboCol on the abstract CColData). They live only while such a file is read or
// written: a column read in that form becomes a CColumnData, and a column saved in format 69 or
// 78 is written in that form. Also the two load-only members of the oldest database records.

#include <cstdint>
#include <string>
#include <vector>

#include "document/DocData.h"

class CColumnData;
class CElementData;
class CCollectionData;

class CColData : public CDocData
{
    KV_DECLARE_SERIAL(CColData)

public:
    // The number marking an empty cell: the smallest normal double.
    static constexpr double kEmptyNumber = 2.2250738585072014e-308;

    CColData() = default;
    explicit CColData(const CDocData& document) : CDocData(document) {}

    void Serialize(CArchive& ar) override;

    virtual int GetKind() const;
    // flags 8: without the cell's font; 4: with it.
    virtual std::string GetValueText(int i, int flags) const;
    // Record count of the own typed values.
    virtual int GetValueCount() const { return 0; }
    void SetCellText(int i, const std::string& text);
    std::string GetCellText(int i) const;
    std::string ApplyCellFont(int i, const std::string& text) const;
    std::string GetCellFont(int i) const;
    void RebuildTexts(int n);
    // The common part taken from a column, its cells in the database's cell order; answers that
    // order.
    std::vector<int> ConvertFrom(CColumnData& column);

    std::vector<std::string> m_Texts;
    std::vector<std::string> m_FontDescriptions;
    int32_t m_nWidth = -1;
    bool m_bHitMark = false;

protected:
    bool IsIndex(int i) const;
    // Font applied unless flags 8.
    std::string WithFont(int i, const std::string& text, int flags) const;
    virtual void SerializeOwn(CArchive& /*ar*/, int /*version*/) {}
};

class CStringCol : public CColData
{
    KV_DECLARE_SERIAL(CStringCol)

public:
    using CColData::CColData;
    int GetKind() const override;
    std::string GetValueText(int i, int flags) const override;
    int GetValueCount() const override { return int(m_RichTexts.size()); }

    std::vector<std::string> m_RichTexts;

protected:
    void SerializeOwn(CArchive& ar, int version) override;
};

class CNumericCol : public CColData
{
    KV_DECLARE_SERIAL(CNumericCol)

public:
    using CColData::CColData;
    int GetKind() const override;
    std::string GetValueText(int i, int flags) const override;
    int GetValueCount() const override { return int(m_Numbers.size()); }
    double GetValue(int i) const;

    std::vector<double> m_Numbers;

protected:
    void SerializeOwn(CArchive& ar, int version) override;
};

class CCurrencyCol : public CNumericCol
{
    KV_DECLARE_SERIAL(CCurrencyCol)

public:
    using CNumericCol::CNumericCol;
    int GetKind() const override;
};

class CDateCol : public CColData
{
    KV_DECLARE_SERIAL(CDateCol)

public:
    using CColData::CColData;
    int GetKind() const override;
    std::string GetValueText(int i, int flags) const override;
    int GetValueCount() const override { return int(m_Dates.size()); }
    uint32_t GetValue(int i) const;

    std::vector<uint32_t> m_Dates;

protected:
    void SerializeOwn(CArchive& ar, int version) override;
};

class CComboCol : public CColData
{
    KV_DECLARE_SERIAL(CComboCol)

public:
    using CColData::CColData;
    int GetKind() const override;
    std::string GetValueText(int i, int flags) const override;
    int GetValueCount() const override { return int(m_ListIndexes.size()); }
    int GetValue(int i) const;

    std::vector<int32_t> m_ListIndexes;
    std::vector<std::string> m_ListValues;

protected:
    void SerializeOwn(CArchive& ar, int version) override;
};

bool IsOldColumn(const CElementData* element);

// One CStringCol record standing in the stream without an object record, as a column element.
CColumnData* ReadOldTextColumn(CArchive& ar);

// Read from the oldest database records and dropped; nothing writes them.
class CFilter : public CObject
{
public:
    void Serialize(CArchive& ar) override;
};

class CRefNumbers : public CObject
{
public:
    void Serialize(CArchive& ar) override;
};

// Format numbers of the older column records.
constexpr int kOldColumnsUpTo = 82; // files of this format and older hold the older classes

#include "topics/TopicsHost.h"

// The topics' child reader and writer see columns of the older files through this: an older
// column read is replaced by a column element, and a column written in a format up to 82 goes in
// its older class.
class CDatabaseTopicKinds : public ITopicKinds
{
public:
    CElementData* ReplacementForWriting(CElementData* child, int version) override;
    CElementData* ReplacementForReading(CCollectionData* parent, CElementData* child, bool formMark) override;
};

CDatabaseTopicKinds& GetDatabaseTopicKinds();

class CDocData;
// Makes a report of a note read with the report mark (the report kind registers it); the note
// is then deleted. Without one the note stays a note.
using ReportFromNote = CElementData* (*)(CDocData& note);
void SetReportNoteConverter(ReportFromNote converter);
