/*
 * Converts columns between their present form, with one class for all kinds, and the older form
 * with a class per kind, so that older file versions can be read and written. On reading, an old
 * column loads itself and ReplacementForReading builds a CColumnData from it; on writing,
 * ReplacementForWriting has MakeOldColumn do the reverse. The base class stores what the kinds
 * share and calls SerializeOwn for the values. The file version decides which parts exist and
 * where, so the storing and loading branches must stay in step. Texts, fonts and values are
 * parallel arrays, one entry per cell in the same order.
 */
#include "database/OldColumns.h"

#include <cstdio>
#include <ctime>
#include <memory>

#include "database/ColumnData.h"
#include "database/DatabaseData.h"
#include "document/DocData.h"
#include "foundation/AppUtil.h"
#include "foundation/CalDate.h"
#include "foundation/DateUtil.h"
#include "foundation/RtfString.h"
#include "foundation/Threads.h"

KV_IMPLEMENT_SERIAL_ABSTRACT(CColData, CDocData, 0)
KV_IMPLEMENT_SERIAL(CStringCol, CColData, 0)
KV_IMPLEMENT_SERIAL(CNumericCol, CColData, 0)
KV_IMPLEMENT_SERIAL(CCurrencyCol, CNumericCol, 0)
KV_IMPLEMENT_SERIAL(CDateCol, CColData, 0)
KV_IMPLEMENT_SERIAL(CComboCol, CColData, 0)

namespace {

constexpr int kVersionHitMark = 39, kVersionDateValues = 47, kVersionWidth = 59, kVersionComboValues = 72,
              kVersionComboFonts = 73, kVersionTexts = 74, kVersionOldestDates = 41;

// A thread reading without a file version reads as it writes.
int ReadVersionOf(const CArchive& ar)
{
    const int read = GetReadVersion();
    return ar.IsStoring() || read <= 0 ? GetWriteVersion() : read;
}

void WriteStrings(CArchive& ar, const std::vector<std::string>& strings)
{
    ar.WriteCount(DWORD(strings.size()));
    for (const std::string& s : strings)
        ar.WriteString(s);
}

// Each string takes at least its length byte, so a count beyond the data is damage.
void ReadStrings(CArchive& ar, std::vector<std::string>& strings)
{
    const DWORD count = ar.ReadCount();
    ar.EnsureAvailable(count);
    strings.assign(count, std::string());
    for (std::string& s : strings)
        ar.ReadString(s);
}

template <class T>
void WriteValues(CArchive& ar, const std::vector<T>& values)
{
    ar.WriteCount(DWORD(values.size()));
    for (T v : values)
        ar << v;
}

template <class T>
void ReadValues(CArchive& ar, std::vector<T>& values)
{
    const DWORD count = ar.ReadCount();
    // The product is formed in 64 bits: 0x40000000 items of 4 bytes would come to 0 in 32 bits and
    // pass the check. Checking before the assignment keeps a damaged count from allocating a huge
    // vector.
    ar.EnsureAvailable(ULONGLONG(count) * sizeof(T));
    values.assign(count, T());
    for (T& v : values)
        ar >> v;
}

// Passes over the two zero bytes that text and number columns write ahead of their values in
// versions below 39.
void SkipTwo(CArchive& ar)
{
    BYTE skipped[2];
    ar.ReadExact(skipped, sizeof skipped);
}

// A time in seconds since 1970 as the compact date of that moment in local time.
uint32_t CompactDateOfTime(uint32_t seconds)
{
    // 0 stands for no date in both forms, so it is not converted to a day in 1970.
    if (seconds == 0)
        return 0;
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    // The C library counts months from 0 and years from 1900: month 0 and year 100 become January
    // 2000.
    return CCalDate(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900).Value();
}

// Local midnight of a compact date, the inverse of the reading of the oldest formats.
uint32_t TimeOfCompactDate(uint32_t value)
{
    const CCalDate date = CCalDate::FromValue(value);
    // Days before 1970 have no place in unsigned seconds since 1970, so they are stored as no
    // date.
    if (value == 0 || date.Year() < 1970)
        return 0;
    std::tm local{};
    local.tm_mday = date.Day();
    local.tm_mon = date.Month() - 1;
    local.tm_year = date.Year() - 1900;
    // A negative value has mktime work out whether daylight saving time applied on that day. A
    // fixed 0 would miss local midnight by the daylight offset in summer.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    // The -1 that mktime gives on failure also ends up as 0, as does a time too late for 32 bits.
    return t > 0 && t < std::time_t(0xFFFFFFFF) ? uint32_t(t) : 0u;
}

} // namespace

