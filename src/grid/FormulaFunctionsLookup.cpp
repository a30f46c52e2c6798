// Lookup, reference and interpolation worksheet functions.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "grid/FormulaFunctionsCommon.h"

namespace formula {
namespace {

constexpr int kMaxGridLine = 1 << 20;

V CellRef(Args args, Ctx context)
{
    KV_NUMBER_ARGS(column, row);
    if (column < 1 || row < 1 || column > kMaxGridLine || row > kMaxGridLine)
        return Err(EFormulaError::Ref);
    return context.CellAt(int(row), int(column));
}

// RANGEREF(N1, N2, N3, N4): the cells from column N1, row N2 to column N3, row N4.
V RangeRef(Args args, Ctx context)
{
    KV_NUMBER_ARGS(c1, r1, c2, r2);
    if (std::min({c1, r1, c2, r2}) < 1 || std::max({c1, r1, c2, r2}) > kMaxGridLine)
        return Err(EFormulaError::Ref);
    const int top = int(std::min(r1, r2)), bottom = int(std::max(r1, r2));
    const int left = int(std::min(c1, c2)), right = int(std::max(c1, c2));
    if (double(bottom - top + 1) * double(right - left + 1) > 1e6)
        return Err(EFormulaError::Ref);
    CFormulaMatrix matrix;
    matrix.rows = bottom - top + 1;
    matrix.columns = right - left + 1;
    matrix.originRow = top;
    matrix.originColumn = left;
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c)
            matrix.cells.push_back(context.CellAt(r, c));
    return V::Matrix(std::move(matrix));
}

V Choose(Args args, Ctx)
{
    KV_NUMBER_ARG(n, 0);
    n = std::trunc(n);
    if (n < 1 || n >= double(args.size()))
        return Err(EFormulaError::Value);
    return args[std::size_t(n)];
}

// INIT(X1, X2): X1 at the first calculation of the formula's cell, X2 at every later one.
V Init(Args args, Ctx context) { return args[context.IsFirstCalculation() ? 0 : 1]; }

// COL(C) and ROW(C): the grid column or row of a reference; without one, of the formula's cell.
V Col(Args args, Ctx context)
{
    if (args.empty())
        return Num(context.CurrentColumn());
    if (!args[0].IsMatrix() || args[0].GetMatrix().originColumn < 1)
        return args[0].IsError() ? args[0] : Err(EFormulaError::Value);
    return Num(args[0].GetMatrix().originColumn);
}

V Row(Args args, Ctx context)
{
    if (args.empty())
        return Num(context.CurrentRow());
    if (!args[0].IsMatrix() || args[0].GetMatrix().originRow < 1)
        return args[0].IsError() ? args[0] : Err(EFormulaError::Value);
    return Num(args[0].GetMatrix().originRow);
}

V Cols(Args args, Ctx)
{
    if (args[0].IsError())
        return args[0];
    return Num(args[0].IsMatrix() ? args[0].GetMatrix().columns : 1);
}

V Rows(Args args, Ctx)
{
    if (args[0].IsError())
        return args[0];
    return Num(args[0].IsMatrix() ? args[0].GetMatrix().rows : 1);
}

const V& FirstCell(const V& value)
{
    return value.IsMatrix() ? value.GetMatrix().At(0, 0) : value;
}

V NFunction(Args args, Ctx)
{
    const V& cell = FirstCell(args[0]);
    if (cell.IsError())
        return cell;
    return Num(cell.IsNumber() || cell.IsBoolean() ? cell.GetNumber() : 0);
}

V SFunction(Args args, Ctx)
{
    const V& cell = FirstCell(args[0]);
    if (cell.IsError())
        return cell;
    return V::Text(cell.IsText() ? cell.GetText() : std::string());
}

// Ordering of lookup values: numbers before texts, texts without regard to case.
int Compare(const V& a, const V& b)
{
    const bool aText = a.IsText(), bText = b.IsText();
    if (aText != bText)
        return aText ? 1 : -1;
    if (aText)
        return CompareTextsNoCase(a.GetText(), b.GetText());
    const double x = a.GetNumber(), y = b.GetNumber();
    return x < y ? -1 : x > y ? 1 : 0;
}

// The index of the value in the list by the match type: 1 the last not greater (list ascending),
// 0 the first equal, -1 the last not smaller (list descending); -1 when there is none.
int MatchIndex(const V& value, const std::vector<const V*>& list, int type)
{
    int found = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const V& cell = *list[i];
        if (cell.IsEmpty() || cell.IsError())
            continue;
        const int order = Compare(cell, value);
        if (type == 0) {
            if (order == 0)
                return int(i);
        } else if (type > 0) {
            if (order > 0)
                break;
            found = int(i);
        } else {
            if (order < 0)
                break;
            found = int(i);
        }
    }
    return found;
}

