#include "sync/CDKDateTable.h"

#include <algorithm>
#include <tuple>

#include "foundation/AppUtil.h"

KV_IMPLEMENT_SERIAL(CCDKDateRecord, CCDKRecord, 0)
KV_IMPLEMENT_SERIAL(CCDKDateTable, CCDKTable, 0)

namespace {

// The type code of each field of a record in a new table's schema, as the fields are written.
constexpr int16_t kFieldTypes[CCDKDateTable::kFields] = {1, 1, 1, 3, 1, 5, 1, 5, 6, 6, 1, 6, 1, 1, 8};
constexpr int kDescriptionField = 5;
constexpr int kNoteField = 7;
constexpr int kRepeatField = 14;
constexpr int kToleratedFailures = 2;

// Class tags of the repeat event: none, a new class, a class index (the framework's numbering:
// 0x8000 + index, or 0x7FFF and a 32-bit 0x80000000 + index for indexes from 0x7FFF on).
constexpr uint16_t kNoClassTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigClassTag = 0x7FFF;
constexpr uint32_t kBigClassFlag = 0x80000000u;

bool IsRepeatKind(int32_t kind)
{
    return kind >= CDateRecord::repeatDaily && kind <= CDateRecord::repeatYearlyByWeekday;
}

} // namespace

// ---- CCDKDateRecord -----------------------------------------------------------------------------

CCDKDateRecord::CCDKDateRecord() : CCDKRecord(std::make_unique<CDateRecord>()) {}

CCDKDateRecord::CCDKDateRecord(std::unique_ptr<CDateRecord> record) : CCDKRecord(std::move(record)) {}

CDateRecord* CCDKDateRecord::GetDateRecord()
{
    return dynamic_cast<CDateRecord*>(m_pRecord.get());
}

const CDateRecord* CCDKDateRecord::GetDateRecord() const
{
    return dynamic_cast<const CDateRecord*>(m_pRecord.get());
}

std::unique_ptr<CCDKRecord> CCDKDateRecord::Clone() const
{
    const CDateRecord* record = GetDateRecord();
    auto copy = std::make_unique<CCDKDateRecord>(record ? std::make_unique<CDateRecord>(*record) : nullptr);
    copy->m_nClassKind = m_nClassKind;
    return copy;
}

bool CCDKDateRecord::HasKindRecord() const
{
    return GetDateRecord() != nullptr;
}

int32_t CCDKDateRecord::GetSequenceNumber() const
{
    const CDateRecord* record = GetDateRecord();
    ASSERT(record);
    return record ? record->GetTaskWord() : 0;
}

void CCDKDateRecord::SetSequenceNumber(int32_t number)
{
    CDateRecord* record = GetDateRecord();
    ASSERT(record);
    if (record) record->SetTaskWord(number);
}

bool CCDKDateRecord::IsSameAs(const CCDKRecord& other) const
{
    const auto* that = dynamic_cast<const CCDKDateRecord*>(&other);
    if (!that) return false;
    const CDateRecord* a = GetDateRecord();
    const CDateRecord* b = that->GetDateRecord();
    if (!a && !b) return true;
    if (!a || !b) return false;
    const auto plain = [](const CDateRecord& r) {
        return std::make_tuple(r.GetID(), r.GetStartTime(), r.GetEndTime(), std::cref(r.GetDescription()),
                               std::cref(r.GetNote()), r.GetUntimedValue(), r.GetExtra3(), r.GetAlarmOnValue());
    };
    if (plain(*a) != plain(*b)) return false;
    if (a->IsAlarmOn() &&
        (a->GetAlarmAdvance() != b->GetAlarmAdvance() || a->GetAlarmUnit() != b->GetAlarmUnit()))
        return false;
    if (a->GetRepeatType() != b->GetRepeatType()) return false;
    if (a->GetRepeatType() != CDateRecord::repeatNone) {
        if (a->GetRepeatInterval() != b->GetRepeatInterval() || a->GetRepeatEnd() != b->GetRepeatEnd()) return false;
        bool same = true;
        switch (a->GetRepeatType()) {
        case CDateRecord::repeatDaily:
            same = a->GetRepeatExtra() == b->GetRepeatExtra() && a->GetWeekday() == b->GetWeekday();
            break;
        case CDateRecord::repeatWeekly: same = a->GetWeekdayMask() == b->GetWeekdayMask(); break;
        case CDateRecord::repeatMonthlyByWeekday:
            same = a->GetWeekday() == b->GetWeekday() && a->GetWeekOfMonth() == b->GetWeekOfMonth();
            break;
        case CDateRecord::repeatMonthlyByDate: same = a->GetDayOfMonth() == b->GetDayOfMonth(); break;
        case CDateRecord::repeatYearlyByDate:
            same = a->GetMonthIndex() == b->GetMonthIndex() && a->GetDayOfMonth() == b->GetDayOfMonth();
            break;
        default: ASSERT_FAILED(); break; // yearly by weekday: the exceptions decide
        }
        if (!same) return false;
    }
    return a->GetExceptions() == b->GetExceptions();
}