// ---- the common part ---------------------------------------------------------------------------

void CColData::Serialize(CArchive& ar)
{
    CDocData::Serialize(ar);
    const int v = ReadVersionOf(ar);
    if (ar.IsStoring()) {
        if (v >= kVersionHitMark)
            ar << BYTE(m_bHitMark ? 1 : 0);
        if (v >= kVersionWidth)
            ar << m_nWidth;
        if (v >= kVersionTexts) {
            WriteStrings(ar, m_Texts);
            WriteStrings(ar, m_FontDescriptions);
        }
        // The kind's own values come after the shared part, and loading reads them at the same
        // point.
        SerializeOwn(ar, v);
        return;
    }
    if (v >= kVersionHitMark) {
        BYTE hit = 0;
        ar >> hit;
        m_bHitMark = (hit & 1) != 0;
    }
    if (v >= kVersionWidth)
        ar >> m_nWidth;
    if (v >= kVersionTexts) {
        ReadStrings(ar, m_Texts);
        ReadStrings(ar, m_FontDescriptions);
    }
    SerializeOwn(ar, v);
    // Up to version 73 the plain texts are not in the file, so they are derived from the values.
    // This has to follow SerializeOwn, which reads those values.
    if (v <= kVersionComboFonts)
        RebuildTexts(GetValueCount());
}

// The classes for the kinds override this. Reaching it is reported and answered as text.
int CColData::GetKind() const
{
    ReportAssertFailure(__FILE__, __LINE__);
    return FK_TEXT;
}

std::string CColData::GetValueText(int /*i*/, int /*flags*/) const
{
    ReportAssertFailure(__FILE__, __LINE__);
    return {};
}

// Measures against m_Texts only. The value and font arrays can be shorter in a file, so they have
// their own range tests.
bool CColData::IsIndex(int i) const
{
    if (i >= 0 && size_t(i) < m_Texts.size())
        return true;
    ReportAssertFailure(__FILE__, __LINE__);
    return false;
}

// Keeps the plain form only: command runs are stripped first, then at most one trailing 0x17
// character.
void CColData::SetCellText(int i, const std::string& text)
{
    if (!IsIndex(i))
        return;
    std::string plain = text;
    StripCommandRuns(plain);
    if (!plain.empty() && plain.back() == '\x17')
        plain.pop_back();
    m_Texts[size_t(i)] = plain;
}

std::string CColData::GetCellText(int i) const { return IsIndex(i) ? m_Texts[size_t(i)] : std::string(); }

std::string CColData::GetCellFont(int i) const
{
    if (i < 0 || size_t(i) >= m_FontDescriptions.size()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return {};
    }
    return m_FontDescriptions[size_t(i)];
}

std::string CColData::ApplyCellFont(int i, const std::string& text) const
{
    return ReplaceFontCommands(text, GetCellFont(i));
}

// Flag 8 asks for the text without font commands. Otherwise the cell's font description is worked
// into it.
std::string CColData::WithFont(int i, const std::string& text, int flags) const
{
    return (flags & 8) ? text : ApplyCellFont(i, text);
}

// Both arrays get their size first, because GetValueText refuses an index beyond m_Texts. Fonts
// that SerializeOwn has already read survive the resize and are used for the texts.
void CColData::RebuildTexts(int n)
{
    m_Texts.resize(size_t(n));
    m_FontDescriptions.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        SetCellText(i, GetValueText(i, 4));
}

