// The value type: what a cell holds and how it is written, its list part and its record.

#include <algorithm>

#include "cells/CellProperty.h"
#include "cells/CellsHost.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "foundation/UtilNumbers.h"
#include "platform/CompactInt.h"

using CValueTypeSwitch = CValueType::CValueTypeSwitch;

namespace {

// Bits the record knows; others are treated as absent.
constexpr std::uint16_t kKnownSwitchBits = 0x7FF;
// The number of lookup steps ListSource takes before it gives up, so that columns which look each
// other up cannot hold it in an endless loop.
constexpr int kLookupDepthLimit = 8;

// One shared empty list, so that OwnValues can return a reference even when no list is held. It is
// const because every value type without a list hands out the same object.
const CStringList& EmptyList()
{
    static const CStringList empty;
    return empty;
}

} // namespace

// Moves the bare 16-bit word and nothing else. Dropping bits for an older version or unknown bits
// on reading is left to CValueType::Serialize.
void CValueTypeSwitch::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
        ar >> word;
    else
        ar << word;
}

// The list is copied deeply, since each object owns its own. An empty list is not copied but
// becomes null; OwnValues gives an empty list for both, so readers see no difference.
CValueType::CValueType(const CValueType& other)
    : m_switch(other.m_switch), m_decimalSeparator(other.m_decimalSeparator),
      m_thousandsSeparator(other.m_thousandsSeparator), m_typeWord(other.m_typeWord),
      m_currencySymbol(other.m_currencySymbol), m_defaultIndex(other.m_defaultIndex),
      m_lookupColumn(other.m_lookupColumn),
      m_values(other.m_values && !other.m_values->empty() ? std::make_unique<CStringList>(*other.m_values) : nullptr)
{
}

