#pragma once
// The handheld kit: its string and category classes, the record base with the handheld's record
// ID, status and position, the program's Address Book and Datebook records on that base, and the
// table of repeat-rule class names that a Datebook file refers to by index.

#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using CPString = std::string;

// Copies at most count characters of source into dest with a CR before each LF, stopping before
// limit characters would be passed; the characters written. The CR copy below drops each CR and
// answers the length plus one. Both apply only when the source holds an LF (copied unchanged
// otherwise).
size_t CopyAddingCarriageReturns(std::string_view source, std::string& dest, size_t count, size_t limit);
size_t CopyDroppingCarriageReturns(std::string& dest, std::string_view source, size_t count);

class CPCategory
{
public:
    static constexpr size_t kMaxName = 15;
    static constexpr size_t kMaxLongName = 255;
    static constexpr uint32_t kChangedFlag = 0x10;

    CPCategory() = default;
    // Names longer than their limits are cut.
    CPCategory(int index, uint32_t id, std::string_view name, std::string_view longName = {}, uint32_t flags = 0);

    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    uint32_t GetID() const { return m_dwID; }
    void SetID(uint32_t id) { m_dwID = id; }
    const CPString& GetName() const { return m_strName; }
    void SetName(std::string_view name);
    const CPString& GetLongName() const { return m_strLongName; }
    void SetLongName(std::string_view name);
    uint32_t GetFlags() const { return m_dwFlags; }
    void SetFlags(uint32_t flags) { m_dwFlags = flags; }
    bool IsChanged() const { return (m_dwFlags & kChangedFlag) != 0; }
    void SetChanged(bool on);

    bool operator==(const CPCategory&) const = default;

private:
    int m_nIndex = 0;
    uint32_t m_dwID = 0;
    CPString m_strName;
    CPString m_strLongName;
    uint32_t m_dwFlags = 0;
};

// Sixteen category slots by index; slot 0 holds "Unfiled" (ID 0) once a reader has added it.
class CPCategoryMgr
{
public:
    static constexpr int kMaxCategories = 16;
    static constexpr uint32_t kFirstUniqueID = 128;
    static constexpr int kErrFull = -2000;
    static constexpr int kErrBadIndex = -2001; // index outside 0-15 or its slot taken
    static constexpr int kErrDuplicateID = -2002;

    CPCategoryMgr() = default;
    CPCategoryMgr(const CPCategoryMgr& other);
    CPCategoryMgr& operator=(const CPCategoryMgr& other);

    // Adds a copy at the category's index and sets the changed flag; 0 or a kErr code.
    int Add(const CPCategory& category);
    // The "Unfiled" category with ID 0 at slot 0.
    int AddUnfiled();
    void Clear();
    const CPCategory* GetByIndex(int index) const;
    CPCategory* GetByIndex(int index);
    // Letter case not compared.
    const CPCategory* FindName(std::string_view name) const;
    int GetCount() const;

    uint32_t GetLastUniqueID() const { return m_dwLastUniqueID; }
    void SetLastUniqueID(uint32_t id) { m_dwLastUniqueID = id; }
    bool IsChanged() const { return m_bChanged; }
    void SetChanged(bool on) { m_bChanged = on; }

private:
    std::array<std::unique_ptr<CPCategory>, kMaxCategories> m_slots;
    uint32_t m_dwLastUniqueID = kFirstUniqueID;
    bool m_bChanged = false;
};

class CPCustomRecord
{
public:
    CPCustomRecord() = default;
    virtual ~CPCustomRecord() = default;
    virtual void Reset() = 0;

    // CopyAddingCarriageReturns and CopyDroppingCarriageReturns.
    virtual size_t AddCarriageReturnsLimited(std::string_view source, std::string& dest, size_t count, size_t limit) const;
    virtual size_t AddCarriageReturns(std::string_view source, std::string& dest, size_t count) const;
    virtual size_t RemoveCarriageReturns(std::string& dest, std::string_view source, size_t count) const;
    // The handheld's packed date (years since 1904 << 9 | month << 5 | day) and local midnight.
    virtual time_t PackedDateToTime(uint16_t packed) const;
    virtual uint16_t TimeToPackedDate(time_t time) const;
    // The repeat end that stands for no end.
    virtual int32_t GetNoEndTime() const { return kNoEndTime; }

    static constexpr int32_t kNoEndTime = 1956517199; // 0x749E154F