// Fills the shared part from a present-day column and returns the cell order it used. The caller
// must add the values in that same order, or texts and values would belong to different rows.
std::vector<int> CColData::ConvertFrom(CColumnData& column)
{
    SetGuidRaw(column.GetGuidRaw()); // the stand-in is the same item
    m_nWidth = column.GetWidth();
    m_bHitMark = column.HasState(State::SearchHit1);
    std::vector<int> order;
    if (CDatabaseData* database = column.GetDatabase()) {
        // The database knows the order of the rows. A column outside a database has only its own
        // cell order, from 0 up.
        database->GetCellOrder(order);
    } else {
        for (int c = 0; c < column.GetCellCount(); ++c)
            order.push_back(c);
    }
    m_Texts.clear();
    m_FontDescriptions.clear();
    for (int c : order) {
        const CCellProperty& cell = column.GetCellConst(c);
        // A cell whose value is not resolved yet gets an empty text, unless it is a lookup list.
        m_Texts.push_back(cell.HasValueResolved() || cell.IsLookupList() ? cell.GetText(0) : std::string());
        m_FontDescriptions.push_back(cell.HasFontDescription() ? cell.GetFontDescription() : std::string());
    }
    return order;
}

// ---- the classes -------------------------------------------------------------------------------

int CStringCol::GetKind() const { return FK_TEXT; }

std::string CStringCol::GetValueText(int i, int flags) const
{
    if (!IsIndex(i))
        return {};
    // A formula wins over the stored rich text. The plain texts are where formulas are kept, so
    // the font has to be added again.
    if (IsFormulaText(m_Texts[size_t(i)]))
        return WithFont(i, m_Texts[size_t(i)], flags);
    std::string text = size_t(i) < m_RichTexts.size() ? m_RichTexts[size_t(i)] : std::string();
    if (flags & 8)
        StripFormatting(text);
    return text;
}

void CStringCol::SerializeOwn(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        // These two bytes are what SkipTwo passes over when the column is read back.
        if (version < kVersionHitMark)
            ar << uint16_t(0);
        WriteStrings(ar, m_RichTexts);
        return;
    }
    if (version < kVersionHitMark)
        SkipTwo(ar);
    ReadStrings(ar, m_RichTexts);
    for (std::string& text : m_RichTexts)
        TrimTrailingFormatting(text);
}

int CNumericCol::GetKind() const { return FK_NUMERIC; }
int CCurrencyCol::GetKind() const { return FK_CURRENCY; }

double CNumericCol::GetValue(int i) const
{
    if (i < 0 || size_t(i) >= m_Numbers.size()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return kEmptyNumber;
    }
    return m_Numbers[size_t(i)];
}

std::string CNumericCol::GetValueText(int i, int flags) const
{
    if (!IsIndex(i))
        return {};
    if (IsFormulaText(m_Texts[size_t(i)]))
        return WithFont(i, m_Texts[size_t(i)], flags);
    const double number = GetValue(i);
    std::string text;
    if (number != kEmptyNumber) {
        char buffer[64];
        // Six digits follow the point, so 1234.5 becomes "1.234500e+03". The empty marker never
        // gets here and gives an empty text.
        std::snprintf(buffer, sizeof buffer, "%e", number);
        text = buffer;
    }
    return WithFont(i, text, flags);
}

void CNumericCol::SerializeOwn(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        // The count is 16 bits wide: more numbers could not be read back as written.
        if (version < kVersionHitMark) {
            ar << uint16_t(0);
            std::vector<uint32_t> whole;
            // These versions hold unsigned whole numbers only: 12.7 becomes 12, while -3 and
            // anything from 4294967296 up become 0. The range test comes before the cast, which
            // would be undefined outside it.
            for (double d : m_Numbers)
                whole.push_back(d > 0 && d < 4294967296.0 ? uint32_t(d) : 0u);
            WriteValues(ar, whole);
            return;
        }
        // Without this stop 70000 numbers would be written behind a count of 4464, and the reader
        // would take the rest for the data that follows.
        if (m_Numbers.size() > 0xFFFF)
            ar.ThrowArchive(CArchiveException::generic);
        ar << uint16_t(m_Numbers.size());
        for (double d : m_Numbers)
            ar << d;
        return;
    }
    if (version >= kVersionHitMark) {
        uint16_t count = 0;
        ar >> count;
        // Each number takes 8 bytes, so the count is held against the data left before the vector
        // is sized.
        ar.EnsureAvailable(ULONGLONG(count) * 8);
        m_Numbers.assign(count, 0.0);
        for (double& d : m_Numbers)
            ar >> d;
        return;
    }
    SkipTwo(ar);
    std::vector<uint32_t> whole;
    ReadValues(ar, whole);
    m_Numbers.assign(whole.begin(), whole.end());
}

