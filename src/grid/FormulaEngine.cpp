/*
 * Keeps the values and formulas of a sheet, finds which formulas a change reaches and runs them in
 * dependency order. Setting a cell stores its value or compiled formula, records what the formula
 * reads and queues the formulas to run, but nothing is computed until Recalculate or
 * RecalculateAll. Run then gathers the reached formulas, orders them and has Evaluate work through
 * each one on a value stack shared by the whole engine. References to one cell are kept with that
 * cell and block references in lists per column, so changing a cell means looking in both. Reset
 * sets the sheet's size and must come before cells are set. Rows and columns are 1-based, while
 * cells and formulas are held by index, with -1 for none.
 */
#include "grid/FormulaEngine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

// Range entries of a column are searched in blocks of this many, each with its lowest bottom row
// known, so that a query skips the blocks that end above the row.
constexpr size_t kRangeBlock = 64;

// GetValue returns a reference, so a cell without an entry needs a value that outlives the call;
// the one static object serves them all.
const CFormulaValue& EmptyValue()
{
    static const CFormulaValue empty;
    return empty;
}

// A single value: a one-cell matrix stands for its cell.
const CFormulaValue& Scalar(const CFormulaValue& value)
{
    // The reference returned points into the argument, so it must not be used after that value is
    // changed or destroyed.
    if (value.IsMatrix()) {
        const CFormulaMatrix& matrix = value.GetMatrix();
        if (matrix.rows == 1 && matrix.columns == 1)
            return matrix.At(0, 0);
    }
    return value;
}

// A value as a cell holds it: nothing gives 0, an infinite or undefined number #NUM!.
CFormulaValue Cell(const CFormulaValue& value)
{
    if (value.IsEmpty())
        return CFormulaValue::Number(0);
    // Checked stops such numbers in arithmetic already; this also covers those that come from a
    // function body or a constant.
    if (value.IsNumber() && !std::isfinite(value.GetNumber()))
        return CFormulaValue::Error(EFormulaError::Num);
    return value;
}

// Reads a whole text as a decimal number, blanks at either end allowed: " -2.5 " gives -2.5, while
// "12a" and "" fail. The number in out counts only when the result is true, since "12a" leaves 12
// there.
bool ParseNumberText(const std::string& text, double& out)
{
    size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const bool negative = first < last && *first == '-';
    // The sign is taken off by hand because std::from_chars accepts no leading "+". Just one is
    // skipped, so "+-5" fails at the digit test below.
    if (first < last && (*first == '+' || *first == '-'))
        ++first;
    // A decimal number only: a digit or a point after the one sign, no "inf" or "nan".
    if (first == last || !(std::isdigit(static_cast<unsigned char>(*first)) || *first == '.'))
        return false;
    const auto result = std::from_chars(first, last, out);
    if (negative)
        out = -out;
    // Three conditions: the number was in range for a double, nothing is left over after it, and
    // it is finite. "1e999" fails on the first.
    return result.ec == std::errc() && result.ptr == last && std::isfinite(out);
}

// The value as a number; false with the error to give when it is none.
bool ToNumber(const CFormulaValue& raw, double& out, CFormulaValue& error)
{
    // A block of several cells is still a matrix after this and gives a Value error; only a
    // one-cell block can act as a number.
    const CFormulaValue& value = Scalar(raw);
    switch (value.Kind()) {
    case CFormulaValue::EKind::Number:
    case CFormulaValue::EKind::Boolean: out = value.GetNumber(); return true;
    case CFormulaValue::EKind::Empty: out = 0; return true;
    case CFormulaValue::EKind::Text:
        if (ParseNumberText(value.GetText(), out))
            return true;
        error = CFormulaValue::Error(EFormulaError::Value);
        return false;
    // The operand's own error is passed on unchanged, so the first cause shows in the cells that
    // depend on it.
    case CFormulaValue::EKind::Error: error = value; return false;
    case CFormulaValue::EKind::Matrix: error = CFormulaValue::Error(EFormulaError::Value); return false;
    }
    return false;
}

