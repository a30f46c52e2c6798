/*
 * Moves address records between the typed-field desktop file, the program's archives and memory.
 * ReadFileHeader takes the tag, a path that is dropped and the table text; ReadRecordsBlock then
 * rebuilds the records, and WriteRecordsBlock writes them in the same field order. Both directions
 * walk the indexes 0 to 29 through FieldAt, which gives the member, while kFieldTypes tells
 * whether it is text or number. A change to one of these tables therefore needs the same change in
 * the other. The archive form in CCDKAddrRecord::Serialize is a separate layout that does not use
 * the field map.
 */
#include "sync/CDKAddrTable.h"

#include <algorithm>

#include "foundation/AppUtil.h"

KV_IMPLEMENT_SERIAL(CCDKAddrRecord, CCDKRecord, 0)
KV_IMPLEMENT_SERIAL(CCDKAddrTable, CCDKTable, 0)

namespace {

// The type code of each field of a record in a new table's schema.
constexpr int16_t kFieldTypes[CCDKAddrTable::kFields] = {
    1, 1, 1,          // record ID, status, position
    5, 5, 5, 5,       // last name, first name, title, company
    1, 5, 1, 5, 1, 5, // phone labels and phones 1-3
    1, 5, 1, 5,       // phones 4-5
    5, 5, 5, 5, 5, 5, // address, city, state, zip code, country, note
    6, 1,             // private, category index
    5, 5, 5, 5,       // custom fields 1-4
    1,                // display phone
};
} // namespace

// One field of an address record by its index in the file: a number or a text.
struct CAddrFieldRef {
    // FieldAt sets exactly one of the three pointers; which one is set tells the kind and
    // signedness of the member.
    int32_t* number = nullptr;
    uint32_t* unsignedNumber = nullptr;
    CPString* text = nullptr;

    // For number fields only: on a text field both number pointers are null, so callers test
    // IsTextField first.
    int32_t Get() const { return number ? *number : int32_t(*unsignedNumber); }
    void Set(int32_t value) const
    {
        // An unsigned member survives the trip through int32_t bit for bit: 0xFFFFFFFF is got as
        // -1 and set back as 0xFFFFFFFF.
        if (number)
            *number = value;
        else
            *unsignedNumber = uint32_t(value);
    }
};

namespace {

bool IsTextField(int index)
{
    // Goes by the built-in types, not by the schema of a file that was read; index must be 0 to
    // 29.
    return kFieldTypes[index] == kCdkFieldString;
}

} // namespace

// ---- CCDKAddrRecord -----------------------------------------------------------------------------

CCDKAddrRecord::CCDKAddrRecord() : CCDKRecord(std::make_unique<CAddressRecord>()) {}

CCDKAddrRecord::CCDKAddrRecord(std::unique_ptr<CAddressRecord> record) : CCDKRecord(std::move(record)) {}

CAddressRecord* CCDKAddrRecord::GetAddressRecord()
{
    // Null both when nothing is wrapped and when the wrapped record is of another kind, so callers
    // need a single test.
    return dynamic_cast<CAddressRecord*>(m_pRecord.get());
}

const CAddressRecord* CCDKAddrRecord::GetAddressRecord() const
{
    return dynamic_cast<const CAddressRecord*>(m_pRecord.get());
}

std::unique_ptr<CCDKRecord> CCDKAddrRecord::Clone() const
{
    const CAddressRecord* record = GetAddressRecord();
    // The typed null pointer picks the constructor that wraps what it is given; the default
    // constructor would create an address record that the source does not have.
    if (!record) return std::make_unique<CCDKAddrRecord>(std::unique_ptr<CAddressRecord>());
    return std::make_unique<CCDKAddrRecord>(std::make_unique<CAddressRecord>(*record));
}

bool CCDKAddrRecord::HasKindRecord() const
{
    return GetAddressRecord() != nullptr;
}