CValueType& CValueType::operator=(const CValueType& other)
{
    if (this != &other) {
        // The copy is made first and then moved in, so a failed allocation leaves this object as
        // it was.
        CValueType copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CValueType::SetDefined(bool defined)
{
    // Undefining clears the whole switch word, which turns off each part at once. The type word,
    // separators and list stay stored but no longer count.
    if (defined)
        m_switch.word |= VTS_TYPE;
    else
        m_switch.word = 0;
}

void CValueType::SetType(int type)
{
    // Setting the type already held must not lose its details, so nothing is touched.
    if (IsDefined() && GetType() == type)
        return;
    // A new type starts with no parts: the bits for decimals, separators, list values and the rest
    // go off together, because they belonged to the former type.
    m_switch.word = VTS_TYPE;
    // The type sits in the lowest four bits and the others are kept, so type 3 turns 0x0212 into
    // 0x0213. The kept bits mean nothing until their switch bit is set again.
    m_typeWord = (m_typeWord & ~0xFu) | (std::uint32_t(type) & 0xF);
}

void CValueType::AssertType(int type) const
{
    if (GetType() != type)
        ASSERT_FAILED();
}

// Unlike the setters that assert, this one quietly ignores a value that is not a number.
void CValueType::SetNumberFormat(int format)
{
    if (GetType() != CVT_NUMBER)
        return;
    m_switch.word |= VTS_NUMBER_FORMAT;
    // The format takes bits 4 to 7: format 2 turns 0x0001 into 0x0021.
    m_typeWord = (m_typeWord & ~0xF0u) | ((std::uint32_t(format) & 0xF) << 4);
}

char CValueType::GetDecimalSeparator() const
{
    // The leading :: picks the program-wide function; without it the name would find this method
    // and call itself forever.
    return HasDecimalSeparator() ? m_decimalSeparator : ::GetDecimalSeparator();
}

void CValueType::SetDecimalSeparator(char separator)
{
    AssertType(CVT_NUMBER);
    m_switch.word |= VTS_DECIMAL_SEPARATOR;
    m_decimalSeparator = separator;
}

// Tries three sources in turn: the number set on this value, the system's setting when the host's
// option is on, and last a fixed 2 for currency or 3 for other numbers.
int CValueType::GetDecimals() const
{
    if (HasDecimals())
        return int((m_typeWord >> 8) & 0xF);
    const bool currency = GetNumberFormat() == NF_CURRENCY;
    if (CellsHost().settings.Get().NumberFormatFromSystem())
        return GetFractionDigits(currency ? 1 : 0);
    return currency ? 2 : 3;
}

void CValueType::SetDecimals(int decimals)
{
    AssertType(CVT_NUMBER);
    m_switch.word |= VTS_DECIMALS;
    // Bits 8 to 11 hold the count, so it must lie in 0 to 15; a 16 would be stored as 0.
    m_typeWord = (m_typeWord & ~0xF00u) | ((std::uint32_t(decimals) & 0xF) << 8);
}

void CValueType::SetGroupSize(int size)
{
    AssertType(CVT_NUMBER);
    m_switch.word |= VTS_GROUP_SIZE;
    // Only three bits, 12 to 14, are free for the size, so it must lie in 0 to 7; size 3 is stored
    // as 0x3000. Bit 15 above them is the sort flag of a list.
    m_typeWord = (m_typeWord & ~0x7000u) | ((std::uint32_t(size) & 0x7) << 12);
}

void CValueType::SetThousandsSeparator(char separator)
{
    AssertType(CVT_NUMBER);
    m_switch.word |= VTS_THOUSANDS_SEPARATOR;
    m_thousandsSeparator = separator;
}

bool CValueType::HasCurrencySymbol() const
{
    // The format is tested too, because SetNumberFormat leaves the symbol's bit on when the format
    // changes from currency to another.
    return IsNumberWith(VTS_CURRENCY_SYMBOL) && GetNumberFormat() == NF_CURRENCY;
}

void CValueType::SetCurrencySymbol(int code)
{
    if (GetNumberFormat() != NF_CURRENCY)
        ASSERT_FAILED();
    m_switch.word |= VTS_CURRENCY_SYMBOL;
    m_currencySymbol = code;
}

// Takes one lookup step, to the value type of the column looked up, which may be a lookup itself.
// The pointer leads into a property this object does not own. Null means that this is no lookup or
// that the column has no property.
const CValueType* CValueType::GetLookupSource() const
{
    if (!IsLookup())
        return nullptr;
    const CCellProperty* source = LookupColumnProperty(m_lookupColumn, 0);
    return source ? &source->GetValueTypeObject() : nullptr;
}

// Finds the value type that really holds the list: this object itself when it is no lookup, else
// the end of the chain. The result can be null or of another type than list, so callers test both
// before they read from it.
const CValueType* CValueType::ListSource() const
{
    const CValueType* type = this;
    // A lookup to a column with a plain list ends after one step. A chain that is still a lookup
    // after eight steps gives null, as does a column that is not found.
    for (int depth = 0; type && type->IsLookup(); ++depth)
        type = depth < kLookupDepthLimit ? type->GetLookupSource() : nullptr;
    return type;
}

// Guard for the list setters: the list of a lookup belongs to its source column and must not be
// changed from here. True tells the setter to return.
bool CValueType::ReportIfLookup() const
{
    if (!IsLookup())
        return false;
    ASSERT_FAILED();
    return true;
}

// Tells whether a sort choice was made at all; GetSorted tells which. A list explicitly set to
// unsorted gives true here and false there.
bool CValueType::IsSortedSet() const
{
    const CValueType* source = ListSource();
    return source && source->IsList() && (source->m_switch.word & VTS_SORTED);
}

bool CValueType::GetSorted() const
{
    const CValueType* source = ListSource();
    return source && source->IsSortedSet() && (source->m_typeWord & 0x8000);
}

void CValueType::SetSortedSet(bool on)
{
    if (ReportIfLookup())
        return;
    AssertType(CVT_LIST);
    if (on)
        m_switch.word |= VTS_SORTED;
    else
        m_switch.word &= ~VTS_SORTED;
}

void CValueType::SetSorted(bool sorted)
{
    if (ReportIfLookup())
        return;
    AssertType(CVT_LIST);
    // The switch bit goes on even for false, so that "not sorted" is kept as a choice and differs
    // from no choice.
    m_switch.word |= VTS_SORTED;
    m_typeWord = sorted ? (m_typeWord | 0x8000u) : (m_typeWord & ~0x8000u);
}

// For a lookup this answers for the source column's list. A true result also guarantees that
// ListSource is not null, which the readers below rely on. The list may still be empty.
bool CValueType::HasOwnValues() const
{
    const CValueType* source = ListSource();
    return source && source->IsList() && (source->m_switch.word & VTS_LIST_VALUES);
}

void CValueType::SetOwnValues(bool on)
{
    if (IsLookup())
        return;
    const bool current = (m_switch.word & VTS_LIST_VALUES) != 0;
    if (current == on)
        return;
    m_switch.word = on ? (m_switch.word | VTS_LIST_VALUES) : (m_switch.word & ~VTS_LIST_VALUES);
    // Both directions drop the stored list: switched on, the value starts with an empty list, and
    // switched off, no old texts stay behind. A call that changes nothing has returned above and
    // keeps the list.
    m_values.reset();
}

const CStringList& CValueType::OwnValues() const { return m_values ? *m_values : EmptyList(); }

int CValueType::GetListCount() const
{
    return HasOwnValues() ? static_cast<int>(ListSource()->OwnValues().size()) : 0;
}

// An index outside the list gives an empty string, so a stored index that no longer fits its list
// does no harm here.
std::string CValueType::GetListItem(int i) const
{
    if (!HasOwnValues())
        return {};
    const CStringList& values = ListSource()->OwnValues();
    return i >= 0 && i < static_cast<int>(values.size()) ? values[size_t(i)] : std::string();
}

void CValueType::GetListValues(CStringList& out) const
{
    out.clear();
    if (HasOwnValues())
        out = ListSource()->OwnValues();
}

int CValueType::FindListItem(const std::string& text) const
{
    if (!HasOwnValues())
        return -1;
    const CStringList& values = ListSource()->OwnValues();
    // The search runs from the end, so of equal texts the last one wins: in "a", "b", "a" the text
    // "a" is found at 2. The comparison is exact, including case.
    for (int i = static_cast<int>(values.size()) - 1; i >= 0; --i)
        if (values[size_t(i)] == text)
            return i;
    return -1;
}

bool CValueType::HasListDefault() const
{
    const CValueType* source = ListSource();
    return source && source->IsList() && (source->m_switch.word & VTS_LIST_DEFAULT);
}

// The index is returned as stored, without a check against the list's count.
int CValueType::GetListDefault() const { return HasListDefault() ? ListSource()->m_defaultIndex : -1; }

void CValueType::SetHasListDefault(bool on)
{
    if (ReportIfLookup())
        return;
    AssertType(CVT_LIST);
    m_switch.word = on ? (m_switch.word | VTS_LIST_DEFAULT) : (m_switch.word & ~VTS_LIST_DEFAULT);
}

void CValueType::SetListDefault(int index)
{
    if (ReportIfLookup())
        return;
    AssertType(CVT_LIST);
    m_switch.word |= VTS_LIST_DEFAULT;
    m_defaultIndex = index;
}

void CValueType::TakeListValues(const CStringList& values)
{
    // An empty list is held as null, the same form the copy constructor makes.
    if (values.empty())
        m_values.reset();
    else if (m_values)
        *m_values = values;
    else
        m_values = std::make_unique<CStringList>(values);
}

void CValueType::SetListValues(const CStringList& values, bool force)
{
    if (ReportIfLookup())
        return;
    // An undefined value becomes a list by itself; a value of another type does so only with
    // force, and otherwise stays unchanged. SetType also clears the parts of the former type.
    if (!IsDefined() || (force && GetType() != CVT_LIST))
        SetType(CVT_LIST);
    if (GetType() != CVT_LIST)
        return;
    // SetType turns the bit off without dropping the list, so an old list may still be here and
    // must go before the bit comes on again.
    if (!(m_switch.word & VTS_LIST_VALUES))
        m_values.reset();
    m_switch.word |= VTS_LIST_VALUES;
    if (&values != m_values.get())
        TakeListValues(values);
}

bool CValueType::ListValuesEqual(const CValueType& other) const
{
    if (!HasOwnValues() || !other.HasOwnValues())
        return false;
    return OwnValues() == other.ListSource()->OwnValues();
}

int CValueType::GetKind() const
{
    switch (GetType()) {
    case CVT_TEXT: return FK_TEXT;
    // Number is the one type that splits into two kinds, by its format.
    case CVT_NUMBER: return GetNumberFormat() == NF_CURRENCY ? FK_CURRENCY : FK_NUMERIC;
    case CVT_DATE: return FK_DATE;
    case CVT_LIST: return FK_LIST;
    case CVT_CHECK: return FK_CHECK;
    case CVT_TIME: return FK_TIME;
    case CVT_IMAGE: return FK_IMAGE;
    default: return FK_NONE;
    }
}

// Compares the switch words first and then only the parts whose bit is on. Left-over values of
// parts that are off do not count: two numbers without own decimals are equal whatever bits 8 to
// 11 hold.
bool CValueType::IsEqual(const CValueType& other) const
{
    const std::uint16_t bits = m_switch.word;
    if (bits != other.m_switch.word)
        return false;
    struct CPart {
        std::uint16_t bit;
        std::uint32_t mask;
    };
    // The layout of the type word, each field with the switch bit that makes it count. It must
    // agree with the masks in the setters.
    static const CPart kTypeWordParts[] = {
        {VTS_TYPE, 0xF}, {VTS_NUMBER_FORMAT, 0xF0}, {VTS_DECIMALS, 0xF00}, {VTS_GROUP_SIZE, 0x7000},
        {VTS_SORTED, 0x8000},
    };
    for (const CPart& part : kTypeWordParts)
        if ((bits & part.bit) && (m_typeWord & part.mask) != (other.m_typeWord & part.mask))
            return false;
    if ((bits & VTS_DECIMAL_SEPARATOR) && m_decimalSeparator != other.m_decimalSeparator)
        return false;
    if ((bits & VTS_THOUSANDS_SEPARATOR) && m_thousandsSeparator != other.m_thousandsSeparator)
        return false;
    if ((bits & VTS_CURRENCY_SYMBOL) && m_currencySymbol != other.m_currencySymbol)
        return false;
    if ((bits & VTS_LIST_VALUES) && OwnValues() != other.OwnValues())
        return false;
    if ((bits & VTS_LIST_DEFAULT) && m_defaultIndex != other.m_defaultIndex)
        return false;
    // Lookups are compared by column id, not by the texts the columns hold.
    if ((bits & VTS_LIST_LOOKUP) && m_lookupColumn != other.m_lookupColumn)
        return false;
    return true;
}

// The switch word comes first because it decides which fields follow. Storing and loading must
// test the same conditions in the same order, or the reader takes one field's bytes for another's.
// GetArchiveSize follows the same layout and has to change with it.
void CValueType::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A copy is masked, so that writing for an older version does not change the object
        // itself. The tests below use the copy as well, so the fields match the bits written.
        CValueTypeSwitch written = m_switch;
        if (GetWriteVersion() < kCellLookupVersion)
            written.word &= ~VTS_LIST_LOOKUP;
        written.Serialize(ar);
        ar << m_typeWord;
        const bool defined = written.word & VTS_TYPE;
        const int type = int(m_typeWord & 0xF);
        if (defined && type == CVT_NUMBER) {
            if (written.word & VTS_DECIMAL_SEPARATOR)
                ar << m_decimalSeparator;
            if (written.word & VTS_THOUSANDS_SEPARATOR)
                ar << m_thousandsSeparator;
            if ((written.word & VTS_NUMBER_FORMAT) && ((m_typeWord >> 4) & 0xF) == NF_CURRENCY &&
                (written.word & VTS_CURRENCY_SYMBOL))
                ar << static_cast<std::uint16_t>(m_currencySymbol);
        }
        if (defined && type == CVT_LIST) {
            if (written.word & VTS_LIST_LOOKUP) {
                ar << m_lookupColumn;
            } else {
                if (written.word & VTS_LIST_VALUES) {
                    const CStringList& values = OwnValues();
                    ar.WriteCount(static_cast<DWORD>(values.size()));
                    for (const std::string& value : values)
                        ar.WriteString(value);
                }
                if (written.word & VTS_LIST_DEFAULT)
                    ar << m_defaultIndex;
            }
        }
        return;
    }

    // Loading fills a separate object and moves it in at the end; an archive exception on the way
    // leaves this one unchanged.
    CValueType read;
    read.m_switch.Serialize(ar);
    read.m_switch.word &= kKnownSwitchBits;
    ar >> read.m_typeWord;
    read.m_typeWord &= 0xFFFF;
    const bool defined = read.m_switch.word & VTS_TYPE;
    const int type = int(read.m_typeWord & 0xF);
    // A type beyond the last one known is refused here, since the fields that follow it could not
    // be told.
    if (defined && type > CVT_IMAGE)
        ar.ThrowArchive(CArchiveException::generic);
    if (defined && type == CVT_NUMBER) {
        if (read.m_switch.word & VTS_DECIMAL_SEPARATOR)
            ar >> read.m_decimalSeparator;
        if (read.m_switch.word & VTS_THOUSANDS_SEPARATOR)
            ar >> read.m_thousandsSeparator;
        if (read.GetNumberFormat() == NF_CURRENCY && (read.m_switch.word & VTS_CURRENCY_SYMBOL)) {
            std::uint16_t code = 0;
            ar >> code;
            read.m_currencySymbol = code;
        }
    }
    if (defined && type == CVT_LIST) {
        if (read.m_switch.word & VTS_LIST_LOOKUP) {
            ar >> read.m_lookupColumn;
        } else {
            if (read.m_switch.word & VTS_LIST_VALUES) {
                const DWORD count = ar.ReadCount();
                ar.EnsureAvailable(count); // every string takes at least its length byte
                // The vector is sized only after the check above, so a damaged count cannot cause
                // a huge allocation.
                CStringList values(count);
                for (std::string& value : values)
                    ar.ReadString(value);
                read.TakeListValues(values);
            }
            if (read.m_switch.word & VTS_LIST_DEFAULT)
                ar >> read.m_defaultIndex;
        }
    }
    *this = std::move(read);
}

