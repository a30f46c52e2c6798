/*
 * Puts a table, record and iterator interface over the codec classes that read and write the
 * desktop files. A table owns its codec and the codec owns the rows; record objects and iterators
 * merely point at those rows. A record is made for one table and reaches data only after an append
 * or a find has bound it to a row, and until then setters answer kNotBound and getters give empty
 * values. Opening a file replaces the codec, so records bound earlier must be bound again. The
 * address and datebook classes add the typed fields and check the row's kind when binding.
 */
#include "sync/PalmTableLib.h"

#include <algorithm>

#include "foundation/UtilText.h"
#include "sync/CDKAddrTable.h"
#include "sync/CDKDateTable.h"

namespace TableLib {

// ---- Categories ----------------------------------------------------------------------------------

void CCategoryMgr::Fill(const CPCategory& from, CCategory& to)
{
    to.m_id = from.GetID();
    to.m_index = from.GetIndex();
    to.m_name = from.GetName();
    to.m_nameDirty = from.IsChanged();
}

// Slots may have gaps. With slots 0 and 3 filled, the first find returns slot 0 and leaves m_next
// at 1, the next returns slot 3 and leaves it at 4, and the one after that finds nothing.
int CCategoryMgr::FindFrom(int slot, CCategory& category)
{
    for (; slot < CPCategoryMgr::kMaxCategories; ++slot)
        if (const CPCategory* found = m_kit.GetByIndex(slot)) {
            Fill(*found, category);
            m_next = slot + 1;
            return kOk;
        }
    // Parked at the end, so that further FindNext calls keep answering kNotFound until FindFirst
    // starts again.
    m_next = CPCategoryMgr::kMaxCategories;
    return kNotFound;
}

int CCategoryMgr::FindFirst(CCategory& category)
{
    return FindFrom(0, category);
}

int CCategoryMgr::FindNext(CCategory& category)
{
    return FindFrom(m_next, category);
}

// Neither this nor FindIndex moves m_next, so both can be used in the middle of a walk.
int CCategoryMgr::FindName(std::string_view name, CCategory& category) const
{
    const CPCategory* found = m_kit.FindName(name);
    if (!found)
        return kNotFound;
    Fill(*found, category);
    return kOk;
}

int CCategoryMgr::FindIndex(int index, CCategory& category) const
{
    const CPCategory* found = m_kit.GetByIndex(index);
    if (!found)
        return kNotFound;
    Fill(*found, category);
    return kOk;
}

int CCategoryMgr::Add(const CCategory& category)
{
    CPCategory kit(category.GetIndex(), category.GetID(), category.GetName());
    // Set explicitly so that the entry carries the caller's flag, whatever the constructor leaves
    // there.
    kit.SetChanged(category.GetNameDirty());
    return m_kit.Add(kit);
}

int CCategoryMgr::DeleteAllCategories(bool markChanged)
{
    // The list is emptied first and the changed mark set afterwards, so the mark describes the
    // emptied list. Without markChanged the mark is left as Clear leaves it.
    m_kit.Clear();
    if (markChanged)
        m_kit.SetChanged(true);
    m_next = 0;
    return kOk;
}

// ---- Tables --------------------------------------------------------------------------------------

CBaseTable::CBaseTable(std::unique_ptr<CCDKTable> codec) : m_codec(std::move(codec))
{
    EnsureCategories();
}

CBaseTable::~CBaseTable() = default;

// Guarantees a category manager after construction and after every open: a codec that brought none
// gets one with just the unfiled entry, marked unchanged because nobody edited it. The wrapper
// refers to the codec's manager, so it is made anew whenever the codec changes.
void CBaseTable::EnsureCategories()
{
    if (!m_codec->GetCategoryMgr()) {
        auto manager = std::make_unique<CPCategoryMgr>();
        manager->AddUnfiled();
        manager->SetChanged(false);
        m_codec->SetCategoryMgr(std::move(manager));
    }
    m_categories = std::make_unique<CCategoryMgr>(*m_codec->GetCategoryMgr());
}

int CBaseTable::OpenFrom(const std::string& path)
{
    // The wrapper goes first, since it refers to a manager that dies with the old codec.
    m_categories.reset();
    auto codec = NewCodec();
    const int result = codec->ReadFromFile(path);
    // A failed read leaves an empty table, not the previous content and not a half-read file. The
    // caller still gets the codec's error code.
    m_codec = result == kOk ? std::move(codec) : NewCodec();
    EnsureCategories();
    return result;
}

int CBaseTable::SaveTo(const std::string& path)
{
    return WriteCodec(path);
}

int CBaseTable::PurgeAllRecords()
{
    m_codec->RemoveAllRecords();
    return kOk;
}

CCategoryMgr* CBaseTable::GetCategoryManager()
{
    return m_categories.get();
}

int CBaseTable::AppendBlankRecord(CBaseRecord& record)
{
    // A record made for another table is refused; otherwise it would point into this table while
    // claiming the other.
    if (record.m_table != this)
        return kNotBound;
    std::unique_ptr<CCDKRecord> row = NewBlankRow();
    // The address is taken before ownership moves into the codec; the row itself does not move.
    CCDKRecord* appended = row.get();
    if (const int result = m_codec->AppendRecord(std::move(row)))
        return result;
    return record.Bind(appended);
}

// ---- Iterator ------------------------------------------------------------------------------------

int CBaseIterator::BindRow(int row, CBaseRecord& record)
{
    // FindFirst and FindNext both come through here. Rows are fetched by number at each step, so a
    // row appended during a walk is reached as well.
    if (record.m_table != &m_table)
        return kNotBound;
    CCDKRecord* found = m_table.Codec().GetRecord(row);
    if (!found)
        return kNotFound;
    // Advanced before binding, so a row the record does not accept is passed over by the next
    // FindNext.
    m_next = row + 1;
    return record.Bind(found);
}

int CBaseIterator::FindFirst(CBaseRecord& record)
{
    return BindRow(0, record);
}

int CBaseIterator::FindNext(CBaseRecord& record)
{
    return BindRow(m_next, record);
}

// Takes a snapshot of IDs and row pointers. Rows appended or renumbered afterwards are not
// reflected until it is called again, and removing rows makes it unusable.
int CBaseIterator::SortByRecordId()
{
    const CCDKTable& codec = m_table.Codec();
    m_byId.clear();
    m_byId.reserve(size_t(codec.GetRecordCount()));
    for (int i = 0; i < codec.GetRecordCount(); ++i)
        m_byId.emplace_back(codec.GetRecord(i)->GetRecordId(), codec.GetRecord(i));
    // A stable sort keeps equal IDs in table order. Rows with IDs 9, 4, 9 become row 1, row 0, row
    // 2, and looking up 9 gives row 0, the same answer as the unsorted scan.
    std::stable_sort(m_byId.begin(), m_byId.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_sorted = true;
    return kOk;
}

// Leaves m_next alone, so lookups by ID can be mixed with a walk by row.
int CBaseIterator::FindByRecordId(uint32_t id, CBaseRecord& record)
{
    if (record.m_table != &m_table)
        return kNotBound;
    if (m_sorted) {
        const auto at = std::lower_bound(m_byId.begin(), m_byId.end(), id,
                                         [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
        if (at == m_byId.end() || at->first != id)
            return kNotFound;
        return record.Bind(at->second);
    }
    // Without an index the rows are scanned from the start, which also sees those appended since.
    const CCDKTable& codec = m_table.Codec();
    for (int i = 0; i < codec.GetRecordCount(); ++i)
        if (codec.GetRecord(i)->GetRecordId() == id)
            return record.Bind(codec.GetRecord(i));
    return kNotFound;
}

// ---- Records -------------------------------------------------------------------------------------

int CBaseRecord::Bind(CCDKRecord* row)
{
    // A refused row also drops the old binding, so a failed find cannot leave the record writing
    // to the previous row. The kind test made here is what the static casts in both Kit methods
    // rely on.
    if (!row || !Accepts(*row)) {
        m_row = nullptr;
        return kNotBound;
    }
    m_row = row;
    return kOk;
}

// Zero also stands for an unbound record; a caller that must tell the two apart has to look at the
// result of the find.
uint32_t CBaseRecord::GetRecordId() const
{
    return m_row ? m_row->GetRecordId() : 0;
}

int CBaseRecord::SetRecordId(uint32_t id)
{
    if (!m_row)
        return kNotBound;
    m_row->SetRecordId(id);
    return kOk;
}

uint32_t CBaseRecord::GetStatus() const
{
    return m_row ? m_row->GetStatus() : 0;
}

int CBaseRecord::SetStatus(uint32_t status)
{
    if (!m_row)
        return kNotBound;
    m_row->SetStatus(status);
    return kOk;
}

int CBaseRecord::SetPlacementPos(int32_t position)
{
    if (!m_row)
        return kNotBound;
    // Stored unsigned and turned back by GetPlacementPos, so a negative position survives: -1 is
    // kept as 0xFFFFFFFF and read as -1.
    m_row->SetPosition(uint32_t(position));
    return kOk;
}

int32_t CBaseRecord::GetPlacementPos() const
{
    return m_row ? int32_t(m_row->GetPosition()) : 0;
}

bool CBaseRecord::operator==(const CBaseRecord& other) const
{
    // An unbound record equals nothing, not even another unbound one.
    return m_row && other.m_row && m_row->IsSameAs(*other.m_row);
}

int CBaseRecord::CopyFrom(const CBaseRecord& other)
{
    // Both rows have to be bound and of this record's kind; an address cannot be copied into a
    // datebook row.
    if (!m_row || !other.m_row || !Accepts(*other.m_row))
        return kNotBound;
    // The row stays where it is in its table and takes a copy of the other row's record.
    const CPCustomRecord* kit = other.m_row->GetCustomRecord();
    // The copy is complete before the row's own record is replaced, so copying a record onto
    // itself works. The leading :: picks the kit's classes, since this namespace has a
    // CAddressRecord of its own.
    std::unique_ptr<CPCustomRecord> copy;
    if (const auto* address = dynamic_cast<const ::CAddressRecord*>(kit))
        copy = std::make_unique<::CAddressRecord>(*address);
    else if (const auto* date = dynamic_cast<const ::CDateRecord*>(kit))
        copy = std::make_unique<::CDateRecord>(*date);
    else
        return kNotBound;
    m_row->SetCustomRecord(std::move(copy));
    // The class kind is kept in the row and not in the kit record, so it is carried over
    // separately. The static cast holds because Accepts has already checked the other row.
    if (auto* to = dynamic_cast<CCDKDateRecord*>(m_row))
        to->SetClassKind(static_cast<const CCDKDateRecord*>(other.m_row)->GetClassKind());
    return kOk;
}

// ---- Address Book --------------------------------------------------------------------------------

CAddressTable::CAddressTable() : CBaseTable(std::make_unique<CCDKAddrTable>()) {}

// OpenFrom calls this for a fresh codec. The constructor passes its first codec to the base
// itself, because a virtual call from the base constructor would not reach this override.
std::unique_ptr<CCDKTable> CAddressTable::NewCodec() const
{
    return std::make_unique<CCDKAddrTable>();
}

std::unique_ptr<CCDKRecord> CAddressTable::NewBlankRow() const
{
    return std::make_unique<CCDKAddrRecord>();
}

int CAddressTable::WriteCodec(const std::string& path)
{
    return Codec().WriteToFile(path, 0);
}

bool CAddressRecord::Accepts(const CCDKRecord& row) const
{
    // Both the row class and the kit record inside are tested, so a row without a record is
    // refused at binding.
    const auto* address = dynamic_cast<const CCDKAddrRecord*>(&row);
    return address && address->GetAddressRecord();
}

::CAddressRecord* CAddressRecord::Kit() const
{
    return Row() ? static_cast<CCDKAddrRecord*>(Row())->GetAddressRecord() : nullptr;
}

// The kit's setters mark the record modified; here the status is the caller's alone.
template <class Set>
int CAddressRecord::KeepingStatus(Set set)
{
    ::CAddressRecord* kit = Kit();
    if (!kit)
        return kNotBound;
    // Saved before and restored after the setter, also when the setter fails. Filling a record
    // therefore leaves its status for MarkChanges or another caller to decide.
    const uint32_t status = kit->GetStatus();
    const int result = set(*kit);
    kit->SetStatus(status);
    return result;
}

int CAddressRecord::SetText(int (::CAddressRecord::*setter)(std::string_view), std::string_view text)
{
    // The setter arrives as a member pointer, so the text fields share a single path through the
    // bound test and the status handling.
    return KeepingStatus([&](::CAddressRecord& kit) { return (kit.*setter)(text); });
}

namespace {

// Phone and custom numbers count from 1 here and from 0 in the kit, hence the "number - 1" in the
// calls below: number 1 is kit index 0.
bool PhoneNumberOk(int number)
{
    return number >= 1 && number <= ::CAddressRecord::kPhones;
}

bool CustomNumberOk(int number)
{
    return number >= 1 && number <= ::CAddressRecord::kCustoms;
}

} // namespace

// The name is the kit's last name field. As with the other text getters, an unbound record reads
// like one whose field is empty.
std::string CAddressRecord::GetName() const { return Kit() ? Kit()->GetLastName() : std::string(); }
int CAddressRecord::SetName(std::string_view text) { return SetText(&::CAddressRecord::SetLastName, text); }
std::string CAddressRecord::GetFirst() const { return Kit() ? Kit()->GetFirstName() : std::string(); }
int CAddressRecord::SetFirst(std::string_view text) { return SetText(&::CAddressRecord::SetFirstName, text); }
std::string CAddressRecord::GetTitle() const { return Kit() ? Kit()->GetTitle() : std::string(); }
int CAddressRecord::SetTitle(std::string_view text) { return SetText(&::CAddressRecord::SetTitle, text); }
std::string CAddressRecord::GetCompany() const { return Kit() ? Kit()->GetCompany() : std::string(); }
int CAddressRecord::SetCompany(std::string_view text) { return SetText(&::CAddressRecord::SetCompany, text); }
std::string CAddressRecord::GetAddress() const { return Kit() ? Kit()->GetAddress() : std::string(); }
int CAddressRecord::SetAddress(std::string_view text) { return SetText(&::CAddressRecord::SetAddress, text); }
std::string CAddressRecord::GetCity() const { return Kit() ? Kit()->GetCity() : std::string(); }
int CAddressRecord::SetCity(std::string_view text) { return SetText(&::CAddressRecord::SetCity, text); }
std::string CAddressRecord::GetState() const { return Kit() ? Kit()->GetState() : std::string(); }
int CAddressRecord::SetState(std::string_view text) { return SetText(&::CAddressRecord::SetState, text); }
std::string CAddressRecord::GetZipCode() const { return Kit() ? Kit()->GetZipCode() : std::string(); }
int CAddressRecord::SetZipCode(std::string_view text) { return SetText(&::CAddressRecord::SetZipCode, text); }
std::string CAddressRecord::GetCountry() const { return Kit() ? Kit()->GetCountry() : std::string(); }
int CAddressRecord::SetCountry(std::string_view text) { return SetText(&::CAddressRecord::SetCountry, text); }
// A note exists when its text is not empty; setting an empty note removes it.
bool CAddressRecord::IsNote() const { return Kit() && !Kit()->GetNote().empty(); }
std::string CAddressRecord::GetNote() const { return Kit() ? Kit()->GetNote() : std::string(); }
int CAddressRecord::SetNote(std::string_view text) { return SetText(&::CAddressRecord::SetNote, text); }

int32_t CAddressRecord::GetPhoneLabelID(int number) const
{
    // Answers -1 both for an unbound record and for a number out of range.
    return Kit() && PhoneNumberOk(number) ? Kit()->GetPhoneLabel(number - 1) : -1;
}

int CAddressRecord::SetPhoneLabelID(int number, int32_t label)
{
    // An unbound record is reported before a bad number, so kBadNumber always means that the
    // record itself was usable.
    if (!PhoneNumberOk(number))
        return Kit() ? kBadNumber : kNotBound;
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetPhoneLabel(number - 1, label); });
}

std::string CAddressRecord::GetPhone(int number) const
{
    return Kit() && PhoneNumberOk(number) ? Kit()->GetPhone(number - 1) : std::string();
}

int CAddressRecord::SetPhone(int number, std::string_view text)
{
    if (!PhoneNumberOk(number))
        return Kit() ? kBadNumber : kNotBound;
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetPhone(number - 1, text); });
}