bool CCDKAddrRecord::IsSameAs(const CCDKRecord& other) const
{
    const auto* that = dynamic_cast<const CCDKAddrRecord*>(&other);
    if (!that) return false;
    const CAddressRecord* a = GetAddressRecord();
    const CAddressRecord* b = that->GetAddressRecord();
    // Two wrappers without an address record are equal; one with and one without are not.
    if (!a && !b) return true;
    if (!a || !b) return false;
    const auto fields = [](const CAddressRecord& r) {
        // Status and position are left out, so records that differ only in sync state or place
        // count as equal. The tie holds references into the two records, so nothing is copied.
        return std::tie(r.m_dwRecordID, r.m_strLastName, r.m_strFirstName, r.m_strTitle, r.m_strCompany,
                        r.m_phoneLabels, r.m_phones, r.m_strAddress, r.m_strCity, r.m_strState, r.m_strZipCode,
                        r.m_strCountry, r.m_strNote, r.m_bPrivate, r.m_nCategory, r.m_dwDisplayPhone, r.m_customs);
    };
    return fields(*a) == fields(*b);
}

bool CCDKAddrRecord::RefreshFromElement(CElementData*)
{
    // Address records are not refreshed one by one from an element; a call asserts and reports
    // that nothing was refreshed.
    ASSERT_FAILED();
    return false;
}

std::string CCDKAddrRecord::CheckCompatibility() const
{
    // The empty text means that there is no problem to report.
    return {};
}

void CCDKAddrRecord::Serialize(CArchive& ar)
{
    CCDKRecord::Serialize(ar);
    CAddressRecord& r = EnsureKindRecord<CAddressRecord>();
    if (ar.IsStoring()) {
        // The stream carries no field names or types, so loading below must take the same values
        // in the same order. The leading zero is read back into a variable that is then ignored.
        ar << DWORD(0) << DWORD(r.m_dwRecordID) << DWORD(r.m_dwStatus) << DWORD(r.m_dwPosition);
        for (const CPString* text : {&r.m_strLastName, &r.m_strFirstName, &r.m_strTitle, &r.m_strCompany})
            ar.WriteString(*text);
        for (int i = 0; i < CAddressRecord::kPhones; ++i) {
            ar << DWORD(r.m_phoneLabels[i]);
            ar.WriteString(r.m_phones[i]);
        }
        for (const CPString* text : {&r.m_strAddress, &r.m_strCity, &r.m_strState, &r.m_strZipCode, &r.m_strCountry,
                                     &r.m_strNote})
            ar.WriteString(*text);
        ar << DWORD(r.m_bPrivate) << DWORD(r.m_nCategory) << DWORD(r.m_dwDisplayPhone);
        return;
    }
    r.Reset();
    DWORD reserved = 0;
    // The first value fills the place of the zero written when storing; without this read each
    // later value would shift by one.
    ar >> reserved >> r.m_dwRecordID >> r.m_dwStatus >> r.m_dwPosition;
    for (CPString* text : {&r.m_strLastName, &r.m_strFirstName, &r.m_strTitle, &r.m_strCompany})
        ar.ReadString(*text);
    for (int i = 0; i < CAddressRecord::kPhones; ++i) {
        ar >> r.m_phoneLabels[i];
        ar.ReadString(r.m_phones[i]);
    }
    for (CPString* text :
         {&r.m_strAddress, &r.m_strCity, &r.m_strState, &r.m_strZipCode, &r.m_strCountry, &r.m_strNote})
        ar.ReadString(*text);
    ar >> r.m_bPrivate >> r.m_nCategory >> r.m_dwDisplayPhone;
}

// ---- CCDKAddrTable ------------------------------------------------------------------------------

