/*
 * Builds the tagged values that formulas work with and reads matrix cells without failing on a bad
 * position. Each factory starts from an empty value and fills only the field its kind uses.
 */
#include "grid/FormulaValue.h"

#include "platform/CodePage.h"

const char* FormulaErrorText(EFormulaError error)
{
    switch (error) {
    case EFormulaError::Div0: return "#DIV/0!";
    case EFormulaError::Value: return "#VALUE!";
    case EFormulaError::Ref: return "#REF!";
    case EFormulaError::Name: return "#NAME?";
    case EFormulaError::Num: return "#NUM!";
    case EFormulaError::NA: return "#N/A";
    case EFormulaError::Cycle: return "#CYCLE!";
    case EFormulaError::Null: return "#NULL!";
    }
    // Reached only by a value outside the enumerators.
    return "#VALUE!";
}

const CFormulaValue& CFormulaMatrix::At(int row, int column) const
{
    // One shared empty value, so a reference can be returned for a position outside the matrix.
    static const CFormulaValue empty;
    if (row < 0 || column < 0 || row >= rows || column >= columns)
        return empty;
    // Row 1, column 2 of a three-column matrix is index 5; a cell list shorter than rows times
    // columns reads as empty there.
    const std::size_t index = std::size_t(row) * std::size_t(columns) + std::size_t(column);
    return index < cells.size() ? cells[index] : empty;
}

CFormulaValue CFormulaValue::Number(double number)
{
    CFormulaValue value;
    value.m_kind = EKind::Number;
    value.m_number = number;
    return value;
}

CFormulaValue CFormulaValue::Text(std::string text)
{
    CFormulaValue value;
    value.m_kind = EKind::Text;
    value.m_text = std::move(text);
    return value;
}

CFormulaValue CFormulaValue::Boolean(bool flag)
{
    CFormulaValue value;
    value.m_kind = EKind::Boolean;
    value.m_number = flag ? 1 : 0;
    return value;
}

CFormulaValue CFormulaValue::Error(EFormulaError error)
{
    CFormulaValue value;
    value.m_kind = EKind::Error;
    value.m_error = error;
    return value;
}

CFormulaValue CFormulaValue::Matrix(CFormulaMatrix matrix)
{
    CFormulaValue value;
    value.m_kind = EKind::Matrix;
    // Copies of the value share this one constant matrix instead of copying its cells.
    value.m_matrix = std::make_shared<const CFormulaMatrix>(std::move(matrix));
    return value;
}

const CFormulaMatrix& CFormulaValue::GetMatrix() const
{
    static const CFormulaMatrix empty;
    return m_matrix ? *m_matrix : empty;
}

int CompareTextsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b); }
