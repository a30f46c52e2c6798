#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "grid/FormulaValue.h"

namespace {

// Calls body for every number among the arguments: numbers and booleans given directly, numbers
// inside ranges (empty cells, texts and booleans in ranges are skipped). The first error met is
// the result.
template <typename Body>
bool ForEachNumber(std::span<const CFormulaValue> args, CFormulaValue& error, Body body)
{
    for (const CFormulaValue& arg : args) {
        switch (arg.Kind()) {
        case CFormulaValue::EKind::Number:
        case CFormulaValue::EKind::Boolean: body(arg.GetNumber()); break;
        case CFormulaValue::EKind::Error: error = arg; return false;
        case CFormulaValue::EKind::Matrix:
            for (const CFormulaValue& cell : arg.GetMatrix().cells) {
                if (cell.IsError()) {
                    error = cell;
                    return false;
                }
                if (cell.IsNumber())
                    body(cell.GetNumber());
            }
            break;
        default: break;
        }
    }
    return true;
}

CFormulaValue Sum(std::span<const CFormulaValue> args, const IFormulaCallContext&)
{
    CFormulaValue error;
    double sum = 0;
    if (!ForEachNumber(args, error, [&](double x) { sum += x; }))
        return error;
    return CFormulaValue::Number(sum);
}

CFormulaValue Max(std::span<const CFormulaValue> args, const IFormulaCallContext&)
{
    CFormulaValue error;
    double best = -std::numeric_limits<double>::infinity();
    bool any = false;
    if (!ForEachNumber(args, error, [&](double x) { best = std::max(best, x); any = true; }))
        return error;
    return CFormulaValue::Number(any ? best : 0);
}

CFormulaValue Min(std::span<const CFormulaValue> args, const IFormulaCallContext&)
{
    CFormulaValue error;
    double best = std::numeric_limits<double>::infinity();
    bool any = false;
    if (!ForEachNumber(args, error, [&](double x) { best = std::min(best, x); any = true; }))
        return error;
    return CFormulaValue::Number(any ? best : 0);
}

CFormulaValue Pi(std::span<const CFormulaValue>, const IFormulaCallContext&)
{
    return CFormulaValue::Number(3.14159265358979323846);
}

const CFormulaFunction kFunctions[] = {
    {"MAX", 1, -1, Max},
    {"MIN", 1, -1, Min},
    {"PI", 0, 0, Pi},
    {"SUM", 1, -1, Sum},
};

bool SameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

const CFormulaFunction* FindFormulaFunction(std::string_view name)
{
    for (const CFormulaFunction& function : kFunctions)
        if (SameName(function.name, name))
            return &function;
    return nullptr;
}

std::span<const CFormulaFunction> FormulaFunctions()
{
    return kFunctions;
}
