#pragma once
// The Datebook kind of the handheld tables: its desktop file (tags 0x44420100 and 0x44420101,
// the latter with a sequence number after each record; 15 typed fields a record, the last the
// repeat event), its archive form and record equality.

#include "sync/CDKTable.h"

class CCDKDateRecord : public CCDKRecord
{
    KV_DECLARE_SERIAL(CCDKDateRecord)
public:
    CCDKDateRecord();
    explicit CCDKDateRecord(std::unique_ptr<CDateRecord> record);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CCDKRecord> Clone() const override;
    bool HasKindRecord() const override;
    bool IsSameAs(const CCDKRecord& other) const override;
    // The sequence number is the record's task word.
    int32_t GetSequenceNumber() const override;
    void SetSequenceNumber(int32_t number) override;
    // The item is a task of the handheld calendar (CDKDateConvert.cpp).
    bool RefreshFromElement(CElementData* element) override;
    std::string CheckCompatibility() const override;
    int FromElementItem(CObject* item, CCDKTable* table) override;
    int ToElementItem(CObject* item, CCDKTable* table) override;

    // Null when the record wraps no date record.
    CDateRecord* GetDateRecord();
    const CDateRecord* GetDateRecord() const;
    // The class kind the file's class tag announced (0 none, 1-6, 7 an unknown class).
    int32_t GetClassKind() const { return m_nClassKind; }
    void SetClassKind(int32_t kind) { m_nClassKind = kind; }

private:
    int32_t m_nClassKind = 0;
};

class CCDKDateTable : public CCDKTable
{
    KV_DECLARE_SERIAL(CCDKDateTable)
public:
    static constexpr int kFields = 15;

    CCDKDateTable();

    void Serialize(CArchive& ar) override;
    int AddCustomRecord(std::unique_ptr<CPCustomRecord> record) override;
    std::unique_ptr<CCDKTable> Clone() const override;
    std::string GetKindName() const override { return "date"; }
    // The handheld calendar (CDKDateConvert.cpp).
    int FillFromElement(CElementData* element, const CCDKTable* previous, bool skipCompatibility) override;
    int ApplyToElement(CElementData* element) override;
    CElementData* GetSyncElement(bool create) override;
    CElementData* CreateSyncElement() override;
    std::string CheckRecords(CElementData* element) override;
    std::string CheckElement(CElementData* element) override;

    int GetSkippedIdCount() const { return int(m_skippedIds.size()); }
    uint32_t GetSkippedId(int index) const;
    // Appends a copy of the date record; 0.
    int AddDateRecordCopy(const CDateRecord& record);

protected:
    int ReadFileHeader(uint32_t tag) override;
    int ReadRecordsBlock() override;
    uint32_t TagForWriting(uint32_t version) override;
    int WriteRecordsBlock() override;
    bool WritesCategoryChanges() const override { return true; }

private:
    int ReadRecords();
    // tolerated: the record fails alone and reading may go on with the next one.
    int ReadRecord(CDateRecord& record, int fields, int32_t& classKind, bool& tolerated);
    int ReadIntField(int32_t& value);
    int ReadStringField(int index, CPString& text, bool& tolerated);
    int ReadRepeatEvent(CDateRecord& record, int32_t& classKind, bool& tolerated, bool& failsAtEnd);
    int WriteRecord(const CDateRecord& record);
    int WriteRepeatEvent(const CDateRecord& record);

    CSerializeRepeatInfo m_repeatInfo;
    std::vector<uint32_t> m_skippedIds;
};
