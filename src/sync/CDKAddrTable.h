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
    bool HasKindRecord() const override;
    bool IsSameAs(const CCDKRecord& other) const override;
    bool RefreshFromElement(CElementData* element) override;
    std::string CheckCompatibility() const override;
    // The item is a record of the handheld address-book database (CDKAddrConvert.cpp).
    int FromElementItem(CObject* item, CCDKTable* table) override;
    int ToElementItem(CObject* item, CCDKTable* table) override;

    // Null when the record wraps no address record.
    CAddressRecord* GetAddressRecord();
    const CAddressRecord* GetAddressRecord() const;
};

class CCDKAddrTable : public CCDKTable
{
    KV_DECLARE_SERIAL(CCDKAddrTable)
public:
    static constexpr int kFields = 30;

    CCDKAddrTable();

    void Serialize(CArchive& ar) override;
    int AddCustomRecord(std::unique_ptr<CPCustomRecord> record) override;
    std::unique_ptr<CCDKTable> Clone() const override;
    std::string GetKindName() const override { return "addr"; }
    // The handheld address-book database (CDKAddrConvert.cpp).
    int FillFromElement(CElementData* element, const CCDKTable* previous, bool skipCompatibility) override;
    int ApplyToElement(CElementData* element) override;
    CElementData* GetSyncElement(bool create) override;
    CElementData* CreateSyncElement() override;
    std::string CheckRecords(CElementData*) override { return {}; }
    std::string CheckElement(CElementData*) override { return {}; }

    // Appends a copy of the address record; 0.
    int AddAddressRecordCopy(const CAddressRecord& record);

protected:
    int ReadFileHeader(uint32_t tag) override;
    int ReadRecordsBlock() override;
    // The version is not used: the Address Book has one tag.
    uint32_t TagForWriting(uint32_t version) override;
    int WriteRecordsBlock() override;

private:
    static CAddrFieldRef FieldAt(CAddressRecord& record, int index);
    int ReadTableText();
    int ReadIntField(int index, int32_t& value);
    int ReadStringField(int index, CPString& text);
    int WriteRecord(const CAddressRecord& record);
    CDKFieldType IntegerFieldType(int index) const;
};