int CDateCol::GetKind() const { return FK_DATE; }

uint32_t CDateCol::GetValue(int i) const
{
    if (i < 0 || size_t(i) >= m_Dates.size()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return 0;
    }
    return m_Dates[size_t(i)];
}

// A formula is shown as it stands, a date in its formatted form, and the value 0 as an empty text.
std::string CDateCol::GetValueText(int i, int flags) const
{
    if (!IsIndex(i))
        return {};
    if (IsFormulaText(m_Texts[size_t(i)]))
        return WithFont(i, m_Texts[size_t(i)], flags);
    const uint32_t value = GetValue(i);
    return WithFont(i, value == 0 ? std::string() : FormatDate(CCalDate::FromValue(value), false), flags);
}

void CDateCol::SerializeOwn(CArchive& ar, int version)
{
    if (ar.IsStoring()) {
        if (version >= kVersionDateValues) {
            WriteValues(ar, m_Dates);
            return;
        }
        // Versions below 47 store seconds instead of compact dates. A day is written as its local
        // midnight, and one before 1970 comes back as no date.
        std::vector<uint32_t> times;
        for (uint32_t date : m_Dates)
            times.push_back(TimeOfCompactDate(date));
        WriteValues(ar, times);
        return;
    }
    // Such a version is reported, but reading goes on in the same layout as for the versions after
    // it.
    if (version < kVersionOldestDates)
        ReportAssertFailure(__FILE__, __LINE__);
    ReadValues(ar, m_Dates);
    // Until this loop m_Dates holds the raw seconds from the file. They are converted in place.
    if (version < kVersionDateValues)
        for (uint32_t& date : m_Dates)
            date = CompactDateOfTime(date);
}

int CComboCol::GetKind() const { return FK_LIST; }

int CComboCol::GetValue(int i) const
{
    if (i < 0 || size_t(i) >= m_ListIndexes.size()) {
        ReportAssertFailure(__FILE__, __LINE__);
        return -1;
    }
    return m_ListIndexes[size_t(i)];
}

std::string CComboCol::GetValueText(int i, int flags) const
{
    if (!IsIndex(i))
        return {};
    const int index = GetValue(i);
    // An index of -1, or one beyond the list, gives an empty text.
    const std::string text = index >= 0 && size_t(index) < m_ListValues.size() ? m_ListValues[size_t(index)] : "";
    return WithFont(i, text, flags);
}

void CComboCol::SerializeOwn(CArchive& ar, int version)
{
    // Before version 72 a list column has no stored form of its own. MakeOldColumn writes such
    // columns as text columns instead.
    if (version < kVersionComboValues)
        return;
    if (ar.IsStoring()) {
        WriteStrings(ar, m_ListValues);
        WriteValues(ar, m_ListIndexes);
        // Versions 72 and 73 keep the fonts here, since the shared part holds them only from 74
        // on. They are read before RebuildTexts needs them.
        if (version <= kVersionComboFonts)
            WriteStrings(ar, m_FontDescriptions);
        return;
    }
    ReadStrings(ar, m_ListValues);
    ReadValues(ar, m_ListIndexes);
    if (version <= kVersionComboFonts)
        ReadStrings(ar, m_FontDescriptions);
}

// ---- the column element in and out of the older form ---------------------------------------

bool IsOldColumn(const CElementData* element) { return dynamic_cast<const CColData*>(element) != nullptr; }

