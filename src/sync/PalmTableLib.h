#pragma once
// The handheld table library the gates work with: tables, iterators, records bound to a table
// row, categories, and the Address Book and Datebook records with their repeat rules. A thin
// layer over the desktop-file codec (CCDKAddrTable, CCDKDateTable); its classes live in their own
// namespace, apart from the kit records of the same names.
//
// Operations answer 0 for success and a non-zero code otherwise, as the gates expect.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sync/CDKTable.h"

class CCDKAddrRecord;
class CCDKDateRecord;

namespace TableLib {

enum : int {
    kOk = 0,
    kNotFound = 4,     // no further record, category or exception
    kNotBound = 5,     // a record object bound to no row, or to another kind of table
    kBadNumber = 6,    // a phone or custom number outside 1 to 5 (or 4)
    kFull = 7,         // no room for another exception date
};

// The record status marks that the gates write.
enum : uint32_t {
    kStatusAdded = kCdkAdded,
    kStatusChanged = kCdkChanged,
    kStatusDeleted = kCdkDeleted,
    kStatusArchived = kCdkFourthMark,
};

class CCategory
{
public:
    CCategory() = default;

    uint32_t GetID() const { return m_id; }
    void SetID(uint32_t id) { m_id = id; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name) { m_name = name; }
    bool GetNameDirty() const { return m_nameDirty; }
    void SetNameDirty(bool dirty) { m_nameDirty = dirty; }

private:
    friend class CCategoryMgr;
    uint32_t m_id = 0;
    int m_index = 0;
    std::string m_name;
    bool m_nameDirty = false;
};

// The categories of one table, over the table's kit manager.
class CCategoryMgr
{
public:
    explicit CCategoryMgr(CPCategoryMgr& kit) : m_kit(kit) {}

    // In index order; kNotFound past the last one.
    int FindFirst(CCategory& category);
    int FindNext(CCategory& category);
    // Letter case not compared; kNotFound when none has the name.
    int FindName(std::string_view name, CCategory& category) const;
    int FindIndex(int index, CCategory& category) const;
    // 0 or the kit's code (full, index taken, ID used).
    int Add(const CCategory& category);
    // markChanged: the manager is marked changed afterwards.
    int DeleteAllCategories(bool markChanged);
    int GetCount() const { return m_kit.GetCount(); }

private:
    static void Fill(const CPCategory& from, CCategory& to);
    int FindFrom(int slot, CCategory& category);

    CPCategoryMgr& m_kit;
    int m_next = 0;
};

class CBaseRecord;

class CBaseTable
{
public:
    CBaseTable(const CBaseTable&) = delete;
    CBaseTable& operator=(const CBaseTable&) = delete;
    virtual ~CBaseTable();

    // Reads the desktop file into the table. A file that cannot be read whole leaves the table
    // empty and answers the codec's code.
    int OpenFrom(const std::string& path);
    int SaveTo(const std::string& path);
    int PurgeAllRecords();
    int GetRecordCount() const { return m_codec->GetRecordCount(); }
    // Null when the table has no categories.
    CCategoryMgr* GetCategoryManager();
    // Appends a blank record of the table's kind and binds the record object to it.
    int AppendBlankRecord(CBaseRecord& record);

    CCDKTable& Codec() { return *m_codec; }
    const CCDKTable& Codec() const { return *m_codec; }

protected:
    explicit CBaseTable(std::unique_ptr<CCDKTable> codec);
    virtual std::unique_ptr<CCDKTable> NewCodec() const = 0;
    virtual std::unique_ptr<CCDKRecord> NewBlankRow() const = 0;
    virtual int WriteCodec(const std::string& path) = 0;

private:
    // A table without a category manager gets one holding "Unfiled".
    void EnsureCategories();

    std::unique_ptr<CCDKTable> m_codec;
    std::unique_ptr<CCategoryMgr> m_categories;
};

// Walks a table's records in table order, or finds one by record ID.
class CBaseIterator
{
public:
    explicit CBaseIterator(CBaseTable& table) : m_table(table) {}

    // Binds the record object to the first (next) row; kNotFound past the last one.
    int FindFirst(CBaseRecord& record);
    int FindNext(CBaseRecord& record);
    // Indexes the rows by record ID for FindByRecordId; rows appended later are not indexed.
    int SortByRecordId();
    // The first row of the ID (the lowest row among equal IDs once sorted); kNotFound for none.
    int FindByRecordId(uint32_t id, CBaseRecord& record);

private:
    int BindRow(int row, CBaseRecord& record);