// The text counterpart of ToNumber, with the same rules for errors and matrices. An empty value
// gives an empty text here, not "0", so joining an empty cell adds nothing.
bool ToText(const CFormulaValue& raw, std::string& out, CFormulaValue& error)
{
    const CFormulaValue& value = Scalar(raw);
    switch (value.Kind()) {
    case CFormulaValue::EKind::Number: out = FormatFormulaNumber(value.GetNumber()); return true;
    case CFormulaValue::EKind::Boolean: out = value.GetBoolean() ? "TRUE" : "FALSE"; return true;
    case CFormulaValue::EKind::Empty: out.clear(); return true;
    case CFormulaValue::EKind::Text: out = value.GetText(); return true;
    case CFormulaValue::EKind::Error: error = value; return false;
    case CFormulaValue::EKind::Matrix: error = CFormulaValue::Error(EFormulaError::Value); return false;
    }
    return false;
}

// Turns overflow and undefined results into #NUM!, so that no infinity or NaN travels on through
// later operations.
CFormulaValue Checked(double result)
{
    return std::isfinite(result) ? CFormulaValue::Number(result) : CFormulaValue::Error(EFormulaError::Num);
}

CFormulaValue Arithmetic(EFormulaOp op, const CFormulaValue& left, const CFormulaValue& right)
{
    double a = 0, b = 0;
    CFormulaValue error;
    // The left operand is converted first and its failure ends the test, so with errors on both
    // sides the left one is returned.
    if (!ToNumber(left, a, error) || !ToNumber(right, b, error))
        return error;
    switch (op) {
    case EFormulaOp::Add: return Checked(a + b);
    case EFormulaOp::Subtract: return Checked(a - b);
    case EFormulaOp::Multiply: return Checked(a * b);
    case EFormulaOp::Divide: return b == 0 ? CFormulaValue::Error(EFormulaError::Div0) : Checked(a / b);
    case EFormulaOp::Power:
        // Both zero-base cases come before std::pow, which would give 1 for 0^0 and infinity for
        // 0^-1. They yield #NUM! and a Div0 error instead.
        if (a == 0 && b == 0)
            return CFormulaValue::Error(EFormulaError::Num);
        if (a == 0 && b < 0)
            return CFormulaValue::Error(EFormulaError::Div0);
        return Checked(std::pow(a, b));
    default: return CFormulaValue::Error(EFormulaError::Value);
    }
}

// Numbers before texts before booleans; an empty cell takes the other side's kind; texts
// compare without regard to case.
CFormulaValue Compare(EFormulaOp op, const CFormulaValue& rawLeft, const CFormulaValue& rawRight)
{
    CFormulaValue left = Scalar(rawLeft), right = Scalar(rawRight);
    if (left.IsError())
        return left;
    if (right.IsError())
        return right;
    if (left.IsMatrix() || right.IsMatrix())
        return CFormulaValue::Error(EFormulaError::Value);
    auto standIn = [](const CFormulaValue& other) {
        if (other.IsText())
            return CFormulaValue::Text(std::string());
        if (other.IsBoolean())
            return CFormulaValue::Boolean(false);
        return CFormulaValue::Number(0);
    };
    // With both sides empty, the left becomes 0 first and the right then follows the left, so two
    // empty cells compare as equal. An empty cell against "" also compares as equal, through the
    // empty text.
    if (left.IsEmpty())
        left = standIn(right);
    if (right.IsEmpty())
        right = standIn(left);
    auto rank = [](const CFormulaValue& v) { return v.IsNumber() ? 0 : v.IsText() ? 1 : 2; };
    int order = 0;
    // Different kinds are decided by rank alone, without conversion: 5 < "1" is true because
    // numbers rank 0 and texts 1.
    if (rank(left) != rank(right))
        order = rank(left) < rank(right) ? -1 : 1;
    else if (left.IsText())
        order = CompareTextsNoCase(left.GetText(), right.GetText());
    else
        order = left.GetNumber() < right.GetNumber() ? -1 : left.GetNumber() > right.GetNumber() ? 1 : 0;
    bool result = false;
    switch (op) {
    case EFormulaOp::Equal: result = order == 0; break;
    case EFormulaOp::NotEqual: result = order != 0; break;
    case EFormulaOp::Less: result = order < 0; break;
    case EFormulaOp::Greater: result = order > 0; break;
    case EFormulaOp::LessEqual: result = order <= 0; break;
    case EFormulaOp::GreaterEqual: result = order >= 0; break;
    default: break;
    }
    return CFormulaValue::Boolean(result);
}

// Days from 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the end. For 1970-01-01 this makes y 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down; yoe then
    // stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The reverse of DaysFromCivil, through the same March-based years and 400-year eras of 146097