// Builds the present form from an old column: identity, width and kind first, then one cell for
// each text. The old column is only read and stays with the caller.
CColumnData::CColumnData(const CColData& old) : CDocData(old)
{
    InitPlain();
    SetGuidRaw(old.GetGuidRaw());
    SetStateBits(State::SearchHit1, old.m_bHitMark);
    m_nWidth = old.m_nWidth;
    m_nCounter = -1;
    m_nCurrentCell = 0;
    m_dwOptions = 0;
    m_strDefaultText.clear();
    const int kind = old.GetKind();
    SetKind(kind);
    const auto* combo = dynamic_cast<const CComboCol*>(&old);
    if (kind == FK_LIST) {
        // The list goes into the default property before the cells are made, because each cell
        // starts as a copy of it and is then given an index into that list.
        if (combo)
            m_defaultProperty.SetListValues(combo->m_ListValues, true);
        else
            ReportAssertFailure(__FILE__, __LINE__);
    }
    const int n = int(old.m_Texts.size());
    m_cells.SetSize(n);
    for (int k = 0; k < n; ++k) {
        CCellProperty cell(m_defaultProperty);
        const std::string& text = old.m_Texts[size_t(k)];
        // Text and formula cells take the text that GetValueText returns. Other cells take the
        // value itself, so a number does not pass through its "%e" text and lose digits.
        if (kind == FK_TEXT || IsFormulaText(text)) {
            cell.SetText(old.GetValueText(k, 4), false);
        } else {
            // A currency column is caught by this test too, as its class derives from the numeric
            // one. Where a file holds fewer values than texts, the missing ones become the empty
            // number, no date or index -1.
            if (const auto* numbers = dynamic_cast<const CNumericCol*>(&old))
                cell.SetNumberValue(k < numbers->GetValueCount() ? numbers->GetValue(k) : CColData::kEmptyNumber, true);
            else if (const auto* dates = dynamic_cast<const CDateCol*>(&old))
                cell.SetDateValue(CCalDate::FromValue(k < dates->GetValueCount() ? dates->GetValue(k) : 0), true);
            else if (combo)
                cell.SetListIndex(k < combo->GetValueCount() ? combo->GetValue(k) : -1, true);
            // Needed only for value cells, since a formula's font was already worked into its text
            // above.
            const std::string font = size_t(k) < old.m_FontDescriptions.size() ? old.m_FontDescriptions[size_t(k)] : "";
            if (!font.empty())
                cell.SetFontDescription(font);
        }
        *m_cells.GetAt(k) = cell;
    }
}

// Builds the older form of this column, and the caller owns the result. The class is chosen by
// kind, ConvertFrom fills the shared part, and the casts below add the values for that class.
CColData* CColumnData::MakeOldColumn(bool before72)
{
    std::unique_ptr<CColData> old;
    switch (m_nKind) {
    case FK_NUMERIC: old = std::make_unique<CNumericCol>(*this); break;
    case FK_CURRENCY: old = std::make_unique<CCurrencyCol>(*this); break;
    case FK_DATE: old = std::make_unique<CDateCol>(*this); break;
    case FK_LIST:
        // With no list form before version 72, the cells are written as their display text and the
        // list of choices is not kept.
        if (before72)
            old = std::make_unique<CStringCol>(*this);
        else
            old = std::make_unique<CComboCol>(*this);
        break;
    default: old = std::make_unique<CStringCol>(*this); break;
    }
    const std::vector<int> order = old->ConvertFrom(*this);
    if (auto* text = dynamic_cast<CStringCol*>(old.get())) {
        // Going through the order from ConvertFrom keeps entry k of the values next to entry k of
        // the texts.
        for (int c : order) {
            std::string display;
            GetCellDisplayText(c, display, 4);
            text->m_RichTexts.push_back(display);
        }
    } else if (auto* numbers = dynamic_cast<CNumericCol*>(old.get())) {
        for (int c : order) {
            double number = 0;
            // A cell without a number gets the empty marker, so it stays distinct from a cell that
            // holds 0.
            numbers->m_Numbers.push_back(GetCellConst(c).GetNumberValue(number) ? number : CColData::kEmptyNumber);
        }
    } else if (auto* dates = dynamic_cast<CDateCol*>(old.get())) {
        for (int c : order) {
            CCalDate date;
            dates->m_Dates.push_back(GetCellConst(c).GetDateValue(date) ? date.Value() : 0);
        }
    } else if (auto* combo = dynamic_cast<CComboCol*>(old.get())) {
        m_defaultProperty.GetListValues(combo->m_ListValues);
        for (int c : order)
            combo->m_ListIndexes.push_back(GetCellConst(c).GetListIndex());
    }
    // The constructor above pairs texts and values by index, so a difference in their counts is
    // reported.
    if (old->GetValueCount() != int(old->m_Texts.size()))
        ReportAssertFailure(__FILE__, __LINE__);
    return old.release();
}