std::string CAddressRecord::GetCustom(int number) const
{
    return Kit() && CustomNumberOk(number) ? Kit()->GetCustom(number - 1) : std::string();
}

int CAddressRecord::SetCustom(int number, std::string_view text)
{
    if (!CustomNumberOk(number))
        return Kit() ? kBadNumber : kNotBound;
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetCustom(number - 1, text); });
}

bool CAddressRecord::IsPrivate() const
{
    return Kit() && Kit()->IsPrivate();
}

int CAddressRecord::SetPrivate(bool on)
{
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetPrivate(on); });
}

uint32_t CAddressRecord::GetDisplayPhone() const
{
    return Kit() ? Kit()->GetDisplayPhone() : 0;
}

int CAddressRecord::SetDisplayPhone(uint32_t value)
{
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetDisplayPhone(value); });
}

int32_t CAddressRecord::GetCategoryId() const
{
    // The kit's category value is passed on as it stands, without a look at the table's category
    // manager. Zero is also the answer of an unbound record.
    return Kit() ? Kit()->GetCategory() : 0;
}

int CAddressRecord::SetCategoryId(int32_t index)
{
    return KeepingStatus([&](::CAddressRecord& kit) { return kit.SetCategory(index); });
}

// ---- Datebook ------------------------------------------------------------------------------------