V Match(Args args, Ctx)
{
    const V& value = Scalar(args[0]);
    if (value.IsError())
        return value;
    if (!args[1].IsMatrix())
        return Err(EFormulaError::NA);
    KV_OPT_NUMBER_ARG(type, 2, 1);
    const CFormulaMatrix& matrix = args[1].GetMatrix();
    if (matrix.rows != 1 && matrix.columns != 1)
        return Err(EFormulaError::NA);
    std::vector<const V*> list;
    for (const V& cell : matrix.cells)
        list.push_back(&cell);
    const int index = MatchIndex(value, list, type > 0 ? 1 : type < 0 ? -1 : 0);
    return index < 0 ? Err(EFormulaError::NA) : Num(index + 1);
}

V Lookup(Args args, bool vertical)
{
    const V& value = Scalar(args[0]);
    if (value.IsError())
        return value;
    if (!args[1].IsMatrix())
        return Err(EFormulaError::NA);
    KV_NUMBER_ARG(offset, 2);
    const CFormulaMatrix& table = args[1].GetMatrix();
    const int count = vertical ? table.rows : table.columns;
    const int across = vertical ? table.columns : table.rows;
    offset = std::trunc(offset);
    if (offset < 1 || offset > across)
        return Err(EFormulaError::Ref);
    std::vector<const V*> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(&(vertical ? table.At(i, 0) : table.At(0, i)));
    // Numbers are looked up in an ascending first line, texts matched exactly.
    const int index = MatchIndex(value, keys, value.IsText() ? 0 : 1);
    if (index < 0)
        return Err(EFormulaError::NA);
    const int k = int(offset) - 1;
    return vertical ? table.At(index, k) : table.At(k, index);
}

V VLookup(Args args, Ctx) { return Lookup(args, true); }
V HLookup(Args args, Ctx) { return Lookup(args, false); }

bool Interpolate(const std::vector<double>& xs, const std::vector<double>& ys, double x, double& y)
{
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const double x0 = xs[i], x1 = xs[i + 1];
        if ((x0 <= x && x <= x1) || (x1 <= x && x <= x0)) {
            y = x1 == x0 ? ys[i] : ys[i] + (ys[i + 1] - ys[i]) * (x - x0) / (x1 - x0);
            return true;
        }
    }
    if (xs.size() == 1 && xs[0] == x) {
        y = ys[0];
        return true;
    }
    return false;
}

// INTERP2D(R1, R2, N): the value at N of the line through the points (R1, R2), taken piece by
// piece between neighbouring points.
V Interp2D(Args args, Ctx)
{
    std::vector<double> xs, ys;
    int r, c;
    V error;
    if (!MatrixNumbers(args[0], xs, r, c, error) || !MatrixNumbers(args[1], ys, r, c, error))
        return error;
    KV_NUMBER_ARG(x, 2);
    if (xs.size() != ys.size() || xs.empty())
        return Err(EFormulaError::Value);
    double y;
    return Interpolate(xs, ys, x, y) ? Num(y) : Err(EFormulaError::NA);
}

// INTERP3D(R, X, Y): bilinear interpolation in a table whose first row holds the X values and
// whose first column holds the Y values.
V Interp3D(Args args, Ctx)
{
    std::vector<double> cells;
    int rows, columns;
    V error;
    if (!MatrixNumbers(args[0], cells, rows, columns, error))
        return error;
    KV_NUMBER_ARG(x, 1);
    KV_NUMBER_ARG(y, 2);
    if (rows < 2 || columns < 2)
        return Err(EFormulaError::Value);
    auto at = [&](int r, int c) { return cells[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; };
    std::vector<double> xs, ys;
    for (int c = 1; c < columns; ++c)
        xs.push_back(at(0, c));
    for (int r = 1; r < rows; ++r)
        ys.push_back(at(r, 0));
    // Interpolate each row at x, then the column of results at y.
    std::vector<double> column;
    for (int r = 1; r < rows; ++r) {
        std::vector<double> line;
        for (int c = 1; c < columns; ++c)
            line.push_back(at(r, c));
        double value;
        if (!Interpolate(xs, line, x, value))
            return Err(EFormulaError::NA);
        column.push_back(value);
    }
    double value;
    return Interpolate(ys, column, y, value) ? Num(value) : Err(EFormulaError::NA);
}

const CFormulaFunction kFunctions[] = {
    {"CELLREF", 2, 2, CellRef, true},
    {"CHOOSE", 2, -1, Choose},
    {"COL", 0, 1, Col},
    {"COLS", 1, 1, Cols},
    {"HLOOKUP", 3, 3, HLookup},
    {"INIT", 2, 2, Init},
    {"INTERP2D", 3, 3, Interp2D},
    {"INTERP3D", 3, 3, Interp3D},
    {"MATCH", 2, 3, Match},
    {"N", 1, 1, NFunction},
    {"RANGEREF", 4, 4, RangeRef, true},
    {"ROW", 0, 1, Row},
    {"ROWS", 1, 1, Rows},
    {"S", 1, 1, SFunction},
    {"VLOOKUP", 3, 3, VLookup},
};

} // namespace

std::span<const CFormulaFunction> LookupFunctions() { return kFunctions; }

} // namespace formula