// Reads a text column directly, without a class lookup in the archive, and converts it at once.
// The caller owns the result.
CColumnData* ReadOldTextColumn(CArchive& ar)
{
    CStringCol old;
    old.Serialize(ar);
    return new CColumnData(old);
}

// ---- the oldest database members ------------------------------------------------------------

void CFilter::Serialize(CArchive& ar)
{
    ASSERT(ar.IsLoading());
    if (ar.IsStoring())
        ar.ThrowArchive(CArchiveException::generic);
    // The members are read in file order and dropped. Reading them is still necessary, as the next
    // object starts right behind them.
    std::vector<BYTE> bytes;
    ReadValues(ar, bytes);
    uint16_t values[3];
    ar >> values[0] >> values[1] >> values[2];
    std::string first, second;
    ar >> first >> second;
}

void CRefNumbers::Serialize(CArchive& ar)
{
    ASSERT(ar.IsLoading());
    if (ar.IsStoring())
        ar.ThrowArchive(CArchiveException::generic);
    // Read and dropped like the filter, only to bring the archive to the next object.
    std::vector<uint32_t> numbers;
    ReadValues(ar, numbers);
    uint32_t last = 0;
    ar >> last;
}

// ---- the topics' hook ------------------------------------------------------------------------

CElementData* CDatabaseTopicKinds::ReplacementForWriting(CElementData* child, int version)
{
    // Null means no replacement: the child is no column, or the version is too new for the older
    // classes. Otherwise the caller receives a new element and the child stays as it is.
    CColumnData* column = child ? child->AsColumn() : nullptr;
    if (!column || version > kOldColumnsUpTo)
        return nullptr;
    return column->MakeOldColumn(version < kVersionComboValues);
}

namespace {
// As long as no converter is set, marked notes stay notes.
ReportFromNote theReportNoteConverter = nullptr;
}

void SetReportNoteConverter(ReportFromNote converter) { theReportNoteConverter = converter; }

// Returns a new element to take the child's place, or null to keep the child. The child is not
// deleted here.
CElementData* CDatabaseTopicKinds::ReplacementForReading(CCollectionData* parent, CElementData* child,
                                                         bool /*formMark*/)
{
    // The run-time class answers first: a cast costs more, for every item a load reads.
    if (child && child->IsKindOf(KV_RUNTIME_CLASS(CColData)))
        if (const auto* old = dynamic_cast<const CColData*>(child))
            return new CColumnData(*old);
    // A note that is exactly a note and carries the report mark becomes a report.
    CDocData* note = child ? child->AsDocument() : nullptr;
    // The class is compared exactly, so a class derived from the note's is left alone. Notes under
    // a parent with a read-only source are not converted either.
    if (note && theReportNoteConverter && child->GetRuntimeClass() == KV_RUNTIME_CLASS(CDocData) &&
        child->GetTypeCode() == ET_NOTE && (note->GetDocFlags() & DOCF_UNUSED_10) != 0 &&
        !(parent && parent->GetReadOnlySource()))
        return theReportNoteConverter(*note);
    return nullptr;
}

CDatabaseTopicKinds& GetDatabaseTopicKinds()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static CDatabaseTopicKinds kinds;
    return kinds;
}