CDateBkTable::CDateBkTable() : CBaseTable(std::make_unique<CCDKDateTable>()) {}

std::unique_ptr<CCDKTable> CDateBkTable::NewCodec() const
{
    return std::make_unique<CCDKDateTable>();
}

std::unique_ptr<CCDKRecord> CDateBkTable::NewBlankRow() const
{
    return std::make_unique<CCDKDateRecord>();
}

int CDateBkTable::WriteCodec(const std::string& path)
{
    // The tag is taken from the codec in use, so after OpenFrom it is the one held by the codec
    // that read the file. The address table passes 0 instead.
    return Codec().WriteToFile(path, Codec().GetFileTag());
}

bool CDateBkRecord::Accepts(const CCDKRecord& row) const
{
    // The same double test as for addresses: the row class and the presence of its kit record.
    const auto* date = dynamic_cast<const CCDKDateRecord*>(&row);
    return date && date->GetDateRecord();
}

::CDateRecord* CDateBkRecord::Kit() const
{
    return Row() ? static_cast<CCDKDateRecord*>(Row())->GetDateRecord() : nullptr;
}

int32_t CDateBkRecord::GetStartTime() const { return Kit() ? Kit()->GetStartTime() : 0; }
int32_t CDateBkRecord::GetEndTime() const { return Kit() ? Kit()->GetEndTime() : 0; }
bool CDateBkRecord::IsUnTimed() const { return Kit() && Kit()->IsUntimed(); }
std::string CDateBkRecord::GetDescription() const { return Kit() ? Kit()->GetDescription() : std::string(); }
std::string CDateBkRecord::GetNote() const { return Kit() ? Kit()->GetNote() : std::string(); }
bool CDateBkRecord::IsAlarmSet() const { return Kit() && Kit()->IsAlarmOn(); }
int32_t CDateBkRecord::GetAlarmAdvTime() const { return Kit() ? Kit()->GetAlarmAdvance() : 0; }
int32_t CDateBkRecord::GetAlarmAdvUnit() const { return Kit() ? Kit()->GetAlarmUnit() : 0; }