    CBaseTable& m_table;
    int m_next = 0;
    std::vector<std::pair<uint32_t, CCDKRecord*>> m_byId;
    bool m_sorted = false;
};

// A record object: a view of one row of its table; changes go to the row.
class CBaseRecord
{
public:
    CBaseRecord(const CBaseRecord&) = delete;
    CBaseRecord& operator=(const CBaseRecord&) = delete;
    virtual ~CBaseRecord() = default;

    bool IsBound() const { return m_row != nullptr; }
    uint32_t GetRecordId() const;
    int SetRecordId(uint32_t id);
    uint32_t GetStatus() const;
    int SetStatus(uint32_t status);
    int SetPlacementPos(int32_t position);
    int32_t GetPlacementPos() const;
    virtual int32_t GetCategoryId() const { return 0; }
    virtual int SetCategoryId(int32_t) { return m_row ? kOk : kNotBound; }
    bool IsArchived() const { return (GetStatus() & kStatusArchived) != 0; }
    bool IsDeleted() const { return (GetStatus() & kStatusDeleted) != 0; }
    // The contents (everything but status and position) are equal.
    bool operator==(const CBaseRecord& other) const;
    // Copies the other row's whole record into this one's; kNotBound when either is unbound or
    // the kinds differ.
    int CopyFrom(const CBaseRecord& other);

protected:
    explicit CBaseRecord(CBaseTable& table) : m_table(&table) {}
    // Whether the row is of the record's kind.
    virtual bool Accepts(const CCDKRecord& row) const = 0;

    CCDKRecord* Row() const { return m_row; }

private:
    friend class CBaseTable;
    friend class CBaseIterator;
    int Bind(CCDKRecord* row);

    CBaseTable* m_table;
    CCDKRecord* m_row = nullptr;
};

// ---- Address Book ---------------------------------------------------------------------------------

class CAddressTable : public CBaseTable
{
public:
    CAddressTable();

protected:
    std::unique_ptr<CCDKTable> NewCodec() const override;
    std::unique_ptr<CCDKRecord> NewBlankRow() const override;
    int WriteCodec(const std::string& path) override;
};

// Phone and custom numbers are 1-based.
class CAddressRecord : public CBaseRecord
{
public:
    static constexpr int kPhones = ::CAddressRecord::kPhones;
    static constexpr int kCustoms = ::CAddressRecord::kCustoms;

    explicit CAddressRecord(CBaseTable& table) : CBaseRecord(table) {}

    std::string GetName() const;
    int SetName(std::string_view text);
    std::string GetFirst() const;
    int SetFirst(std::string_view text);
    std::string GetTitle() const;
    int SetTitle(std::string_view text);
    std::string GetCompany() const;
    int SetCompany(std::string_view text);
    // The label of phone n; -1 for a bad number.
    int32_t GetPhoneLabelID(int number) const;
    int SetPhoneLabelID(int number, int32_t label);
    std::string GetPhone(int number) const;
    int SetPhone(int number, std::string_view text);
    std::string GetAddress() const;
    int SetAddress(std::string_view text);
    std::string GetCity() const;
    int SetCity(std::string_view text);
    std::string GetState() const;
    int SetState(std::string_view text);
    std::string GetZipCode() const;
    int SetZipCode(std::string_view text);
    std::string GetCountry() const;
    int SetCountry(std::string_view text);
    bool IsNote() const;
    std::string GetNote() const;
    int SetNote(std::string_view text);
    bool IsPrivate() const;
    int SetPrivate(bool on);
    std::string GetCustom(int number) const;
    int SetCustom(int number, std::string_view text);
    uint32_t GetDisplayPhone() const;
    int SetDisplayPhone(uint32_t value);
    int32_t GetCategoryId() const override;
    int SetCategoryId(int32_t index) override;

protected:
    bool Accepts(const CCDKRecord& row) const override;

private:
    ::CAddressRecord* Kit() const;
    template <class Set>
    int KeepingStatus(Set set);
    int SetText(int (::CAddressRecord::*setter)(std::string_view), std::string_view text);
};

// ---- Datebook ---------------------------------------------------------------------------------------

// A repeat rule; the end time 1956517199 means no end.
class CRepeateDayInfo
{
public:
    virtual ~CRepeateDayInfo() = default;