void CCDKDateRecord::Serialize(CArchive& ar)
{
    CCDKRecord::Serialize(ar);
    CDateRecord& r = EnsureKindRecord<CDateRecord>();
    if (ar.IsStoring()) {
        ar << DWORD(0) << DWORD(r.GetID()) << DWORD(r.GetStatus()) << DWORD(r.GetPosition())
           << DWORD(r.GetStartTime()) << DWORD(r.GetEndTime());
        ar.WriteString(r.GetDescription());
        ar << DWORD(r.GetExtra1());
        ar.WriteString(r.GetNote());
        ar << DWORD(r.GetUntimedValue()) << DWORD(r.GetExtra2()) << DWORD(r.GetExtra3()) << DWORD(r.GetAlarmOnValue())
           << DWORD(r.GetAlarmAdvance()) << DWORD(r.GetAlarmUnit()) << DWORD(m_nClassKind);
        ar << WORD(r.GetExceptionCount());
        for (const int32_t date : r.GetExceptions()) ar << DWORD(date);
        ar << DWORD(r.GetRepeatType()) << DWORD(r.GetRepeatInterval()) << DWORD(r.GetRepeatEnd())
           << DWORD(r.GetRepeatExtra()) << DWORD(r.GetWeekday()) << BYTE(r.GetWeekdayMask())
           << DWORD(r.GetWeekOfMonth()) << DWORD(r.GetMonthIndex()) << DWORD(r.GetDayOfMonth());
        return;
    }
    r.Reset();
    DWORD reserved = 0;
    uint32_t id = 0, status = 0, position = 0, untimed = 0, alarmOn = 0;
    int32_t start = 0, end = 0, extra1 = 0, extra2 = 0, extra3 = 0, advance = 0, unit = 0;
    ar >> reserved >> id >> status >> position >> start >> end;
    r.SetID(id);
    r.SetStatus(status);
    r.SetPosition(position);
    r.SetStartTime(start);
    r.SetEndTime(end);
    r.SetDescription(ar.ReadString());
    ar >> extra1;
    r.SetExtra1(extra1);
    r.SetNote(ar.ReadString());
    ar >> untimed >> extra2 >> extra3 >> alarmOn >> advance >> unit >> m_nClassKind;
    r.SetUntimedValue(untimed);
    r.SetExtra2(extra2);
    r.SetExtra3(extra3);
    r.SetAlarmOnValue(alarmOn);
    r.SetAlarmAdvance(advance);
    r.SetAlarmUnit(unit);
    WORD count = 0;
    ar >> count;
    ar.EnsureAvailable(ULONGLONG(count) * 4);
    std::vector<int32_t> dates(count);
    for (int32_t& date : dates) ar >> date;
    r.SetExceptions(std::move(dates));
    int32_t kind = 0, interval = 0, repeatEnd = 0, extra = 0, weekday = 0, week = 0, month = 0, day = 0;
    BYTE mask = 0;
    ar >> kind >> interval >> repeatEnd >> extra >> weekday >> mask >> week >> month >> day;
    r.SetRepeatType(kind);
    r.SetRepeatInterval(interval);
    r.SetRepeatEnd(repeatEnd);
    r.SetRepeatExtra(extra);
    r.SetWeekday(weekday);
    r.SetWeekdayMask(mask);
    r.SetWeekOfMonth(week);
    r.SetMonthIndex(month);
    r.SetDayOfMonth(day);
}

// ---- CCDKDateTable ------------------------------------------------------------------------------

CCDKDateTable::CCDKDateTable() : CCDKTable(kDateFileTag, 54, kFieldTypes) {}

uint32_t CCDKDateTable::GetSkippedId(int index) const
{
    return index >= 0 && size_t(index) < m_skippedIds.size() ? m_skippedIds[size_t(index)] : 0;
}

int CCDKDateTable::AddCustomRecord(std::unique_ptr<CPCustomRecord> record)
{
    return AddKindRecord<CDateRecord, CCDKDateRecord>(std::move(record));
}

int CCDKDateTable::AddDateRecordCopy(const CDateRecord& record)
{
    return AddCustomRecord(std::make_unique<CDateRecord>(record));
}