// The returns leave the method that uses the macro, so nothing may follow it there. The argument
// is pasted behind "Kit()->" and must be a single call; whatever that call returns is dropped, and
// values are not checked at this level.
#define KV_SET_DATE_FIELD(call) \
    do {                        \
        if (!Kit())             \
            return kNotBound;   \
        Kit()->call;            \
        return kOk;             \
    } while (false)

int CDateBkRecord::SetStartTime(int32_t time) { KV_SET_DATE_FIELD(SetStartTime(time)); }
int CDateBkRecord::SetEndTime(int32_t time) { KV_SET_DATE_FIELD(SetEndTime(time)); }
int CDateBkRecord::SetUnTimedFlag(bool on) { KV_SET_DATE_FIELD(SetUntimed(on)); }
int CDateBkRecord::SetDescription(std::string_view text) { KV_SET_DATE_FIELD(SetDescription(text)); }
int CDateBkRecord::SetNote(std::string_view text) { KV_SET_DATE_FIELD(SetNote(text)); }
int CDateBkRecord::SetAlarmFlag(bool on) { KV_SET_DATE_FIELD(SetAlarmOn(on)); }
int CDateBkRecord::SetAlarmAdvTime(int32_t advance) { KV_SET_DATE_FIELD(SetAlarmAdvance(advance)); }
int CDateBkRecord::SetAlarmAdvUnit(int32_t unit) { KV_SET_DATE_FIELD(SetAlarmUnit(unit)); }

