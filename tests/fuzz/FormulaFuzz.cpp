// Random bytes as grid formulas: the input split at zero bytes gives the formulas of the first
// column's cells of a small sheet whose other cells hold numbers and texts. Every formula
// compiles to a program that never takes more from the value stack than it holds and leaves one
// value; the sheet recalculates, and a second run with nothing changed gives the same values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "foundation/AppUtil.h"
#include "foundation/Threads.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaParser.h"

namespace {

constexpr int kRows = 8;
constexpr int kColumns = 4;

struct CFormulaFuzzProcess
{
    CFormulaFuzzProcess()
    {
        AssertEnabled = false;
        SetThreadContext(&context);
    }
    CGlobalData context;
};

void CheckProgram(const CFormulaCode& code)
{
    if (!code.valid)
        return;
    long depth = 0;
    for (const CFormulaOp& op : code.ops) {
        switch (op.op) {
        case EFormulaOp::Constant:
            fuzz::Check(op.a >= 0 && size_t(op.a) < code.constants.size());
            ++depth;
            break;
        case EFormulaOp::Cell:
        case EFormulaOp::Range:
            ++depth;
            break;
        case EFormulaOp::Negate:
        case EFormulaOp::Percent:
            fuzz::Check(depth >= 1);
            break;
        case EFormulaOp::Call:
            fuzz::Check(op.a >= 0 && depth >= op.a); // no function: #NAME?
            depth -= op.a - 1;
            break;
        default:
            fuzz::Check(depth >= 2);
            --depth;
            break;
        }
    }
    fuzz::Check(depth == 1);
}

bool SameValue(const CFormulaValue& a, const CFormulaValue& b)
{
    if (a.Kind() != b.Kind())
        return false;
    if (a.IsNumber() || a.IsBoolean())
        return a.GetNumber() == b.GetNumber() || (a.GetNumber() != a.GetNumber() && b.GetNumber() != b.GetNumber());
    if (a.IsText())
        return a.GetText() == b.GetText();
    if (a.IsError())
        return a.GetError() == b.GetError();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CFormulaFuzzProcess process;
    fuzz::Begin(data, size);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> formulas;
    for (size_t at = 0; at <= input.size() && formulas.size() < kRows;) {
        const size_t end = std::min(input.find('\0', at), input.size());
        formulas.push_back(input.substr(at, end - at));
        at = end + 1;
    }

    CFormulaEngine engine;
    engine.clock = [] { return 46000.5; };
    engine.random = [] { return 0.25; };
    engine.Reset(kRows, kColumns);
    for (int row = 1; row <= kRows; ++row) {
        engine.SetValue(row, 2, CFormulaValue::Number(row * 1.5 - 3));
        engine.SetValue(row, 3, CFormulaValue::Text(row % 2 ? "12" : "text"));
        engine.SetValue(row, 4, CFormulaValue::Boolean(row % 3 == 0));
    }
    for (size_t i = 0; i < formulas.size(); ++i) {
        CheckProgram(CompileFormula(formulas[i], int(i) + 1, 1));
        engine.SetFormula(int(i) + 1, 1, formulas[i]);
    }
    engine.Recalculate();
    std::vector<CFormulaValue> values;
    for (int row = 1; row <= kRows; ++row)
        values.push_back(engine.GetValue(row, 1));
    engine.RecalculateAll();
    for (int row = 1; row <= kRows; ++row)
        fuzz::Check(SameValue(values[size_t(row - 1)], engine.GetValue(row, 1)));
    return 0;
}