// days.
void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    // mp is 0 for March and 11 for February. From 10 on the month is January or February, which is
    // why the next line adds one to the year.
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(yoe + era * 400 + (month <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kSerialEpoch = -25569;

} // namespace

// At most 15 significant digits hide binary rounding: 0.1 + 0.2 gives "0.3". Zero is handled first
// so that a negative zero does not show as "-0".
std::string FormatFormulaNumber(double number)
{
    if (number == 0)
        return "0";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// Day 0 is 1899-12-30, so 1900-01-01 gives 2. The time of day is the fraction, which callers add
// themselves.
double DaySerialFromDate(int year, int month, int day) { return double(DaysFromCivil(year, month, day) - kSerialEpoch); }

void DateFromDaySerial(double serial, int& year, int& month, int& day)
{
    // Rounding down, not toward zero, keeps a time before day 0 on its own date: -0.5 belongs to
    // day -1, 1899-12-31 less two days.
    CivilFromDays(std::int64_t(std::floor(serial)) + kSerialEpoch, year, month, day);
}

// Splits a serial into its day and whole seconds from 0 to 86399; 1.5 gives day 1 and 43200.
void SplitDaySerial(double serial, long long& day, int& seconds)
{
    constexpr long long kDayMilliseconds = 86400000;
    day = static_cast<long long>(std::floor(serial));
    // The fraction is rounded to milliseconds before the seconds are cut off. Cutting at once
    // could lose a second where the fraction lies just below a whole one.
    long long milliseconds = std::llround((serial - std::floor(serial)) * double(kDayMilliseconds));
    // Rounding can reach a full day: 0.9999999999 becomes 86400000 milliseconds, which must be
    // carried to second 0 of day 1.
    if (milliseconds >= kDayMilliseconds) {
        ++day;
        milliseconds -= kDayMilliseconds;
    }
    seconds = int(milliseconds / 1000);
}

// ---- cells, formulas and the graph ------------------------------------------------------------

struct CFormulaEngine::CCell
{
    // For a formula cell this is the last result; it stays as it was until the next run.
    CFormulaValue value;
    std::int32_t row = 0, column = 0;
    // Index into m_formulas, or -1 for a plain value. CFormula::cell points back, and both must be
    // set together.
    std::int32_t formula = -1;
    std::vector<std::int32_t> dependants; // formulas that read this cell by itself
};

// A slot that is reused after its formula goes. The index is the formula's identity in the
// dependants, the column ranges, the seeds and the volatile list.
struct CFormulaEngine::CFormula
{
    CFormulaCode code;
    std::int32_t cell = -1;
    bool alive = false;
    bool calculated = false;              // has run since it was set
    std::unique_ptr<CFormulaValue> matrix; // the last result when it was a matrix
};

// The block references that cover one column. Entries are ordered by top row and grouped in
// blocks, so CollectDependants can pass over whole blocks. While sorted is false, blockBottom is
// out of date and must not be read.
struct CFormulaEngine::CColumnRanges
{
    struct CEntry
    {
        std::int32_t top, bottom, formula;
    };
    std::vector<CEntry> entries; // by top row once sorted
    std::vector<std::int32_t> blockBottom; // the largest bottom row of each block
    bool sorted = true;

    // An entry at or below the last top row keeps the order, as a load row by row adds them.
    void Add(const CEntry& entry)
    {
        const bool inOrder = sorted && (entries.empty() || entries.back().top <= entry.top);
        entries.push_back(entry);
        if (!inOrder) {
            sorted = false;
            return;
        }
        // With 65 entries the last has index 64 and so opens block 1; otherwise the entry only
        // raises the bottom of the current last block.
        const size_t block = (entries.size() - 1) / kRangeBlock;
        if (block == blockBottom.size())
            blockBottom.push_back(entry.bottom);
        else
            blockBottom[block] = std::max(blockBottom[block], entry.bottom);
    }

    // Restores the order and the block bottoms after an entry came out of order or Unregister
    // removed some. It is put off until a query, so many changes in a row cost one sort.
    void Sort()
    {
        if (sorted)
            return;
        std::sort(entries.begin(), entries.end(), [](const CEntry& a, const CEntry& b) { return a.top < b.top; });
        // Rounds up for a part-filled last block: 65 entries need 2. Starting at 0 is low enough
        // because Register clips rows to 1 and above.
        blockBottom.assign((entries.size() + kRangeBlock - 1) / kRangeBlock, 0);
        for (size_t i = 0; i < entries.size(); ++i)
            blockBottom[i / kRangeBlock] = std::max(blockBottom[i / kRangeBlock], entries[i].bottom);
        sorted = true;
    }
};

CFormulaEngine::CFormulaEngine()
{
    // The date part is the day serial and the time a fraction of 86400 seconds, so noon adds 0.5.
    clock = [] {
        const std::time_t now = std::time(nullptr);
        struct tm local {};
        localtime_r(&now, &local);
        return DaySerialFromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
               (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) / 86400.0;
    };
    m_generator.seed(std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The lambda holds this engine's address and draws from its generator, so it must not outlive
    // the engine or be carried over to another one. Results are at least 0 and below 1.
    random = [this] { return std::uniform_real_distribution<double>(0.0, 1.0)(m_generator); };
}

// Defined here because CCell, CFormula and CColumnRanges are complete only in this file, and
// destroying their containers needs that.
CFormulaEngine::~CFormulaEngine() = default;

void CFormulaEngine::Reset(int rows, int columns)
{
    m_rows = std::max(0, rows);
    m_columns = std::max(0, columns);
    // One slot for each position of the sheet, but cell entries are made only when a position is
    // first needed. The marks of Run may stay, since it raises the epoch before it uses them.
    m_index.assign(size_t(m_rows) * size_t(m_columns), -1);
    m_cells.clear();
    m_formulas.clear();
    m_freeFormulas.clear();
    m_ranges.assign(size_t(m_columns), CColumnRanges{});
    m_seeds.clear();
    m_volatile.clear();
    m_liveFormulas = 0;
    m_lastRunCount = 0;
    m_loading = false;
}

int CFormulaEngine::CellIndex(int row, int column) const
{
    if (row < 1 || column < 1 || row > m_rows || column > m_columns)
        return -1;
    // Row by row from 0: with 3 columns, row 2 and column 3 give 1 * 3 + 2 = 5.
    return (row - 1) * m_columns + (column - 1);
}

int CFormulaEngine::FindCell(int row, int column) const
{
    const int index = CellIndex(row, column);
    return index < 0 ? -1 : m_index[size_t(index)];
}

// Finds the cell's entry or makes an empty one; -1 when it lies off the sheet. Entries are not
// removed before Reset, so an index stays good while others are added.
int CFormulaEngine::TakeCell(int row, int column)
{
    const int index = CellIndex(row, column);
    if (index < 0)
        return -1;
    std::int32_t& cell = m_index[size_t(index)];
    if (cell < 0) {
        cell = std::int32_t(m_cells.size());
        m_cells.emplace_back();
        m_cells.back().row = row;
        m_cells.back().column = column;
    }
    return cell;
}

const CFormulaValue& CFormulaEngine::GetValue(int row, int column) const
{
    const int cell = FindCell(row, column);
    return cell < 0 ? EmptyValue() : m_cells[size_t(cell)].value;
}

bool CFormulaEngine::HasFormula(int row, int column) const
{
    const int cell = FindCell(row, column);
    return cell >= 0 && m_cells[size_t(cell)].formula >= 0;
}

bool CFormulaEngine::IsInvalidFormula(int row, int column) const
{
    const int cell = FindCell(row, column);
    return cell >= 0 && m_cells[size_t(cell)].formula >= 0 &&
           !m_formulas[size_t(m_cells[size_t(cell)].formula)].code.valid;
}

EFormulaShow CFormulaEngine::GetShow(int row, int column) const
{
    const int cell = FindCell(row, column);
    if (cell < 0 || m_cells[size_t(cell)].formula < 0)
        return EFormulaShow::General;
    return m_formulas[size_t(m_cells[size_t(cell)].formula)].code.show;
}

// Records what a formula reads, so that a change there finds it. Its code must be compiled
// already, and Unregister must later see the same references to undo this.
void CFormulaEngine::Register(int formula)
{
    const CFormula& f = m_formulas[size_t(formula)];
    for (const CFormulaRef& ref : f.code.refs) {
        if (ref.top == ref.bottom && ref.left == ref.right) {
            // An empty cell gets an entry too, as the dependants need a place before the cell
            // holds anything. A formula naming the cell twice is listed twice, which Run's
            // counting allows for.
            const int cell = TakeCell(ref.top, ref.left);
            if (cell >= 0)
                m_cells[size_t(cell)].dependants.push_back(formula);
            continue;
        }
        // Only the part on the sheet is recorded. B2:D5 adds rows 2 to 5 to the lists of columns
        // 2, 3 and 4.
        const int top = std::max(1, ref.top), bottom = std::min(m_rows, ref.bottom);
        const int right = std::min(m_columns, ref.right);
        if (top > bottom)
            continue;
        for (int c = std::max(1, ref.left); c <= right; ++c) {
            m_ranges[size_t(c - 1)].Add({top, bottom, formula});
        }
    }
}

void CFormulaEngine::Unregister(int formula)
{
    const CFormula& f = m_formulas[size_t(formula)];
    for (const CFormulaRef& ref : f.code.refs) {
        if (ref.top == ref.bottom && ref.left == ref.right) {
            const int cell = FindCell(ref.top, ref.left);
            if (cell < 0)
                continue;
            auto& list = m_cells[size_t(cell)].dependants;
            list.erase(std::remove(list.begin(), list.end(), formula), list.end());
            continue;
        }
        const int right = std::min(m_columns, ref.right);
        for (int c = std::max(1, ref.left); c <= right; ++c) {
            CColumnRanges& ranges = m_ranges[size_t(c - 1)];
            const size_t before = ranges.entries.size();
            ranges.entries.erase(std::remove_if(ranges.entries.begin(), ranges.entries.end(),
                                                [&](const CColumnRanges::CEntry& e) { return e.formula == formula; }),
                                 ranges.entries.end());
            // Removal leaves the order intact but shifts entries between blocks, so the block
            // bottoms have to be built anew.
            if (ranges.entries.size() != before)
                ranges.sorted = false;
        }
    }
}

void CFormulaEngine::RemoveFormulaOf(int cell)
{
    const int formula = m_cells[size_t(cell)].formula;
    if (formula < 0)
        return;
    // Has to come first, since it reads the references that the assignment below wipes out.
    Unregister(formula);
    CFormula& f = m_formulas[size_t(formula)];
    // Clears alive and calculated too. The index may remain in m_seeds or m_volatile, where the
    // alive test drops it; if the slot has been reused, it then stands for the new formula.
    f = CFormula{};
    m_freeFormulas.push_back(formula);
    m_cells[size_t(cell)].formula = -1;
    --m_liveFormulas;
}

// Appends the formulas that read a cell, directly or in a block. One formula can appear more than
// once. It may sort the column's ranges, so it is not const.
void CFormulaEngine::CollectDependants(int row, int column, std::vector<std::int32_t>& out)
{
    const int cell = FindCell(row, column);
    if (cell >= 0) {
        const auto& list = m_cells[size_t(cell)].dependants;
        out.insert(out.end(), list.begin(), list.end());
    }
    if (column < 1 || column > m_columns)
        return;
    CColumnRanges& ranges = m_ranges[size_t(column - 1)];
    if (ranges.entries.empty())
        return;
    ranges.Sort();
    // Entries before this point start at or above the row; the later ones start below it and
    // cannot contain it.
    const auto end = std::upper_bound(ranges.entries.begin(), ranges.entries.end(), row,
                                      [](int r, const CColumnRanges::CEntry& e) { return r < e.top; });
    const size_t count = size_t(end - ranges.entries.begin());
    for (size_t block = 0; block * kRangeBlock < count; ++block) {
        // Not one entry of this block reaches down to the row, so its 64 need no look.
        if (ranges.blockBottom[block] < row)
            continue;
        const size_t last = std::min(count, (block + 1) * kRangeBlock);
        for (size_t i = block * kRangeBlock; i < last; ++i)
            if (ranges.entries[i].bottom >= row)
                out.push_back(ranges.entries[i].formula);
    }
}

void CFormulaEngine::MarkDependants(int row, int column)
{
    // Nothing is queued during a load because RecalculateAll takes all live formulas anyway.
    if (!m_loading)
        CollectDependants(row, column, m_seeds);
}

void CFormulaEngine::SetValue(int row, int column, CFormulaValue value)
{
    if (CellIndex(row, column) < 0)
        return;
    const int existing = FindCell(row, column);
    // Clearing a cell without an entry changes no value, so no entry is made and no formula is
    // queued.
    if (existing < 0 && value.IsEmpty())
        return;
    const int cell = TakeCell(row, column);
    RemoveFormulaOf(cell);
    m_cells[size_t(cell)].value = std::move(value);
    MarkDependants(row, column);
}

// Returns false off the sheet or when the text does not compile. In the second case the formula is
// still stored, and evaluates to a Value error. The cell keeps its former value until the next
// run.
bool CFormulaEngine::SetFormula(int row, int column, std::string_view text)
{
    const int cell = TakeCell(row, column);
    if (cell < 0)
        return false;
    RemoveFormulaOf(cell);
    std::int32_t formula;
    if (!m_freeFormulas.empty()) {
        formula = m_freeFormulas.back();
        m_freeFormulas.pop_back();
    } else {
        formula = std::int32_t(m_formulas.size());
        m_formulas.emplace_back();
    }
    CFormula& f = m_formulas[size_t(formula)];
    f.code = CompileFormula(text, row, column);
    f.cell = cell;
    f.alive = true;
    m_cells[size_t(cell)].formula = formula;
    ++m_liveFormulas;
    Register(formula);
    if (f.code.isVolatile)
        m_volatile.push_back(formula);
    // The formula alone is enough as a seed: Run follows it to its dependants.
    if (!m_loading)
        m_seeds.push_back(formula);
    return f.code.valid;
}

void CFormulaEngine::Recalculate()
{
    // After a load no seeds were gathered, so only a full run brings the cells up to date.
    if (m_loading) {
        RecalculateAll();
        return;
    }
    std::vector<std::int32_t> seeds;
    // Takes the queue and leaves it empty, so the next call starts with the changes made after
    // this one.
    seeds.swap(m_seeds);
    // Volatile formulas that went are dropped on the way.
    m_volatile.erase(std::remove_if(m_volatile.begin(), m_volatile.end(),
                                    [&](std::int32_t f) { return !m_formulas[size_t(f)].alive || !m_formulas[size_t(f)].code.isVolatile; }),
                     m_volatile.end());
    // A slot freed and reused between two runs can be in the list twice, and std::unique removes
    // only neighbours, hence the sort.
    std::sort(m_volatile.begin(), m_volatile.end());
    m_volatile.erase(std::unique(m_volatile.begin(), m_volatile.end()), m_volatile.end());
    seeds.insert(seeds.end(), m_volatile.begin(), m_volatile.end());
    Run(seeds);
}

void CFormulaEngine::RecalculateAll()
{
    m_loading = false;
    m_seeds.clear();
    std::vector<std::int32_t> seeds;
    seeds.reserve(size_t(m_liveFormulas));
    for (size_t f = 0; f < m_formulas.size(); ++f)
        if (m_formulas[f].alive)
            seeds.push_back(std::int32_t(f));
    Run(seeds);
}

// The formulas reached from the seeds through their dependants, ordered by Kahn's algorithm
// over the edges found on the way; what stays unordered lies on or behind a cycle.
void CFormulaEngine::Run(std::vector<std::int32_t>& seeds)
{
    m_lastRunCount = 0;
    if (m_mark.size() < m_formulas.size()) {
        m_mark.resize(m_formulas.size(), 0);
        m_position.resize(m_formulas.size(), 0);
        m_indegree.resize(m_formulas.size(), 0);
    }
    // A formula is marked when its mark equals the epoch, so a new run needs no clearing. Fresh
    // marks are 0; when the counter wraps to 0 the marks are wiped and it restarts at 1.
    if (++m_epoch == 0) {
        std::fill(m_mark.begin(), m_mark.end(), 0);
        m_epoch = 1;
    }
    std::vector<std::int32_t> nodes;
    nodes.reserve(seeds.size());
    for (std::int32_t f : seeds)
        if (f >= 0 && size_t(f) < m_formulas.size() && m_formulas[size_t(f)].alive && m_mark[size_t(f)] != m_epoch) {
            m_mark[size_t(f)] = m_epoch;
            nodes.push_back(f);
        }
    std::vector<std::int32_t> edges;
    std::vector<std::int32_t> edgeStart;
    edgeStart.reserve(nodes.size() + 1);
    // The list grows while it is walked, so it needs an index and a fresh size each time. The
    // dependants of nodes[i] lie in edges from edgeStart[i] up to edgeStart[i + 1].
    for (size_t i = 0; i < nodes.size(); ++i) {
        edgeStart.push_back(std::int32_t(edges.size()));
        const CCell& cell = m_cells[size_t(m_formulas[size_t(nodes[i])].cell)];
        const size_t first = edges.size();
        CollectDependants(cell.row, cell.column, edges);
        for (size_t e = first; e < edges.size(); ++e) {
            const std::int32_t d = edges[e];
            if (m_mark[size_t(d)] != m_epoch) {
                m_mark[size_t(d)] = m_epoch;
                nodes.push_back(d);
            }
        }
    }
    // Closes the range of the last node, which is read as edgeStart[at + 1] below.
    edgeStart.push_back(std::int32_t(edges.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        m_position[size_t(nodes[i])] = std::int32_t(i);
        m_indegree[size_t(nodes[i])] = 0;
    }
    // Duplicate edges count each time, and the loop after evaluation takes one off for each. With
    // =A1+A1 the formula waits at 2 until A1's formula has run and lowers it twice.
    for (std::int32_t d : edges)
        ++m_indegree[size_t(d)];
    std::vector<std::int32_t> ready;
    for (std::int32_t f : nodes)
        if (m_indegree[size_t(f)] == 0)
            ready.push_back(f);
    size_t done = 0;
    while (!ready.empty()) {
        const std::int32_t f = ready.back();
        ready.pop_back();
        ++done;
        CFormula& formula = m_formulas[size_t(f)];
        CFormulaValue result = Evaluate(formula);
        formula.calculated = true;
        // A cell holds one value: a matrix gives its first cell and is kept whole beside it.
        if (result.IsMatrix()) {
            const CFormulaMatrix& matrix = result.GetMatrix();
            // The first cell must be copied out before result is moved, as matrix refers into it.
            CFormulaValue first = matrix.cells.empty() ? CFormulaValue::Error(EFormulaError::Value) : Cell(matrix.At(0, 0));
            formula.matrix = std::make_unique<CFormulaValue>(std::move(result));
            result = std::move(first);
        } else
            formula.matrix.reset();
        // Stored before the counts of the dependants go down, so a formula that becomes ready
        // reads the new value.
        m_cells[size_t(formula.cell)].value = std::move(result);
        const std::int32_t at = m_position[size_t(f)];
        for (std::int32_t e = edgeStart[size_t(at)]; e < edgeStart[size_t(at) + 1]; ++e)
            if (--m_indegree[size_t(edges[size_t(e)])] == 0)
                ready.push_back(edges[size_t(e)]);
    }
    m_lastRunCount = int(nodes.size());
    if (done == nodes.size())
        return;
    // A count still above 0 means an input never finished. A formula that reads its own cell ends
    // here too, as its own edge keeps it at 1.
    for (std::int32_t f : nodes)
        if (m_indegree[size_t(f)] > 0)
            m_cells[size_t(m_formulas[size_t(f)].cell)].value = CFormulaValue::Error(EFormulaError::Cycle);
}

// ---- evaluation ------------------------------------------------------------------------------

CFormulaValue CFormulaEngine::RangeValue(const CFormulaOp& op) const
{
    // The fields are top row a, left column b, bottom row c and right column d. B2:C4 makes 3 rows
    // by 2 columns, six cells stored row by row. A block reaching past the sheet is an error and
    // is not clipped, unlike in Register.
    if (op.c > m_rows || op.d > m_columns)
        return CFormulaValue::Error(EFormulaError::Ref);
    CFormulaMatrix matrix;
    matrix.rows = op.c - op.a + 1;
    matrix.columns = op.d - op.b + 1;
    matrix.originRow = op.a;
    matrix.originColumn = op.b;
    matrix.cells.reserve(size_t(matrix.rows) * size_t(matrix.columns));
    for (int r = op.a; r <= op.c; ++r)
        for (int c = op.b; c <= op.d; ++c)
            matrix.cells.push_back(GetValue(r, c));
    return CFormulaValue::Matrix(std::move(matrix));
}

// Runs the compiled steps on m_stack: operands are pushed, and an operation replaces its operands
// with its result. Steps A1, B1, 2, Multiply, Add leave A1 + B1 * 2. Operations rely on the code
// having pushed their operands first.
CFormulaValue CFormulaEngine::Evaluate(const CFormula& formula)
{
    const CFormulaCode& code = formula.code;
    if (!code.valid)
        return CFormulaValue::Error(EFormulaError::Value);
    const CCell& self = m_cells[size_t(formula.cell)];
    // The function bodies get only their arguments and the engine, so the position and the
    // first-run flag are kept in members.
    m_currentRow = self.row;
    m_currentColumn = self.column;
    m_firstCalculation = !formula.calculated;
    m_stack.clear();
    for (const CFormulaOp& op : code.ops) {
        switch (op.op) {
        case EFormulaOp::Constant: m_stack.push_back(code.constants[size_t(op.a)]); break;
        case EFormulaOp::Cell:
            if (op.a > m_rows || op.b > m_columns)
                m_stack.push_back(CFormulaValue::Error(EFormulaError::Ref));
            else
                m_stack.push_back(GetValue(op.a, op.b));
            break;
        case EFormulaOp::Range: m_stack.push_back(RangeValue(op)); break;
        case EFormulaOp::Negate:
        case EFormulaOp::Percent: {
            double x = 0;
            CFormulaValue error;
            CFormulaValue& top = m_stack.back();
            if (!ToNumber(top, x, error))
                top = error;
            else
                top = CFormulaValue::Number(op.op == EFormulaOp::Negate ? -x : x / 100);
            break;
        }
        case EFormulaOp::Add:
        case EFormulaOp::Subtract:
        case EFormulaOp::Multiply:
        case EFormulaOp::Divide:
        case EFormulaOp::Power: {
            // Worked out before the pop because the operands are still read in place on the stack.
            // The result then takes the left operand's slot.
            CFormulaValue result = Arithmetic(op.op, m_stack[m_stack.size() - 2], m_stack.back());
            m_stack.pop_back();
            m_stack.back() = std::move(result);
            break;
        }
        case EFormulaOp::Concat: {
            std::string a, b;
            CFormulaValue error;
            // The right side is converted only if the left succeeded, so the left error wins here
            // as well.
            CFormulaValue result = ToText(m_stack[m_stack.size() - 2], a, error) && ToText(m_stack.back(), b, error)
                                       ? CFormulaValue::Text(a + b)
                                       : error;
            m_stack.pop_back();
            m_stack.back() = std::move(result);
            break;
        }
        case EFormulaOp::Equal:
        case EFormulaOp::NotEqual:
        case EFormulaOp::Less:
        case EFormulaOp::Greater:
        case EFormulaOp::LessEqual:
        case EFormulaOp::GreaterEqual: {
            CFormulaValue result = Compare(op.op, m_stack[m_stack.size() - 2], m_stack.back());
            m_stack.pop_back();
            m_stack.back() = std::move(result);
            break;
        }
        case EFormulaOp::Call: {
            const size_t count = size_t(op.a);
            // The arguments are the top count values, first argument first. The span looks
            // straight into m_stack, so the result must be complete before the stack is resized.
            // An unknown function gives a Name error.
            const std::span<const CFormulaValue> args(m_stack.data() + (m_stack.size() - count), count);
            CFormulaValue result = op.function ? op.function->body(args, *this) : CFormulaValue::Error(EFormulaError::Name);
            m_stack.resize(m_stack.size() - count);
            m_stack.push_back(std::move(result));
            break;
        }
        }
    }
    if (m_stack.empty())
        return CFormulaValue::Error(EFormulaError::Value);
    CFormulaValue result = std::move(m_stack.back());
    m_stack.clear();
    if (result.IsMatrix()) {
        const CFormulaMatrix& matrix = result.GetMatrix();
        if (matrix.rows == 1 && matrix.columns == 1)
            return Cell(matrix.At(0, 0));
        // A range's cells, not the range itself: the result does not follow the sheet.
        CFormulaMatrix copy;
        copy.rows = matrix.rows;
        copy.columns = matrix.columns;
        copy.cells.reserve(matrix.cells.size());
        // Empty cells of a block turn into 0 and infinite numbers into #NUM!, just as for a single
        // result.
        for (const CFormulaValue& cell : matrix.cells)
            copy.cells.push_back(Cell(cell));
        return CFormulaValue::Matrix(std::move(copy));
    }
    return Cell(result);
}

// The whole matrix behind a formula cell, or null for a plain cell, a single result or a formula
// that has not run. The formula owns it, so the pointer lasts only until that formula is run
// again, replaced or removed.
const CFormulaValue* CFormulaEngine::GetMatrixResult(int row, int column) const
{
    const int cell = FindCell(row, column);
    if (cell < 0 || m_cells[size_t(cell)].formula < 0)
        return nullptr;
    return m_formulas[size_t(m_cells[size_t(cell)].formula)].matrix.get();
}

double CFormulaEngine::Now() const { return clock ? clock() : 0; }

double CFormulaEngine::Random() const { return random ? random() : 0; }

// Unlike GetValue, which gives an empty value off the sheet, this gives a Ref error there, so the
// two cases can be told apart.
CFormulaValue CFormulaEngine::CellAt(int row, int column) const
{
    if (CellIndex(row, column) < 0)
        return CFormulaValue::Error(EFormulaError::Ref);
    return GetValue(row, column);
}