CAddrFieldRef CCDKAddrTable::FieldAt(CAddressRecord& r, int index)
{
    // The case numbers are positions in the file record and must match the order of kFieldTypes.
    // The braces fill number, unsignedNumber and text, in that order.
    switch (index) {
    case 0: return {nullptr, &r.m_dwRecordID, nullptr};
    case 1: return {nullptr, &r.m_dwStatus, nullptr};
    case 2: return {nullptr, &r.m_dwPosition, nullptr};
    case 3: return {nullptr, nullptr, &r.m_strLastName};
    case 4: return {nullptr, nullptr, &r.m_strFirstName};
    case 5: return {nullptr, nullptr, &r.m_strTitle};
    case 6: return {nullptr, nullptr, &r.m_strCompany};
    case 17: return {nullptr, nullptr, &r.m_strAddress};
    case 18: return {nullptr, nullptr, &r.m_strCity};
    case 19: return {nullptr, nullptr, &r.m_strState};
    case 20: return {nullptr, nullptr, &r.m_strZipCode};
    case 21: return {nullptr, nullptr, &r.m_strCountry};
    case 22: return {nullptr, nullptr, &r.m_strNote};
    case 23: return {nullptr, &r.m_bPrivate, nullptr};
    case 24: return {&r.m_nCategory, nullptr, nullptr};
    case 29: return {nullptr, &r.m_dwDisplayPhone, nullptr};
    default: break;
    }
    // Labels and phones alternate from 7 to 16. Index 11 gives (11 - 7) / 2 = 2 with an even
    // offset, so label 2; index 12 gives 5 / 2 = 2 with an odd offset, so phone 2.
    if (index >= 7 && index <= 16) {
        const int phone = (index - 7) / 2;
        return (index - 7) % 2 == 0 ? CAddrFieldRef{&r.m_phoneLabels[phone], nullptr, nullptr}
                                    : CAddrFieldRef{nullptr, nullptr, &r.m_phones[phone]};
    }
    // What remains is 25 to 28, custom fields 0 to 3. The index must be 0 to 29, as there is no
    // range check here.
    return {nullptr, nullptr, &r.m_customs[size_t(index - 25)]};
}

CCDKAddrTable::CCDKAddrTable() : CCDKTable(kAddrFileTag, 74, kFieldTypes) {}

int CCDKAddrTable::AddCustomRecord(std::unique_ptr<CPCustomRecord> record)
{
    return AddKindRecord<CAddressRecord, CCDKAddrRecord>(std::move(record));
}

int CCDKAddrTable::AddAddressRecordCopy(const CAddressRecord& record)
{
    // The caller keeps its record, which lets ReadRecordsBlock fill the same object again for the
    // next one.
    return AddCustomRecord(std::make_unique<CAddressRecord>(record));
}

std::unique_ptr<CCDKTable> CCDKAddrTable::Clone() const
{
    return CloneAs<CCDKAddrTable>();
}

int CCDKAddrTable::ReadFileHeader(uint32_t tag)
{
    // A foreign tag is refused before anything more is read and before the table's own tag
    // changes.
    if (tag != kAddrFileTag) return kCdkWrongFileTag;
    m_dwFileTag = tag;
    std::string ignoredPath;
    // The path has no use here but must still be consumed, or the text would be read from the
    // wrong place.
    if (const int error = ReadStringSkipping(ignoredPath, kPathSize)) return error;
    return ReadTableText();
}

int CCDKAddrTable::ReadTableText()
{
    std::string text;
    if (const int error = ReadStringInto(text)) return error;
    // The text keeps its first four lines and at most 511 characters.
    size_t kept = 0;
    // The line break that ends a line is kept with it: of "a\nb\nc\nd\ne" the loop keeps eight
    // characters, up to and including the fourth break, and drops "e".
    for (int lines = 0; kept < text.size() && kept < kTextSize - 1 && lines < 4; ++kept)
        if (text[kept] == '\n') ++lines;
    m_strText = text.substr(0, kept);
    return 0;
}

int CCDKAddrTable::ReadIntField(int index, int32_t& value)
{
    int32_t type = 0;
    if (const int error = ReadLong(type)) return error;
    // The type code in front of the value must agree with the schema at the same index. The cast
    // to size_t turns a negative index into a huge one, so one comparison covers both ends.
    if (size_t(index) >= m_schema.fieldTypes.size() || m_schema.fieldTypes[size_t(index)] != type ||
        (type != kCdkFieldInt && type != kCdkFieldBool))
        return kCdkBadFormat;
    return ReadLong(value);
}