    int32_t GetInterval() const { return m_interval; }
    int32_t GetEndDate() const { return m_end; }
    // 1 daily, 2 weekly, 3 monthly on a weekday, 4 monthly on a date, 5 yearly on a date; other
    // kinds of the file (6) keep their own number.
    virtual int GetMyBrand() const { return m_brand; }

protected:
    CRepeateDayInfo(int brand, int32_t interval, int32_t end) : m_brand(brand), m_interval(interval), m_end(end) {}

private:
    friend class CDateBkRecord;
    int m_brand;
    int32_t m_interval;
    int32_t m_end;
};

class CDayName : public CRepeateDayInfo
{
public:
    CDayName(int weekday, int32_t interval, int32_t end) : CRepeateDayInfo(1, interval, end), m_weekday(weekday) {}
    int GetWeekDay() const { return m_weekday; }

private:
    int m_weekday;
};

class CWeekly : public CRepeateDayInfo
{
public:
    // days: bit 0 Sunday to bit 6 Saturday.
    CWeekly(uint8_t days, int32_t interval, int32_t end) : CRepeateDayInfo(2, interval, end), m_days(days) {}
    uint8_t GetWeekDays() const { return m_days; }

private:
    uint8_t m_days;
};

class CDayOfMonth : public CRepeateDayInfo
{
public:
    // week: 0 to 3, 4 the last week of the month; weekday 0 Sunday to 6 Saturday.
    CDayOfMonth(int week, int weekday, int32_t interval, int32_t end)
        : CRepeateDayInfo(3, interval, end), m_week(week), m_weekday(weekday)
    {
    }
    int GetWeekNum() const { return m_week; }
    int GetWeekDay() const { return m_weekday; }

private:
    int m_week;
    int m_weekday;
};

class CDateOfMonth : public CRepeateDayInfo
{
public:
    CDateOfMonth(int day, int32_t interval, int32_t end) : CRepeateDayInfo(4, interval, end), m_day(day) {}
    int GetDayNumber() const { return m_day; }

private:
    int m_day;
};

class CDateOfYear : public CRepeateDayInfo
{
public:
    // month: 0 January to 11 December.
    CDateOfYear(int month, int day, int32_t interval, int32_t end)
        : CRepeateDayInfo(5, interval, end), m_month(month), m_day(day)
    {
    }
    int GetMonthIndex() const { return m_month; }
    int GetDayNumber() const { return m_day; }

private:
    int m_month;
    int m_day;
};

class CDateBkTable : public CBaseTable
{
public:
    CDateBkTable();

protected:
    std::unique_ptr<CCDKTable> NewCodec() const override;
    std::unique_ptr<CCDKRecord> NewBlankRow() const override;
    // In the file version the table was read with (a new table: the plain one).
    int WriteCodec(const std::string& path) override;
};

// Times are seconds since 1970; alarm units 0 minutes, 1 hours, 2 days.
class CDateBkRecord : public CBaseRecord
{
public:
    explicit CDateBkRecord(CBaseTable& table) : CBaseRecord(table) {}

    int32_t GetStartTime() const;
    int SetStartTime(int32_t time);
    int32_t GetEndTime() const;
    int SetEndTime(int32_t time);
    bool IsUnTimed() const;
    int SetUnTimedFlag(bool on);
    std::string GetDescription() const;
    int SetDescription(std::string_view text);
    std::string GetNote() const;
    int SetNote(std::string_view text);
    bool IsAlarmSet() const;
    int SetAlarmFlag(bool on);
    int32_t GetAlarmAdvTime() const;
    int SetAlarmAdvTime(int32_t advance);
    int32_t GetAlarmAdvUnit() const;
    int SetAlarmAdvUnit(int32_t unit);

    bool IsRepeatingEvt() const;
    // The record's rule; null when it does not repeat.
    std::unique_ptr<CRepeateDayInfo> GetRepeateInfo() const;
    int SetRepDaily(const CDayName& rule);
    int SetRepWeekly(const CWeekly& rule);
    int SetRepMonthlyByDay(const CDayOfMonth& rule);
    int SetRepMonthlyByDate(const CDateOfMonth& rule);
    int SetRepYearlyByDate(const CDateOfYear& rule);

    int GetNumExceptions() const;
    // The exception dates (local midnights) in stored order; kNotFound past the last one.
    int FindFirstException(int32_t& time);
    int FindNextException(int32_t& time);
    int AddException(int32_t time);

protected:
    bool Accepts(const CCDKRecord& row) const override;

private:
    ::CDateRecord* Kit() const;
    int SetRule(const CRepeateDayInfo& rule, int32_t type);

    int m_nextException = 0;
};

} // namespace TableLib