#undef KV_SET_DATE_FIELD

bool CDateBkRecord::IsRepeatingEvt() const
{
    return Kit() && Kit()->GetRepeatType() != ::CDateRecord::repeatNone;
}

std::unique_ptr<CRepeateDayInfo> CDateBkRecord::GetRepeateInfo() const
{
    const ::CDateRecord* kit = Kit();
    // Null covers an unbound record as well as an event that does not repeat. Otherwise the caller
    // owns a new object holding copied values, and changing it does not change the event.
    if (!kit || kit->GetRepeatType() == ::CDateRecord::repeatNone)
        return nullptr;
    const int32_t interval = kit->GetRepeatInterval();
    const int32_t end = kit->GetRepeatEnd();
    switch (kit->GetRepeatType()) {
    case ::CDateRecord::repeatDaily:
        return std::make_unique<CDayName>(kit->GetWeekday(), interval, end);
    case ::CDateRecord::repeatWeekly:
        return std::make_unique<CWeekly>(kit->GetWeekdayMask(), interval, end);
    case ::CDateRecord::repeatMonthlyByWeekday:
        return std::make_unique<CDayOfMonth>(kit->GetWeekOfMonth(), kit->GetWeekday(), interval, end);
    case ::CDateRecord::repeatMonthlyByDate:
        return std::make_unique<CDateOfMonth>(kit->GetDayOfMonth(), interval, end);
    case ::CDateRecord::repeatYearlyByDate:
        return std::make_unique<CDateOfYear>(kit->GetMonthIndex(), kit->GetDayOfMonth(), interval, end);
    default: {
        // A kind this layer has no class for keeps its number.
        struct COther : CRepeateDayInfo {
            COther(int brand, int32_t interval, int32_t end) : CRepeateDayInfo(brand, interval, end) {}
        };
        // The raw type number goes in as the brand, so a caller can still recognise the kind,
        // although only the interval and the end date come with it.
        return std::make_unique<COther>(kit->GetRepeatType(), interval, end);
    }
    }
}

