/*
 * Keeps handheld categories, addresses and appointments in memory and translates their line ends,
 * packed dates and repeat-class names. Failures come back as codes, null, empty values or −1, so
 * callers must check results. Address setters compare before storing, with the category as the
 * exception, and record a change in the status word of the common base, whereas appointments carry
 * no such mark and are compared field by field. The repeat table must be given its size before
 * entries are added, and an entry's index then stays fixed until the table is emptied.
 */
#include "sync/HandheldKit.h"

#include <algorithm>
#include <tuple>
#include <new>

#include "platform/AsciiText.h"

// ---- CPCategory ---------------------------------------------------------------------------------

CPCategory::CPCategory(int index, uint32_t id, std::string_view name, std::string_view longName, uint32_t flags)
    : m_nIndex(index), m_dwID(id), m_dwFlags(flags)
{
    SetName(name);
    SetLongName(longName);
}

// The constructor comes through here too, so the limit holds for every name: one of 20 characters
// keeps its first 15.
void CPCategory::SetName(std::string_view name)
{
    m_strName = name.substr(0, kMaxName);
}

void CPCategory::SetLongName(std::string_view name)
{
    m_strLongName = name.substr(0, kMaxLongName);
}

// Touches this one bit only: flags 0x13 become 0x03 when it is switched off.
void CPCategory::SetChanged(bool on)
{
    if (on)
        m_dwFlags |= kChangedFlag;
    else
        m_dwFlags &= ~kChangedFlag;
}

// ---- CPCategoryMgr ------------------------------------------------------------------------------

CPCategoryMgr::CPCategoryMgr(const CPCategoryMgr& other)
{
    *this = other;
}

// The slots own their categories, so each one is duplicated and the two managers share nothing.
// Pointers taken earlier from the target's slots are invalid afterwards.
CPCategoryMgr& CPCategoryMgr::operator=(const CPCategoryMgr& other)
{
    if (this == &other) return *this;
    for (int i = 0; i < kMaxCategories; ++i)
        m_slots[i] = other.m_slots[i] ? std::make_unique<CPCategory>(*other.m_slots[i]) : nullptr;
    m_dwLastUniqueID = other.m_dwLastUniqueID;
    m_bChanged = other.m_bChanged;
    return *this;
}

// The order of the checks decides the code: a second AddUnfiled meets both a used ID and a taken
// slot, and answers kErrDuplicateID. A refused category leaves the slots and the changed flag as
// they were.
int CPCategoryMgr::Add(const CPCategory& category)
{
    if (GetCount() >= kMaxCategories) return kErrFull;
    for (const auto& slot : m_slots)
        if (slot && slot->GetID() == category.GetID()) return kErrDuplicateID;
    const int index = category.GetIndex();
    if (index < 0 || index >= kMaxCategories || m_slots[index]) return kErrBadIndex;
    m_slots[index] = std::make_unique<CPCategory>(category);
    m_bChanged = true;
    return 0;
}

int CPCategoryMgr::AddUnfiled()
{
    return Add(CPCategory(0, 0, "Unfiled"));
}

// Empties the slots only; the last unique ID and the changed flag keep their values. Pointers from
// GetByIndex and FindName become invalid.
void CPCategoryMgr::Clear()
{
    for (auto& slot : m_slots) slot.reset();
}

const CPCategory* CPCategoryMgr::GetByIndex(int index) const
{
    return index >= 0 && index < kMaxCategories ? m_slots[index].get() : nullptr;
}

CPCategory* CPCategoryMgr::GetByIndex(int index)
{
    return index >= 0 && index < kMaxCategories ? m_slots[index].get() : nullptr;
}

const CPCategory* CPCategoryMgr::FindName(std::string_view name) const
{
    // Add refuses equal IDs but not equal names, so several slots can match; the lowest index
    // wins.
    for (const auto& slot : m_slots)
        if (slot && EqualsNoCaseAscii(slot->GetName(), name)) return slot.get();
    return nullptr;
}

int CPCategoryMgr::GetCount() const
{
    // Counts occupied slots, which may have gaps between them, so the count is no upper bound for
    // an index.
    return int(std::count_if(m_slots.begin(), m_slots.end(), [](const auto& slot) { return slot != nullptr; }));
}

// ---- CPCustomRecord -----------------------------------------------------------------------------