std::unique_ptr<CCDKTable> CCDKDateTable::Clone() const
{
    return CloneAs<CCDKDateTable>();
}

int CCDKDateTable::ReadFileHeader(uint32_t tag)
{
    m_dwFileTag = tag;
    if (m_dwFileTag > kDateFileTagSequence) return kCdkWrongFileTag;
    char buffer[kTextSize];
    size_t capacity = kPathSize;
    if (const int error = ReadStringBuffer(buffer, capacity)) return error;
    capacity = kTextSize;
    if (const int error = ReadStringBuffer(buffer, capacity)) return error;
    m_strText = buffer;
    return 0;
}

int CCDKDateTable::ReadIntField(int32_t& value)
{
    int32_t type = 0;
    if (const int error = ReadLong(type)) return error;
    return ReadLong(value);
}

int CCDKDateTable::ReadStringField(int index, CPString& text, bool& tolerated)
{
    int32_t type = 0, filler = 0;
    if (const int error = ReadLong(type)) return error;
    if (type != kCdkFieldString || size_t(index) >= m_schema.fieldTypes.size() ||
        m_schema.fieldTypes[size_t(index)] != kCdkFieldString) {
        tolerated = true;
        return kCdkBadFormat;
    }
    if (const int error = ReadLong(filler)) return error;
    return ReadStringInto(text);
}

int CCDKDateTable::ReadRecordsBlock()
{
    const int result = ReadRecords();
    m_repeatInfo.RemoveAll();
    return result;
}

int CCDKDateTable::ReadRecords()
{
    m_skippedIds.clear();
    const bool withSequence = m_dwFileTag >= kDateFileTagSequence;
    size_t count = 0;
    int fieldsRead = 0;
    if (const int error = ReadRecordCount(count, fieldsRead, withSequence ? 4 : 0)) return error;
    m_repeatInfo.Allocate(count);
    if (count > 0 && m_repeatInfo.GetCapacity() == 0) return kCdkOutOfMemory;

    // A failing record is left out and reading goes on; the third ends the read. Either way the
    // read answers the failure, so that a table read in part is never taken as the file.
    int firstError = 0;
    int failures = 0;
    CDateRecord record;
    for (size_t n = 0; n < count; ++n) {
        record.Reset();
        int32_t classKind = 0;
        bool tolerated = false;
        int error = ReadRecord(record, fieldsRead, classKind, tolerated);
        if (!error && withSequence) {
            int32_t sequence = 0;
            error = ReadLong(sequence);
            record.SetTaskWord(sequence);
        }
        if (error) {
            if (!tolerated || ++failures > kToleratedFailures) return error;
            if (!firstError) firstError = error;
            continue;
        }
        if (record.GetStartTime() == -1 || record.GetEndTime() == -1) {
            m_skippedIds.push_back(record.GetID());
            continue;
        }
        auto copy = std::make_unique<CCDKDateRecord>(std::make_unique<CDateRecord>(record));
        copy->SetClassKind(classKind);
        m_records.push_back(std::move(copy));
    }
    m_skippedIds.shrink_to_fit();
    return firstError;
}

int CCDKDateTable::ReadRecord(CDateRecord& record, int fields, int32_t& classKind, bool& tolerated)
{
    bool failsAtEnd = false;
    for (int i = 0; i < fields; ++i) {
        if (i == kDescriptionField || i == kNoteField) {
            CPString text;
            if (const int error = ReadStringField(i, text, tolerated)) return error;
            if (i == kDescriptionField)
                record.SetDescription(text);
            else
                record.SetNote(text);
            continue;
        }
        if (i == kRepeatField) {
            if (const int error = ReadRepeatEvent(record, classKind, tolerated, failsAtEnd)) return error;
            continue;
        }
        int32_t value = 0;
        if (const int error = ReadIntField(value)) return error;
        switch (i) {
        case 0: record.SetID(uint32_t(value)); break;
        case 1: record.SetStatus(uint32_t(value)); break;
        case 2: record.SetPosition(uint32_t(value)); break;
        case 3: record.SetStartTime(value); break;
        case 4: record.SetEndTime(value); break;
        case 6: record.SetExtra1(value); break;
        case 8: record.SetUntimedValue(uint32_t(value)); break;
        case 9: record.SetExtra2(value); break;
        case 10: record.SetExtra3(value); break;
        case 11: record.SetAlarmOnValue(uint32_t(value)); break;
        case 12: record.SetAlarmAdvance(value); break;
        case 13: record.SetAlarmUnit(value); break;
        default: break;
        }
    }
    if (failsAtEnd) {
        tolerated = true;
        return kCdkBadFormat;
    }
    return 0;
}

