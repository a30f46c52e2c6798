#pragma once
// The Address Book kind of the handheld tables: its desktop file (tag 0x41420100, 30 typed
// fields a record), its archive form and record equality.

#include "sync/CDKTable.h"

struct CAddrFieldRef;

class CCDKAddrRecord : public CCDKRecord
{
    KV_DECLARE_SERIAL(CCDKAddrRecord)
public:
    CCDKAddrRecord();
    explicit CCDKAddrRecord(std::unique_ptr<CAddressRecord> record);

    void Serialize(CArchive& ar) override;
    std::unique_ptr<CCDKRecord> Clone() const override;
    uint32_t GetRecordId() const override;
    void SetRecordId(uint32_t id) override;
    uint32_t GetStatus() const override;
    void SetStatus(uint32_t status) override;
    uint32_t GetPosition() const override;
    void SetPosition(uint32_t position) override;
    bool IsSameAs(const CCDKRecord& other) const override;
    bool RefreshFromElement(CElementData* element) override;
    std::string CheckCompatibility() const override;

    // Null when the record wraps no address record.
    CAddressRecord* GetAddressRecord();
    const CAddressRecord* GetAddressRecord() const;
};

class CCDKAddrTable : public CCDKTable
{
    KV_DECLARE_SERIAL(CCDKAddrTable)
public:
    static constexpr int kFields = 30;
    static constexpr size_t kTextSize = 512;

    CCDKAddrTable();

    void Serialize(CArchive& ar) override;
    int ReadFromFile(const std::string& path) override;
    // The version is not used: the Address Book has one.
    int WriteToFile(const std::string& path, uint32_t version = 0) override;
    int AddCustomRecord(std::unique_ptr<CPCustomRecord> record) override;
    std::unique_ptr<CCDKTable> Clone() const override;
    std::string GetKindName() const override { return "addr"; }
    std::string CheckRecords(CElementData*) override { return {}; }
    std::string CheckElement(CElementData*) override { return {}; }

    const std::string& GetTableText() const { return m_strText; }
    // At most 511 characters are kept.
    void SetTableText(std::string_view text);
    const CSchema& GetSchema() const { return m_schema; }
    // Appends a copy of the address record; 0.
    int AddAddressRecordCopy(const CAddressRecord& record);

private:
    static CAddrFieldRef FieldAt(CAddressRecord& record, int index);
    int ReadTableText();
    int ReadRecordsBlock();
    int ReadIntField(int index, int32_t& value);
    int ReadStringField(int index, CPString& text);
    int WriteRecordsBlock();
    int WriteRecord(const CAddressRecord& record);
    int32_t IntegerFieldType(int index) const;

    std::string m_strText;
    CSchema m_schema;
};