std::size_t CValueType::GetArchiveSize() const
{
    // Two bytes for the switch word and four for the type word. A number with both separators
    // takes 6 + 1 + 1 = 8, and 10 with a currency symbol.
    std::size_t size = 2 + 4;
    if (HasDecimalSeparator())
        ++size;
    if (HasThousandsSeparator())
        ++size;
    if (HasCurrencySymbol())
        size += 2;
    if (IsLookup())
        return size + 4;
    if (IsList() && (m_switch.word & VTS_LIST_VALUES)) {
        const CStringList& values = OwnValues();
        for (const std::string& value : values)
            size += ArchiveStringSize(value);
        size += std::size_t(ArchiveCountSize(static_cast<DWORD>(values.size())));
    }
    if (IsList() && (m_switch.word & VTS_LIST_DEFAULT))
        size += 4;
    return size;
}

// Counts the characters of the texts, not the strings' own overhead. For a lookup the source
// column's list is counted. Pass false when the object's own size is already counted by its
// holder.
std::size_t CValueType::GetMemorySize(bool withObject) const
{
    std::size_t size = withObject ? sizeof *this : 0;
    const CValueType* source = ListSource();
    if (source && source->m_values) {
        size += sizeof(CStringList);
        for (const std::string& value : *source->m_values)
            size += value.size();
    }
    return size;
}