size_t CopyAddingCarriageReturns(std::string_view source, std::string& dest, size_t count, size_t limit)
{
    // Clamping lets a caller pass a count larger than the source.
    count = std::min(count, source.size());
    // source must not be a view into dest, which is emptied before source is read.
    dest.clear();
    if (source.substr(0, count).find('\n') == std::string_view::npos) {
        dest.assign(source.substr(0, std::min(count, limit)));
        return dest.size();
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t need = source[i] == '\n' ? 2 : 1;
        // A CR and its LF go in together or not at all. For "a\nb" a limit of 3 gives "a\r\n",
        // while a limit of 2 gives just "a", as the pair would make 3.
        if (dest.size() + need > limit) break;
        if (source[i] == '\n') dest += '\r';
        dest += source[i];
    }
    return dest.size();
}

size_t CopyDroppingCarriageReturns(std::string& dest, std::string_view source, size_t count)
{
    count = std::min(count, source.size());
    dest.clear();
    // Without an LF in the part to be copied, CRs are data and stay: "a\rb" is kept whole and
    // answers 4, whereas "a\r\nb" becomes "a\nb" and also answers 4.
    if (source.substr(0, count).find('\n') == std::string_view::npos) {
        dest.assign(source.substr(0, count));
        return dest.size() + 1;
    }
    for (size_t i = 0; i < count; ++i)
        if (source[i] != '\r') dest += source[i];
    return dest.size() + 1;
}

size_t CPCustomRecord::AddCarriageReturnsLimited(std::string_view source, std::string& dest, size_t count,
                                                 size_t limit) const
{
    return CopyAddingCarriageReturns(source, dest, count, limit);
}

size_t CPCustomRecord::AddCarriageReturns(std::string_view source, std::string& dest, size_t count) const
{
    // SIZE_MAX as the limit means that the result is not cut.
    return CopyAddingCarriageReturns(source, dest, count, SIZE_MAX);
}

size_t CPCustomRecord::RemoveCarriageReturns(std::string& dest, std::string_view source, size_t count) const
{
    return CopyDroppingCarriageReturns(dest, source, count);
}