int CCDKDateTable::ReadRepeatEvent(CDateRecord& record, int32_t& classKind, bool& tolerated, bool& failsAtEnd)
{
    int32_t type = 0;
    if (const int error = ReadLong(type)) return error;
    if (type != kCdkFieldRepeat) {
        tolerated = true;
        return kCdkBadFormat;
    }
    int16_t count = 0;
    if (const int error = ReadShort(count)) return error;
    if (uint64_t(uint16_t(count)) * 4 > BytesLeft()) return kCdkShortRead;
    std::vector<int32_t> dates(static_cast<uint16_t>(count));
    for (int32_t& date : dates)
        if (const int error = ReadLong(date)) return error;
    record.SetExceptions(std::move(dates));

    int16_t rawTag = 0;
    if (const int error = ReadShort(rawTag)) return error;
    const uint16_t tag = uint16_t(rawTag);
    if (tag == kNoClassTag) {
        classKind = 0;
        return 0;
    }
    if (tag == kNewClassTag) {
        int16_t schema = 0, length = 0;
        if (const int error = ReadShort(schema)) return error;
        if (schema != 1) {
            tolerated = true;
            return kCdkBadFormat;
        }
        if (const int error = ReadShort(length)) return error;
        if (uint16_t(length) > BytesLeft()) return kCdkShortRead;
        std::string name(uint16_t(length), '\0');
        if (const int error = ReadBytes(name.data(), name.size())) return error;
        if (const int held = m_repeatInfo.FindName(name); held >= 0) {
            // A class brought in twice: the record fails once its bytes are read.
            classKind = m_repeatInfo.KindAt(held);
            failsAtEnd = true;
        } else {
            m_repeatInfo.AddEmpty();
            m_repeatInfo.AddName(name);
            classKind = CRepeatClassInfo::KindOfName(name);
        }
    } else {
        uint32_t index = tag & 0x7FFFu;
        if (tag == kBigClassTag) {
            int32_t big = 0;
            if (const int error = ReadLong(big)) return error;
            index = uint32_t(big) & ~kBigClassFlag;
        }
        if (index >= m_repeatInfo.GetCapacity()) return kCdkBadFormat;
        const CRepeatClassInfo* entry = m_repeatInfo.EntryAt(int(index));
        classKind = entry ? entry->GetKind() : CRepeatClassInfo::kEmptyKind;
        m_repeatInfo.AddEmpty();
    }

    int32_t kind = 0, interval = 0, end = 0, extra = 0;
    for (int32_t* value : {&kind, &interval, &end, &extra})
        if (const int error = ReadLong(*value)) return error;
    ASSERT(!IsRepeatKind(classKind) || kind == classKind);
    record.SetRepeatType(kind);
    record.SetRepeatInterval(interval);
    record.SetRepeatEnd(end);
    record.SetRepeatExtra(extra);
    int32_t first = 0, second = 0;
    uint8_t mask = 0;
    int error = 0;
    switch (kind) {
    case CDateRecord::repeatDaily:
        error = ReadLong(first);
        record.SetWeekday(first);
        break;
    case CDateRecord::repeatWeekly:
        error = ReadLong(first);
        if (!error) error = ReadByte(mask);
        record.SetWeekday(first);
        record.SetWeekdayMask(mask);
        break;
    case CDateRecord::repeatMonthlyByWeekday:
        error = ReadLong(first);
        if (!error) error = ReadLong(second);
        record.SetWeekday(first);
        record.SetWeekOfMonth(second);
        break;
    case CDateRecord::repeatMonthlyByDate:
        error = ReadLong(first);
        record.SetDayOfMonth(first);
        break;
    case CDateRecord::repeatYearlyByDate:
        error = ReadLong(first);
        if (!error) error = ReadLong(second);
        record.SetDayOfMonth(first);
        record.SetMonthIndex(second);
        break;
    default: break;
    }
    return error;
}

uint32_t CCDKDateTable::TagForWriting(uint32_t version)
{
    // Only the two Datebook tags are written: a request below them (request 19 with version 0)
    // would make a file that no reader takes. The table takes the tag, so that the records are
    // written for it.
    m_dwFileTag = std::clamp(version, kDateFileTag, kDateFileTagSequence);
    return m_dwFileTag;
}

int CCDKDateTable::WriteRecordsBlock()
{
    size_t count = 0;
    if (const int error = WriteRecordTotal(count)) return error;
    m_repeatInfo.Allocate(count);
    int result = 0;
    for (const auto& record : m_records) {
        const auto& date = static_cast<const CCDKDateRecord&>(*record);
        if (date.GetDateRecord() && (result = WriteRecord(*date.GetDateRecord())) != 0) break;
    }
    m_repeatInfo.RemoveAll();
    return result;
}

