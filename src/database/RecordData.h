#pragma once
// CRecordData: one record of a database. It carries the record's element attributes and its
// compact file header; the cell values live in the database's columns.

#include <cstdint>
#include <string>

#include "elements/ElemData.h"

class CDatabaseData;

class CRecordData : public CElementData
{
    KV_DECLARE_SERIAL(CRecordData)

public:
    CRecordData();
    explicit CRecordData(CDatabaseData* database);
    CRecordData(const CRecordData& source);
    ~CRecordData() override;

    CElementData* Clone() const override;
    CElementData* CreateSameType() const override { return new CRecordData; }
    CRecordData* AsRecord() override { return this; }
    std::string GetTypeName() const override { return "Record"; }
    int GetTypeCode() const override { return ET_RECORD; }
    int GetTypeGroup() const override { return EG_ITEM; }
    void GetCaption(std::string& out) const override;
    using CElementData::GetCaption;
    void SetCaption(const std::string& text) override;
    int FindReplace(CSearchQuery* search, std::string& replacement, uint32_t& flags) override;
    // Searches see a record through its database's cells (DatabaseSearch.cpp).
    int MatchSearch(CSearchQuery* search) override;
    // The record's cells, from the database's last column down, until one holds a due tickler.
    bool MarkDueTextTicklers(CCalDate date) override;
    bool MatchSize(CSearchQuery* search) override;
    bool MatchCaptionDate(CSearchQuery* search, CCalDate from, CCalDate to) override;
    // The element attributes and the cells of the columns of the same identity (DatabaseSync.cpp).
    int CompareForSync(CElementData* other) override;

    virtual void WriteRecordHeader(CArchive& ar);
    virtual void ReadRecordHeader(CArchive& ar);

    // The database this record belongs to, or null.
    CDatabaseData* GetDatabase() const;
    int GetCellIndex();
    // The record's cells in grid order, plain, quoted and joined by the delimiter, ended by CR LF.
    bool ExportDelimited(std::string& out, char delimiter);
    bool ExportAsText(std::string& out, uint32_t flags) override;
    int32_t GetRecordTag() const { return m_nRecordTag; }
    void SetRecordTag(int32_t tag) { m_nRecordTag = tag == 0 ? -1 : tag; }
    uint32_t GetHandheldValue1() const { return m_dwHandheld1; }
    uint32_t GetHandheldValue2() const { return m_dwHandheld2; }
    void SetHandheldValues(uint32_t first, uint32_t second) { m_dwHandheld1 = first; m_dwHandheld2 = second; }
    int32_t GetLinkNumber() const { return m_nLinkNumber; }
    void SetLinkNumber(int32_t number) { m_nLinkNumber = number; }
    const std::string& GetLinkText() const { return m_strLinkText; }
    void SetLinkText(const std::string& text) { m_strLinkText = text; }
    // Takes the sync record out of the record (the caller owns it), or null.
    CObject* ReleaseSyncItem()
    {
        CObject* item = m_pSyncItem;
        m_pSyncItem = nullptr;
        return item;
    }
    // The size of the record's header in the file (the cells are the columns').
    int32_t GetHeaderArchiveSize() const;

private:
    int32_t m_nRecordTag = -1;
    uint32_t m_dwHandheld1 = 0;
    uint32_t m_dwHandheld2 = 0;
    int32_t m_nLinkNumber = 0;
    std::string m_strLinkText;
};
