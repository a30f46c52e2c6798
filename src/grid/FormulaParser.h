#pragma once
// The grid formula notation compiled once into a flat program that the engine runs on a value
// stack: references in A1 ("B7", "$B$7", up to three column letters) or R1C1 ("R[-1]C", "R3C2",
// relative parts counted from the formula's own cell), ranges as two corners joined by ".." or
// ':', '.' decimals, double-quoted texts, + - * / ^ & = <> < > <= >=, unary minus and plus,
// postfix '%', function names in any case with blanks allowed before '('. A function receives a
// range, or a cell given as an argument by itself, as a matrix with its origin.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/FormulaValue.h"

enum class EFormulaOp : std::uint8_t {
    Constant, // push constants[a]
    Cell,     // push the value of (row a, column b)
    Range,    // push the matrix of rows a..c, columns b..d
    Negate,
    Percent,
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Concat,
    Equal,
    NotEqual,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    Call, // pop a arguments, push function(arguments)
};

struct CFormulaOp
{
    EFormulaOp op = EFormulaOp::Constant;
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    const CFormulaFunction* function = nullptr;
};

// A cell (top == bottom, left == right) or a range a formula reads, 1-based grid positions.
struct CFormulaRef
{
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};

// How a result is shown beside its cell's own format.
enum class EFormulaShow : std::uint8_t { General, Date, DateTime };

struct CFormulaCode
{
    bool valid = false;       // false: the text is no formula of the notation
    bool isVolatile = false;  // calls a volatile function
    EFormulaShow show = EFormulaShow::General;
    std::vector<CFormulaOp> ops;
    std::vector<CFormulaValue> constants;
    std::vector<CFormulaRef> refs;
    std::string error;        // why the text was refused
};

// Compiles a formula (with or without its leading '=') of the cell at (row, column); relative
// R1C1 parts are counted from there. A reference above or left of the sheet compiles to #REF!,
// an unknown function or name to #NAME?; a text outside the notation gives valid false.
CFormulaCode CompileFormula(std::string_view text, int row, int column);