int CDateBkRecord::SetRule(const CRepeateDayInfo& rule, int32_t type)
{
    ::CDateRecord* kit = Kit();
    if (!kit)
        return kNotBound;
    // Writes the part common to the repeat kinds. The public setters call this first and add their
    // own fields only when it succeeds, which also proves that Kit() is not null for them. The
    // extra value is cleared so that none is left from an earlier rule.
    kit->SetRepeatType(type);
    kit->SetRepeatInterval(rule.GetInterval());
    kit->SetRepeatEnd(rule.GetEndDate());
    kit->SetRepeatExtra(0);
    return kOk;
}

int CDateBkRecord::SetRepDaily(const CDayName& rule)
{
    if (const int result = SetRule(rule, ::CDateRecord::repeatDaily))
        return result;
    Kit()->SetWeekday(rule.GetWeekDay());
    return kOk;
}

int CDateBkRecord::SetRepWeekly(const CWeekly& rule)
{
    if (const int result = SetRule(rule, ::CDateRecord::repeatWeekly))
        return result;
    Kit()->SetWeekdayMask(rule.GetWeekDays());
    return kOk;
}

int CDateBkRecord::SetRepMonthlyByDay(const CDayOfMonth& rule)
{
    if (const int result = SetRule(rule, ::CDateRecord::repeatMonthlyByWeekday))
        return result;
    // Week and weekday together name the day, and GetRepeateInfo hands them back in this order.
    Kit()->SetWeekOfMonth(rule.GetWeekNum());
    Kit()->SetWeekday(rule.GetWeekDay());
    return kOk;
}