time_t CPCustomRecord::PackedDateToTime(uint16_t packed) const
{
    std::tm t{};
    // For 49263, the top seven bits are 96, giving tm_year 100 (2000); the month bits are 3,
    // giving tm_mon 2 (March); the day is 15.
    t.tm_year = (packed >> 9) + 4; // years since 1904, tm counts from 1900
    t.tm_mon = ((packed >> 5) & 0x0F) - 1;
    t.tm_mday = packed & 0x1F;
    // Lets mktime work out whether daylight saving applies on that day; a fixed 0 would shift
    // summer dates by an hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

uint16_t CPCustomRecord::TimeToPackedDate(time_t time) const
{
    std::tm t{};
    // 0 stands for a time that cannot be broken down or lies before 1904, the first year the
    // format can express.
    if (!localtime_r(&time, &t) || t.tm_year < 4) return 0;
    // The time of day is dropped. Seven year bits reach from 1904 to 2031, and the mask keeps a
    // later year from spilling over: 2032 wraps to 1904.
    return uint16_t(((t.tm_year - 4) & 0x7F) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

// ---- CAddressRecord -----------------------------------------------------------------------------

void CAddressRecord::Reset()
{
    // The fields below are written directly, because the setters would set the modified mark that
    // ResetBase has just cleared.
    ResetBase();
    for (CPString* text : {&m_strLastName, &m_strFirstName, &m_strTitle, &m_strCompany, &m_strAddress, &m_strCity,
                           &m_strState, &m_strZipCode, &m_strCountry, &m_strNote})
        text->clear();
    for (auto& phone : m_phones) phone.clear();
    for (auto& custom : m_customs) custom.clear();
    m_phoneLabels.fill(0);
    m_bPrivate = 0;
    m_nCategory = 0;
    m_dwDisplayPhone = 0;
}

void CAddressRecord::SetStatusBit(uint32_t bit, bool on)
{
    if (on)
        m_dwStatus |= bit;
    else
        m_dwStatus &= ~bit;
}

int CAddressRecord::SetText(CPString& field, std::string_view text)
{
    // Storing an equal text must not mark the record modified, hence the comparison first.
    if (field != text) {
        field = text;
        SetModified(true);
    }
    return 0;
}

int CAddressRecord::SetPhoneLabel(int index, int32_t label)
{
    if (index < 0 || index >= kPhones) return kKitBadIndex;
    // The stored label is compared as 16 bits, as the handheld keeps it.
    if (int32_t(uint16_t(m_phoneLabels[index])) != label) {
        // All 32 bits are stored though 16 are compared: once 65537 is stored, setting 1 changes
        // nothing, as the low 16 bits are already 1.
        m_phoneLabels[index] = label;
        SetModified(true);
    }
    return 0;
}

int32_t CAddressRecord::GetPhoneLabel(int index) const
{
    // The error code travels as an ordinary label value, so check the index beforehand if the two
    // must be told apart.
    if (index < 0 || index >= kPhones) return kKitBadIndex;
    return m_phoneLabels[index];
}

int CAddressRecord::SetPrivate(bool on)
{
    const uint32_t value = on ? 1 : 0;
    if (m_bPrivate != value) {
        m_bPrivate = value;
        SetModified(true);
    }
    return 0;
}

int CAddressRecord::SetCategory(int32_t index)
{
    m_nCategory = index;
    SetModified(true);
    return 0;
}

int CAddressRecord::SetDisplayPhone(uint32_t value)
{
    // A refused value leaves both the old choice and the modified mark untouched.
    if (value > 7) return kKitBadDisplayPhone;
    if (m_dwDisplayPhone != value) {
        m_dwDisplayPhone = value;
        SetModified(true);
    }
    return 0;
}

int CAddressRecord::SetPhone(int index, std::string_view text)
{
    if (index < 0 || index >= kPhones) return kKitBadIndex;
    return SetText(m_phones[index], text);
}

CPString CAddressRecord::GetPhone(int index) const
{
    // A bad index looks the same as an empty phone. The result is a copy, so later changes to the
    // record do not reach it.
    if (index < 0 || index >= kPhones) return {};
    return m_phones[index];
}

int CAddressRecord::SetCustom(int index, std::string_view text)
{
    if (index < 0 || index >= kCustoms) return kKitBadIndex;
    return SetText(m_customs[index], text);
}

CPString CAddressRecord::GetCustom(int index) const
{
    if (index < 0 || index >= kCustoms) return {};
    return m_customs[index];
}

// ---- CDateRecord --------------------------------------------------------------------------------

void CDateRecord::Reset()
{
    ResetBase();
    m_nStartTime = m_nEndTime = 0;
    m_strDescription.clear();
    m_nExtra1 = 0;
    m_strNote.clear();
    m_bUntimed = m_bAlarmOn = 0;
    m_nExtra2 = m_nExtra3 = m_nAlarmAdvance = m_nAlarmUnit = m_nExtra4 = 0;
    m_exceptions = {};
    m_nRepeatType = m_nRepeatInterval = m_nRepeatEnd = m_nRepeatExtra = m_nWeekday = 0;
    m_nWeekdayMask = 0;
    m_nWeekOfMonth = m_nMonthIndex = m_nDayOfMonth = 0;
}

int32_t CDateRecord::GetException(int index) const
{
    // The index is taken as 16 bits.
    const auto i = uint16_t(index);
    // −1 turns into 65535, which is past the end even of a full list, and gives 0; 65536 turns
    // into 0 and gives the first date.
    return i < m_exceptions.size() ? m_exceptions[i] : 0;
}

void CDateRecord::SetExceptions(std::vector<int32_t> dates)
{
    // Keeps the size within the 16 bits of GetExceptionCount, where 65536 dates would read as 0.
    if (dates.size() > 0xFFFF) dates.resize(0xFFFF);
    m_exceptions = std::move(dates);
}

// Position, alarm unit, fourth extra value and task word are left out, so records that differ only
// there count as equal. A new field takes part only once it is added to one of the two ties, which
// hold references and copy nothing.
bool CDateRecord::Differs(const CDateRecord& other) const
{
    const auto plain = [](const CDateRecord& r) {
        return std::tie(r.m_dwRecordID, r.m_dwStatus, r.m_nStartTime, r.m_nEndTime, r.m_strDescription, r.m_nExtra1,
                        r.m_strNote, r.m_bUntimed, r.m_nExtra2, r.m_nExtra3, r.m_bAlarmOn, r.m_nAlarmAdvance);
    };
    const auto repeat = [](const CDateRecord& r) {
        return std::tie(r.m_nRepeatType, r.m_nRepeatInterval, r.m_nRepeatEnd, r.m_nRepeatExtra, r.m_nWeekday,
                        r.m_nWeekdayMask, r.m_nWeekOfMonth, r.m_nMonthIndex, r.m_nDayOfMonth, r.m_exceptions);
    };
    return plain(*this) != plain(other) || repeat(*this) != repeat(other);
}

// ---- CRepeatClassInfo ---------------------------------------------------------------------------

namespace {

// In the order names are recognised.
constexpr struct {
    std::string_view name;
    // The numbers are those of CDateRecord::RepeatKind. "Day" classes go by weekday and "Date"
    // classes by date, so CDayOfYear is 6 (repeatYearlyByWeekday) and CDateOfYear 5.
    int32_t kind;
} kRepeatClasses[] = {
    {"CDayName", 1},     {"CWeekly", 2},     {"CDayOfMonth", 3},
    {"CDateOfMonth", 4}, {"CDayOfYear", 6}, {"CDateOfYear", 5},
};

} // namespace

// An unknown name is kept as given, with kEmptyKind, so FindName can still find the entry.
CRepeatClassInfo::CRepeatClassInfo(std::string_view name) : m_strName(name), m_nKind(KindOfName(name)) {}

std::string_view CRepeatClassInfo::NameOfKind(int32_t kind)
{
    for (const auto& entry : kRepeatClasses)
        if (entry.kind == kind) return entry.name;
    return {};
}

int32_t CRepeatClassInfo::KindOfName(std::string_view name)
{
    for (const auto& entry : kRepeatClasses)
        if (entry.name == name) return entry.kind;
    return kEmptyKind;
}

// ---- CSerializeRepeatInfo -----------------------------------------------------------------------

int CSerializeRepeatInfo::FindKind(int32_t kind) const
{
    // Also finds entries made by AddName, whose kind was derived from the name. The lowest index
    // wins.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] && m_entries[i]->GetKind() == kind) return int(i);
    return -1;
}

int32_t CSerializeRepeatInfo::KindAt(int index) const
{
    const CRepeatClassInfo* entry = EntryAt(index);
    // 0 means that no entry is there, while an entry made by AddEmpty answers kEmptyKind (7).
    return entry ? entry->GetKind() : 0;
}

int CSerializeRepeatInfo::FindName(std::string_view name) const
{
    // Entries made by AddKind or AddEmpty have no name, so looking for "CWeekly" misses one added
    // as kind 2.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i] && m_entries[i]->GetName() == name) return int(i);
    return -1;
}

int CSerializeRepeatInfo::AddEntry(std::unique_ptr<CRepeatClassInfo> entry)
{
    while (m_nextFree < m_entries.size() && m_entries[m_nextFree]) ++m_nextFree;
    // After Allocate(1) three additions answer 0, 1 and −1; without Allocate the first already
    // answers −1. A refused entry is destroyed on return.
    if (m_nextFree >= m_entries.size()) return -1;
    m_entries[m_nextFree] = std::move(entry);
    return int(m_nextFree++);
}

int CSerializeRepeatInfo::AddEmpty()
{
    // Uses up an index, unlike a null slot, so the next entry gets the one after it.
    return AddEntry(std::make_unique<CRepeatClassInfo>(CRepeatClassInfo::kEmptyKind));
}

int CSerializeRepeatInfo::AddKind(int32_t kind)
{
    return AddEntry(std::make_unique<CRepeatClassInfo>(kind));
}

int CSerializeRepeatInfo::AddName(std::string_view name)
{
    return AddEntry(std::make_unique<CRepeatClassInfo>(name));
}

void CSerializeRepeatInfo::Allocate(size_t n)
{
    // Old entries go first, so a refused or failed allocation leaves an empty table and not the
    // previous one.
    RemoveAll();
    // Dividing SIZE_MAX, instead of multiplying n, keeps the check itself from overflowing.
    if (n > SIZE_MAX / 2 / sizeof(m_entries[0])) return;
    try {
        m_entries.resize(2 * n);
    } catch (const std::bad_alloc&) {
        m_entries.clear();
        m_entries.shrink_to_fit();
    }
}

void CSerializeRepeatInfo::RemoveAll()
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    // Must go back to 0 with the slots, or the next table would start filling where the last one
    // stopped.
    m_nextFree = 0;
}

const CRepeatClassInfo* CSerializeRepeatInfo::EntryAt(int index) const
{
    if (index < 0 || size_t(index) >= m_entries.size()) return nullptr;
    // The table keeps ownership; the pointer is good until RemoveAll or Allocate.
    return m_entries[size_t(index)].get();
}