int CCDKAddrTable::ReadStringField(int index, CPString& text)
{
    int32_t type = 0, filler = 0;
    if (const int error = ReadLong(type)) return error;
    // A text field has one more part than a number: type code, a filler that is read and ignored,
    // then the string.
    if (type != kCdkFieldString || size_t(index) >= m_schema.fieldTypes.size() ||
        m_schema.fieldTypes[size_t(index)] != kCdkFieldString)
        return kCdkBadFormat;
    if (const int error = ReadLong(filler)) return error;
    return ReadStringInto(text);
}

int CCDKAddrTable::ReadRecordsBlock()
{
    size_t count = 0;
    int fieldsRead = 0;
    if (const int error = ReadRecordCount(count, fieldsRead, 0)) return error;
    // One scratch record serves the whole block, since the table gets a copy of it at the end of
    // each turn.
    CAddressRecord record;
    for (size_t n = 0; n < count; ++n) {
        record.Reset();
        for (int i = 0; i < fieldsRead; ++i) {
            const CAddrFieldRef field = FieldAt(record, i);
            // The built-in types choose the reader, and the reader checks the file's schema. A
            // file that declares a number where text belongs thus ends with kCdkBadFormat. Records
            // appended before an error stay in the table.
            if (IsTextField(i)) {
                if (const int error = ReadStringField(i, *field.text)) return error;
            } else {
                int32_t value = 0;
                if (const int error = ReadIntField(i, value)) return error;
                field.Set(value);
            }
        }
        AddAddressRecordCopy(record);
    }
    return 0;
}

uint32_t CCDKAddrTable::TagForWriting(uint32_t)
{
    return kAddrFileTag;
}

int CCDKAddrTable::WriteRecordsBlock()
{
    size_t count = 0;
    if (const int error = WriteRecordTotal(count)) return error;
    // The static_cast relies on this table holding address records only. A wrapper with nothing
    // inside writes no fields.
    for (const auto& record : m_records)
        if (const CAddressRecord* address = static_cast<const CCDKAddrRecord&>(*record).GetAddressRecord())
            if (const int error = WriteRecord(*address)) return error;
    return 0;
}

// The private field is a boolean and the others integers; a table read from a file keeps the
// file's own schema, so that the file it writes reads back.
CDKFieldType CCDKAddrTable::IntegerFieldType(int index) const
{
    if (size_t(index) < m_schema.fieldTypes.size()) {
        const int32_t type = m_schema.fieldTypes[size_t(index)];
        if (type == kCdkFieldInt || type == kCdkFieldBool) return CDKFieldType(type);
    }
    // Reached when the schema is too short for the index or gives it a type that is not a number;
    // 23 is the private flag.
    return index == 23 ? kCdkFieldBool : kCdkFieldInt;
}

int CCDKAddrTable::WriteRecord(const CAddressRecord& record)
{
    auto& r = const_cast<CAddressRecord&>(record); // the field map reads only
    // A schema with fewer fields writes only its leading ones: with 25 fields a record, indexes 0
    // to 24 go out and the custom fields and display phone do not.
    const int fields = std::min<int>(m_schema.fieldsPerRecord, kFields);
    for (int i = 0; i < fields; ++i) {
        const CAddrFieldRef field = FieldAt(r, i);
        int error = 0;
        if (IsTextField(i))
            error = WriteStringField(*field.text, 0);
        else
            error = WriteNumberField(IntegerFieldType(i), field.Get());
        if (error) return error;
    }
    return 0;
}

void CCDKAddrTable::Serialize(CArchive& ar)
{
    // The base part precedes the text and schema in both directions; swapping the calls would make
    // stored archives unreadable.
    CCDKTable::Serialize(ar);
    SerializeTextAndSchema(ar);
}