int CDateBkRecord::SetRepMonthlyByDate(const CDateOfMonth& rule)
{
    if (const int result = SetRule(rule, ::CDateRecord::repeatMonthlyByDate))
        return result;
    Kit()->SetDayOfMonth(rule.GetDayNumber());
    return kOk;
}

int CDateBkRecord::SetRepYearlyByDate(const CDateOfYear& rule)
{
    if (const int result = SetRule(rule, ::CDateRecord::repeatYearlyByDate))
        return result;
    // The month is passed on as an index, unconverted, and GetRepeateInfo reads it back the same
    // way.
    Kit()->SetMonthIndex(rule.GetMonthIndex());
    Kit()->SetDayOfMonth(rule.GetDayNumber());
    return kOk;
}

int CDateBkRecord::GetNumExceptions() const
{
    return Kit() ? int(Kit()->GetExceptionCount()) : 0;
}

int CDateBkRecord::FindFirstException(int32_t& time)
{
    // The position is kept in the record object and binding does not reset it, so a walk over
    // another row's exceptions has to start here and not with FindNextException.
    m_nextException = 0;
    return FindNextException(time);
}

int CDateBkRecord::FindNextException(int32_t& time)
{
    const ::CDateRecord* kit = Kit();
    if (!kit)
        return kNotBound;
    const std::vector<int32_t>& dates = kit->GetExceptions();
    // At the end the position stays put, so repeated calls keep answering kNotFound and leave time
    // unchanged.
    if (m_nextException < 0 || size_t(m_nextException) >= dates.size())
        return kNotFound;
    time = dates[size_t(m_nextException++)];
    return kOk;
}

int CDateBkRecord::AddException(int32_t time)
{
    ::CDateRecord* kit = Kit();
    if (!kit)
        return kNotBound;
    // The list is copied, extended and set as a whole, so each call costs time in proportion to
    // its length. The new date goes to the end, without sorting and without a test for duplicates.
    std::vector<int32_t> dates = kit->GetExceptions();
    // The list holds at most 65535 dates: with 65534 one more is taken, with 65535 the call
    // answers kFull and changes nothing.
    if (dates.size() >= 0xFFFF)
        return kFull;
    dates.push_back(time);
    kit->SetExceptions(std::move(dates));
    return kOk;
}

} // namespace TableLib