    uint32_t GetID() const { return m_dwRecordID; }
    void SetID(uint32_t id) { m_dwRecordID = id; }
    uint32_t GetStatus() const { return m_dwStatus; }
    void SetStatus(uint32_t status) { m_dwStatus = status; }
    uint32_t GetPosition() const { return m_dwPosition; }
    void SetPosition(uint32_t position) { m_dwPosition = position; }

protected:
    CPCustomRecord(const CPCustomRecord&) = default;
    CPCustomRecord& operator=(const CPCustomRecord&) = default;
    void ResetBase() { m_dwRecordID = m_dwStatus = m_dwPosition = 0; }

    uint32_t m_dwRecordID = 0;
    uint32_t m_dwStatus = 0;
    uint32_t m_dwPosition = 0;
};

enum : int {
    kKitBadIndex = 4357,    // phone or custom-field index out of range
    kKitBadDisplayPhone = 4358,
};

// The Address Book record. Setters answer 0 or a kKit code; a changed value sets the modified
// mark (status bit 0x02).
class CAddressRecord : public CPCustomRecord
{
public:
    static constexpr int kPhones = 5;
    static constexpr int kCustoms = 4;
    static constexpr uint32_t kModifiedBit = 0x02;
    static constexpr uint32_t kStatusBit04 = 0x04;
    static constexpr uint32_t kStatusBit80 = 0x80;

    CAddressRecord() { Reset(); }
    CAddressRecord(const CAddressRecord&) = default;
    CAddressRecord& operator=(const CAddressRecord&) = default;
    void Reset() override;

    int SetPhoneLabel(int index, int32_t label);
    // The label, or kKitBadIndex for a bad index.
    int32_t GetPhoneLabel(int index) const;
    bool IsPrivate() const { return m_bPrivate != 0; }
    int SetPrivate(bool on);
    // Marks modified also when the value is unchanged.
    int SetCategory(int32_t index);
    int32_t GetCategory() const { return m_nCategory; }
    int SetDisplayPhone(uint32_t value);
    uint32_t GetDisplayPhone() const { return m_dwDisplayPhone; }

    int SetLastName(std::string_view text) { return SetText(m_strLastName, text); }
    const CPString& GetLastName() const { return m_strLastName; }
    int SetFirstName(std::string_view text) { return SetText(m_strFirstName, text); }
    const CPString& GetFirstName() const { return m_strFirstName; }
    int SetTitle(std::string_view text) { return SetText(m_strTitle, text); }
    const CPString& GetTitle() const { return m_strTitle; }
    int SetCompany(std::string_view text) { return SetText(m_strCompany, text); }
    const CPString& GetCompany() const { return m_strCompany; }
    int SetPhone(int index, std::string_view text);
    // Empty for a bad index.
    CPString GetPhone(int index) const;
    int SetCustom(int index, std::string_view text);
    CPString GetCustom(int index) const;
    int SetAddress(std::string_view text) { return SetText(m_strAddress, text); }
    const CPString& GetAddress() const { return m_strAddress; }
    int SetCity(std::string_view text) { return SetText(m_strCity, text); }
    const CPString& GetCity() const { return m_strCity; }
    int SetState(std::string_view text) { return SetText(m_strState, text); }
    const CPString& GetState() const { return m_strState; }
    int SetZipCode(std::string_view text) { return SetText(m_strZipCode, text); }
    const CPString& GetZipCode() const { return m_strZipCode; }
    int SetCountry(std::string_view text) { return SetText(m_strCountry, text); }
    const CPString& GetCountry() const { return m_strCountry; }
    int SetNote(std::string_view text) { return SetText(m_strNote, text); }
    const CPString& GetNote() const { return m_strNote; }

    void SetStatusBit80(bool on) { SetStatusBit(kStatusBit80, on); }
    bool IsModified() const { return (m_dwStatus & kModifiedBit) != 0; }
    void SetModified(bool on) { SetStatusBit(kModifiedBit, on); }
    bool GetStatusBit80() const { return (m_dwStatus & kStatusBit80) != 0; }
    void SetStatusBit04(bool on) { SetStatusBit(kStatusBit04, on); }
    bool GetStatusBit04() const { return (m_dwStatus & kStatusBit04) != 0; }

private:
    // The codec stores fields as they come, without the setters' checks and marks.
    friend class CCDKAddrTable;
    friend class CCDKAddrRecord;

    int SetText(CPString& field, std::string_view text);
    void SetStatusBit(uint32_t bit, bool on);

