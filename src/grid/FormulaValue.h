#pragma once
// The values a grid formula works with: empty, number, text (system code page bytes), boolean,
// error and matrix (a range's cells or a function's array result), and the worksheet functions'
// calling convention. The engine evaluates every argument before the call, so a function sees
// values only; a range argument arrives as a matrix that remembers the cells it came from.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class EFormulaError : std::uint8_t {
    Div0,  // "#DIV/0!"
    Value, // "#VALUE!": an argument of the wrong kind
    Ref,   // "#REF!": a reference outside the sheet
    Name,  // "#NAME?": an unknown function or name
    Num,   // "#NUM!": a number outside a function's domain
    NA,    // "#N/A": no value (a failed lookup)
    Cycle, // "#CYCLE!": the cell depends on itself
    Null,  // "#NULL!"
};
const char* FormulaErrorText(EFormulaError error);
// Texts ordered without regard to case, by the system code page's letters ("K\xD6LN" equals
// "k\xF6ln" in 1252): -1, 0 or 1.
int CompareTextsNoCase(std::string_view a, std::string_view b);

class CFormulaValue;

// Row-major cells; origin is the top-left cell (1-based grid row and column) when the matrix is a
// range of the sheet, 0 when it was computed.
struct CFormulaMatrix
{
    int rows = 0, columns = 0;
    int originRow = 0, originColumn = 0;
    std::vector<CFormulaValue> cells;
    const CFormulaValue& At(int row, int column) const; // 0-based
};

class CFormulaValue
{
public:
    enum class EKind : std::uint8_t { Empty, Number, Text, Boolean, Error, Matrix };

    CFormulaValue() = default;
    static CFormulaValue Number(double number);
    static CFormulaValue Text(std::string text);
    static CFormulaValue Boolean(bool value);
    static CFormulaValue Error(EFormulaError error);
    static CFormulaValue Matrix(CFormulaMatrix matrix);

    EKind Kind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == EKind::Empty; }
    bool IsNumber() const { return m_kind == EKind::Number; }
    bool IsText() const { return m_kind == EKind::Text; }
    bool IsBoolean() const { return m_kind == EKind::Boolean; }
    bool IsError() const { return m_kind == EKind::Error; }
    bool IsMatrix() const { return m_kind == EKind::Matrix; }

    // Number and boolean (1 or 0) as stored; meaningful only for those kinds.
    double GetNumber() const { return m_number; }
    bool GetBoolean() const { return m_number != 0; }
    const std::string& GetText() const { return m_text; }
    EFormulaError GetError() const { return m_error; }
    const CFormulaMatrix& GetMatrix() const; // an empty matrix for other kinds

private:
    EKind m_kind = EKind::Empty;
    EFormulaError m_error = EFormulaError::Value;
    double m_number = 0;
    std::string m_text;
    std::shared_ptr<const CFormulaMatrix> m_matrix;
};

// What a function may ask of the sheet beyond its arguments. Methods are MUST unless marked MAY.
class IFormulaCallContext
{
public:
    virtual ~IFormulaCallContext() = default;
    // The local date and time now as a day serial (days since 1899-12-30, the time as fraction).
    virtual double Now() const = 0;
    // A uniform random number in [0, 1).
    virtual double Random() const = 0;
    // MAY: the value of a sheet cell by 1-based grid row and column (CELLREF, RANGEREF); an #REF!
    // error outside the sheet.
    virtual CFormulaValue CellAt(int row, int column) const { (void)row; (void)column; return CFormulaValue::Error(EFormulaError::Ref); }
    // MAY: the grid row and column of the cell being computed.
    virtual int CurrentRow() const { return 0; }
    virtual int CurrentColumn() const { return 0; }
    // MAY: whether this is the first calculation of the cell's formula since it was set (INIT).
    virtual bool IsFirstCalculation() const { return true; }
};

using FormulaFunctionBody = CFormulaValue (*)(std::span<const CFormulaValue> args, const IFormulaCallContext& context);

struct CFormulaFunction
{
    std::string_view name; // upper case
    int minArgs = 0;
    int maxArgs = -1;      // -1: any number
    FormulaFunctionBody body = nullptr;
    bool isVolatile = false; // recomputed at every recalculation (NOW, RAND, CELLREF, ...)
};

// The worksheet function of that name, in any case; null when there is none.
const CFormulaFunction* FindFormulaFunction(std::string_view name);
// Every function, in no particular order.
std::span<const CFormulaFunction> FormulaFunctions();