int CCDKDateTable::WriteRecord(const CDateRecord& r)
{
    const int fields = std::min<int>(m_schema.fieldsPerRecord, kFields);
    for (int i = 0; i < fields; ++i) {
        int error = 0;
        switch (i) {
        case 0: error = WriteNumberField(kCdkFieldInt, int32_t(r.GetID())); break;
        case 1: error = WriteNumberField(kCdkFieldInt, int32_t(r.GetStatus())); break;
        case 2: error = WriteNumberField(kCdkFieldInt, int32_t(r.GetPosition())); break;
        case 3: error = WriteNumberField(kCdkFieldDate, r.GetStartTime()); break;
        case 4: error = WriteNumberField(kCdkFieldInt, r.GetEndTime()); break;
        case 5: error = WriteStringField(r.GetDescription(), 0); break;
        case 6: error = WriteNumberField(kCdkFieldInt, r.GetExtra1()); break;
        case 7: error = WriteStringField(r.GetNote(), 0); break;
        case 8: error = WriteNumberField(kCdkFieldBool, int32_t(r.GetUntimedValue())); break;
        case 9: error = WriteNumberField(kCdkFieldBool, r.GetExtra2()); break;
        case 10: error = WriteNumberField(kCdkFieldInt, r.GetExtra3()); break;
        case 11: error = WriteNumberField(kCdkFieldBool, int32_t(r.GetAlarmOnValue())); break;
        case 12: error = WriteNumberField(kCdkFieldInt, r.GetAlarmAdvance()); break;
        case 13: error = WriteNumberField(kCdkFieldInt, r.GetAlarmUnit()); break;
        default: error = WriteRepeatEvent(r); break;
        }
        if (error) return error;
    }
    if (m_dwFileTag >= kDateFileTagSequence) return WriteLong(r.GetTaskWord());
    return 0;
}

int CCDKDateTable::WriteRepeatEvent(const CDateRecord& r)
{
    if (const int error = WriteLong(kCdkFieldRepeat)) return error;
    if (const int error = WriteShort(int16_t(r.GetExceptionCount()))) return error;
    for (const int32_t date : r.GetExceptions())
        if (const int error = WriteLong(date)) return error;
    const int32_t kind = r.GetRepeatType();
    // A kind the file cannot name is written as no repeat.
    if (!IsRepeatKind(kind)) return WriteShort(int16_t(kNoClassTag));
    m_repeatInfo.AddEmpty();
    int error = 0;
    if (const int index = m_repeatInfo.FindKind(kind); index >= 0) {
        if (index < kBigClassTag) {
            error = WriteShort(int16_t(kClassTag | uint16_t(index)));
        } else {
            error = WriteShort(int16_t(kBigClassTag));
            if (!error) error = WriteLong(int32_t(kBigClassFlag | uint32_t(index)));
        }
    } else {
        const std::string_view name = CRepeatClassInfo::NameOfKind(kind);
        m_repeatInfo.AddName(name);
        error = WriteShort(int16_t(kNewClassTag));
        if (!error) error = WriteShort(1);
        if (!error) error = WriteShort(int16_t(name.size()));
        if (!error) error = WriteBytes(name.data(), name.size());
    }
    if (error) return error;
    for (const int32_t value : {kind, r.GetRepeatInterval(), r.GetRepeatEnd(), r.GetRepeatExtra()})
        if (const int e = WriteLong(value)) return e;
    switch (kind) {
    case CDateRecord::repeatDaily: return WriteLong(r.GetWeekday());
    case CDateRecord::repeatWeekly:
        if (const int e = WriteLong(r.GetWeekday())) return e;
        return WriteByte(r.GetWeekdayMask());
    case CDateRecord::repeatMonthlyByWeekday:
        if (const int e = WriteLong(r.GetWeekday())) return e;
        return WriteLong(r.GetWeekOfMonth());
    case CDateRecord::repeatMonthlyByDate: return WriteLong(r.GetDayOfMonth());
    case CDateRecord::repeatYearlyByDate:
        if (const int e = WriteLong(r.GetDayOfMonth())) return e;
        return WriteLong(r.GetMonthIndex());
    default: return 0;
    }
}

void CCDKDateTable::Serialize(CArchive& ar)
{
    CCDKTable::Serialize(ar);
    SerializeTextAndSchema(ar);
    if (ar.IsStoring()) {
        ar << DWORD(0);
    } else {
        DWORD reserved = 0;
        ar >> reserved;
    }
}