    CPString m_strLastName, m_strFirstName, m_strTitle, m_strCompany;
    std::array<int32_t, kPhones> m_phoneLabels{};
    std::array<CPString, kPhones> m_phones;
    CPString m_strAddress, m_strCity, m_strState, m_strZipCode, m_strCountry, m_strNote;
    uint32_t m_bPrivate = 0;
    int32_t m_nCategory = 0;
    std::array<CPString, kCustoms> m_customs;
    uint32_t m_dwDisplayPhone = 0;
};

// The Datebook record. Setters store without marking anything.
class CDateRecord : public CPCustomRecord
{
public:
    enum RepeatKind : int32_t {
        repeatNone = 0,
        repeatDaily = 1,
        repeatWeekly = 2,
        repeatMonthlyByWeekday = 3,
        repeatMonthlyByDate = 4,
        repeatYearlyByDate = 5,
        repeatYearlyByWeekday = 6,
    };

    CDateRecord() { Reset(); }
    CDateRecord(const CDateRecord&) = default;
    CDateRecord& operator=(const CDateRecord&) = default;
    void Reset() override;

    int32_t GetRepeatType() const { return m_nRepeatType; }
    int32_t GetRepeatEnd() const { return m_nRepeatEnd; }
    int32_t GetRepeatInterval() const { return m_nRepeatInterval; }
    // Week of the month × 7 + weekday.
    int32_t GetDayOfMonthCode() const { return m_nWeekOfMonth * 7 + m_nWeekday; }
    uint8_t GetWeekdayMask() const { return m_nWeekdayMask; }
    int32_t GetRepeatExtra() const { return m_nRepeatExtra; }
    uint16_t GetExceptionCount() const { return uint16_t(m_exceptions.size()); }
    // 0 for an index beyond the exceptions.
    int32_t GetException(int index) const;
    bool HasNote() const { return !m_strNote.empty(); }
    void SetStartTime(int32_t time) { m_nStartTime = time; }
    void SetEndTime(int32_t time) { m_nEndTime = time; }
    void SetUntimed(bool on) { m_bUntimed = on ? 1 : 0; }
    void SetAlarmOn(bool on) { m_bAlarmOn = on ? 1 : 0; }
    void SetAlarmAdvance(int32_t advance) { m_nAlarmAdvance = advance; }
    void SetAlarmUnit(int32_t unit) { m_nAlarmUnit = unit; }
    // Any compared value differs: record ID, status, start, end, description, first extra value,
    // note, untimed, second and third extra values, alarm on and advance, the repeat fields and
    // the exceptions.
    bool Differs(const CDateRecord& other) const;

    int32_t GetStartTime() const { return m_nStartTime; }
    int32_t GetEndTime() const { return m_nEndTime; }
    const CPString& GetDescription() const { return m_strDescription; }
    void SetDescription(std::string_view text) { m_strDescription = text; }
    int32_t GetExtra1() const { return m_nExtra1; }
    void SetExtra1(int32_t value) { m_nExtra1 = value; }
    const CPString& GetNote() const { return m_strNote; }
    void SetNote(std::string_view text) { m_strNote = text; }
    bool IsUntimed() const { return m_bUntimed != 0; }
    uint32_t GetUntimedValue() const { return m_bUntimed; }
    void SetUntimedValue(uint32_t value) { m_bUntimed = value; }
    int32_t GetExtra2() const { return m_nExtra2; }
    void SetExtra2(int32_t value) { m_nExtra2 = value; }
    int32_t GetExtra3() const { return m_nExtra3; }
    void SetExtra3(int32_t value) { m_nExtra3 = value; }
    bool IsAlarmOn() const { return m_bAlarmOn != 0; }
    uint32_t GetAlarmOnValue() const { return m_bAlarmOn; }
    void SetAlarmOnValue(uint32_t value) { m_bAlarmOn = value; }
    int32_t GetAlarmAdvance() const { return m_nAlarmAdvance; }
    int32_t GetAlarmUnit() const { return m_nAlarmUnit; }
    int32_t GetExtra4() const { return m_nExtra4; }
    void SetExtra4(int32_t value) { m_nExtra4 = value; }
    const std::vector<int32_t>& GetExceptions() const { return m_exceptions; }
    // At most 65535 dates are kept.
    void SetExceptions(std::vector<int32_t> dates);
    void SetRepeatType(int32_t kind) { m_nRepeatType = kind; }
    void SetRepeatInterval(int32_t interval) { m_nRepeatInterval = interval; }
    void SetRepeatEnd(int32_t time) { m_nRepeatEnd = time; }
    void SetRepeatExtra(int32_t value) { m_nRepeatExtra = value; }
    int32_t GetWeekday() const { return m_nWeekday; }
    void SetWeekday(int32_t day) { m_nWeekday = day; }
    void SetWeekdayMask(uint8_t mask) { m_nWeekdayMask = mask; }
    int32_t GetWeekOfMonth() const { return m_nWeekOfMonth; }
    void SetWeekOfMonth(int32_t week) { m_nWeekOfMonth = week; }
    int32_t GetMonthIndex() const { return m_nMonthIndex; }
    void SetMonthIndex(int32_t month) { m_nMonthIndex = month; }
    int32_t GetDayOfMonth() const { return m_nDayOfMonth; }
    void SetDayOfMonth(int32_t day) { m_nDayOfMonth = day; }
    int32_t GetTaskWord() const { return m_nTaskWord; }
    void SetTaskWord(int32_t value) { m_nTaskWord = value; }

private:
    int32_t m_nStartTime = 0;
    int32_t m_nEndTime = 0;
    CPString m_strDescription;
    int32_t m_nExtra1 = 0;
    CPString m_strNote;
    uint32_t m_bUntimed = 0;
    int32_t m_nExtra2 = 0;
    int32_t m_nExtra3 = 0;
    uint32_t m_bAlarmOn = 0;
    int32_t m_nAlarmAdvance = 0;
    int32_t m_nAlarmUnit = 0;
    int32_t m_nExtra4 = 0;
    std::vector<int32_t> m_exceptions;
    int32_t m_nRepeatType = 0;
    int32_t m_nRepeatInterval = 0;
    int32_t m_nRepeatEnd = 0;
    int32_t m_nRepeatExtra = 0;
    int32_t m_nWeekday = 0;
    uint8_t m_nWeekdayMask = 0;
    int32_t m_nWeekOfMonth = 0;
    int32_t m_nMonthIndex = 0;
    int32_t m_nDayOfMonth = 0;
    int32_t m_nTaskWord = 0; // set by the constructor only, Reset keeps it
};

// One repeat-rule class: its name in the Datebook file and its kind.
class CRepeatClassInfo
{
public:
    static constexpr int32_t kEmptyKind = 7;

    explicit CRepeatClassInfo(int32_t kind) : m_nKind(kind) {}
    // The kind from the name (case matters); kEmptyKind for a name of no known class.
    explicit CRepeatClassInfo(std::string_view name);
    virtual ~CRepeatClassInfo() = default;
    virtual int32_t GetKind() const { return m_nKind; }
    virtual CPString GetName() const { return m_strName; }

    // The class name of a repeat kind 1 to 6; empty for others.
    static std::string_view NameOfKind(int32_t kind);
    static int32_t KindOfName(std::string_view name);

private:
    CPString m_strName;
    int32_t m_nKind = 0;
};

// The class index table of one Datebook read or write: 2 × n slots, empty slots null.
class CSerializeRepeatInfo
{
public:
    CSerializeRepeatInfo() = default;
    CSerializeRepeatInfo(const CSerializeRepeatInfo&) = delete;
    CSerializeRepeatInfo& operator=(const CSerializeRepeatInfo&) = delete;
    virtual ~CSerializeRepeatInfo() = default;

    // −1 when none or no array.
    virtual int FindKind(int32_t kind) const;
    // 0 for an empty slot, an index outside the table or no array.
    virtual int32_t KindAt(int index) const;
    virtual int FindName(std::string_view name) const;
    // The index of the new entry in the first empty slot; −1 when full or no array.
    virtual int AddEmpty();
    virtual int AddKind(int32_t kind);
    virtual int AddName(std::string_view name);
    // Room for 2 × n empty entries; capacity 0 when that much cannot be had.
    virtual void Allocate(size_t n);
    virtual void RemoveAll();
    // Null for an empty slot or an index outside the table.
    virtual const CRepeatClassInfo* EntryAt(int index) const;

    size_t GetCapacity() const { return m_entries.size(); }

private:
    int AddEntry(std::unique_ptr<CRepeatClassInfo> entry);

    std::vector<std::unique_ptr<CRepeatClassInfo>> m_entries;
    size_t m_nextFree = 0; // no empty slot below this one
};
