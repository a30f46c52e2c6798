// The worksheet functions called by name with value arguments, as the engine calls them: reference
// values of each category computed apart, domain and kind errors, matrices, and the functions that
// must not reach outside the sheet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "grid/FormulaCatalogue.h"
#include "grid/FormulaValue.h"
#include "platform/CodePage.h"

namespace {

using V = CFormulaValue;

// Fixed answers stand in for the clock, the random source and the sheet, so functions that depend
// on them can be compared with constants. NOW gives 45366.75, which is 2024-03-15 at 18:00, TODAY
// gives 45366, and RAND gives 0.25. Changing a value here shifts the expected numbers in the tests
// below.
class CTestContext : public IFormulaCallContext
{
public:
    double Now() const override { return 45366.75; }
    double Random() const override { return 0.25; }
    // The value spells out the address, so a swapped row and column shows up: row 3, column 2
    // reads 302, while row 2, column 3 reads 203. This holds while columns stay below 100.
    CFormulaValue CellAt(int row, int column) const override { return V::Number(row * 100 + column); }
    int CurrentRow() const override { return 7; }
    int CurrentColumn() const override { return 3; }
};

V N(double x) { return V::Number(x); }
V T(const char* text) { return V::Text(text); }
V B(bool flag) { return V::Boolean(flag); }
V E(EFormulaError error) { return V::Error(error); }

// A range of numbers, row by row, with its top left cell at (originRow, originColumn).
V M(int rows, int columns, std::vector<double> cells, int originRow = 1, int originColumn = 1)
{
    // The cell count is not compared with rows * columns, so the caller must keep the two in step.
    // M(1, 0, {}) builds an empty range, which the tests use for "no values at all". The origin
    // matters to COL and ROW, which report it.
    CFormulaMatrix matrix;
    matrix.rows = rows;
    matrix.columns = columns;
    matrix.originRow = originRow;
    matrix.originColumn = originColumn;
    for (double x : cells)
        matrix.cells.push_back(V::Number(x));
    return V::Matrix(std::move(matrix));
}
V Column(std::vector<double> cells)
{
    // The size is read before the call below, because the order in which arguments are evaluated
    // is unspecified and cells may already have been moved from when its size is taken.
    const int rows = int(cells.size());
    return M(rows, 1, std::move(cells));
}

V Call(const char* name, std::vector<V> args)
{
    // Calls go through the lookup by name, as a formula would. A name that is not found becomes a
    // Name error, so a misspelt row fails as an ordinary wrong result instead of dereferencing
    // null.
    const CFormulaFunction* function = FindFormulaFunction(name);
    if (!function)
        return E(EFormulaError::Name);
    // The argument counts are checked with EXPECT, so a bad count is reported and the body still
    // runs. A negative maxArgs means there is no upper limit.
    EXPECT_GE(int(args.size()), function->minArgs) << name;
    if (function->maxArgs >= 0) {
        EXPECT_LE(int(args.size()), function->maxArgs) << name;
    }
    static const CTestContext context;
    return function->body(args, context);
}

// One row of a table test. The tolerance can be left out; rows whose reference comes from an
// iterative or less exact calculation set a wider one, such as 1e-7 for T and F.
struct CNumberCase
{
    const char* name;
    std::vector<V> args;
    double expected;
    double tolerance = 1e-9;
};

void ExpectNumbers(const std::vector<CNumberCase>& cases)
{
    for (const CNumberCase& c : cases) {
        const V result = Call(c.name, c.args);
        // ASSERT returns from this helper alone: the first result that is not a number skips the
        // remaining rows of the list, but the calling test goes on with its next statement. The
        // check must come first because GetNumber below is meant for numbers.
        ASSERT_TRUE(result.IsNumber()) << c.name << " gives kind " << int(result.Kind())
                                       << (result.IsError() ? FormulaErrorText(result.GetError()) : "");
        // The margin is relative for large values and absolute for small ones. FACT(12) =
        // 479001600 may differ by about 0.48, while an expected 0.0047 may differ by 1e-9, since
        // the factor never drops below 1.
        EXPECT_NEAR(result.GetNumber(), c.expected, c.tolerance * std::max(1.0, std::fabs(c.expected))) << c.name;
    }
}

struct CErrorCase
{
    const char* name;
    std::vector<V> args;
    EFormulaError error;
};

void ExpectErrors(const std::vector<CErrorCase>& cases)
{
    for (const CErrorCase& c : cases) {
        const V result = Call(c.name, c.args);
        ASSERT_TRUE(result.IsError()) << c.name;
        // Comparing the printed forms makes a failure show the two error texts rather than enum
        // numbers.
        EXPECT_STREQ(FormulaErrorText(result.GetError()), FormulaErrorText(c.error)) << c.name;
    }
}

// The expected values are listed row by row, so cell i is row i / columns, column i % columns. The
// list must hold rows * columns numbers, because it is indexed without a bounds check. Unlike in
// ExpectNumbers, the tolerance is absolute. The size assertions stop the helper before the loop
// could read past a smaller result.
void ExpectMatrix(const V& result, int rows, int columns, const std::vector<double>& expected, double tolerance = 1e-9)
{
    ASSERT_TRUE(result.IsMatrix());
    const CFormulaMatrix& m = result.GetMatrix();
    ASSERT_EQ(m.rows, rows);
    ASSERT_EQ(m.columns, columns);
    for (int i = 0; i < rows * columns; ++i)
        EXPECT_NEAR(m.cells[std::size_t(i)].GetNumber(), expected[std::size_t(i)], tolerance) << "cell " << i;
}

TEST(FormulaFunctionsTest, EveryCatalogueNameIsAFunction)
{
    // The catalogue and the function table are compared in both directions: a catalogue name
    // without a function fails in the first loop, and a function missing from the catalogue fails
    // in the second. Adding a function therefore means changing both, and the count of 210 with
    // them.
    std::vector<std::unique_ptr<CaFunction>> catalogue;
    AppendFormulaCatalogue(catalogue);
    std::set<std::string> names;
    for (const auto& category : catalogue)
        for (const std::string& text : category->functions)
            names.insert(FunctionNameOf(text));
    EXPECT_EQ(names.size(), 210u); // TRANSPOSE is listed twice
    for (const std::string& name : names)
        EXPECT_NE(FindFormulaFunction(name), nullptr) << name;
    // One table, names unique, every table name in the catalogue, found in any case.
    std::set<std::string> table;
    for (const CFormulaFunction& function : FormulaFunctions()) {
        // insert reports false in its second member when the name is already there, which is how a
        // duplicate table entry is caught.
        EXPECT_TRUE(table.insert(std::string(function.name)).second) << function.name;
        EXPECT_TRUE(names.count(std::string(function.name))) << function.name;
    }
    // The pointers are compared, so both spellings must lead to the same table entry, not merely
    // to equal ones.
    EXPECT_EQ(FindFormulaFunction("vlookup"), FindFormulaFunction("VLOOKUP"));
    EXPECT_EQ(FindFormulaFunction("NOSUCH"), nullptr);
    // These functions take their result from the context, so equal arguments do not promise an
    // equal result later. SUM depends on its arguments alone and must not carry the flag.
    for (const char* name : {"NOW", "TODAY", "RAND", "GRAND", "CELLREF", "RANGEREF"})
        EXPECT_TRUE(FindFormulaFunction(name)->isVolatile) << name;
    EXPECT_FALSE(FindFormulaFunction("SUM")->isVolatile);
}

TEST(FormulaFunctionsTest, Mathematics)
{
    // Several rows fix a convention. ATAN2 takes x before y: (3, -4) is the angle of x = 3, y =
    // -4. Halves round away from zero, so -2.5 gives -3, and 1.005 gives 1.01 although its double
    // lies slightly below. MOD follows the divisor's sign (-7.5 = -4 * 2 + 0.5), MODULUS the
    // dividend's (-3 * 2 - 1.5). POLY lists the constant first: 1 - 2 * 0.5 + 4 * 0.25 = 1. INT
    // goes down, FRAC keeps the sign, and TRUE multiplies as 1.
    ExpectNumbers({
        {"ATAN2", {N(3), N(-4)}, -0.9272952180016122},
        {"GAMMA", {N(4.5)}, 11.631728396567446},
        {"LNGAMMA", {N(10.5)}, 13.940625219403763},
        {"FACT", {N(12)}, 479001600},
        {"ROUND", {N(-2.5)}, -3},
        {"ROUND", {N(0.125), N(2)}, 0.13},
        {"ROUND", {N(1.005), N(2)}, 1.01},
        {"ROUND", {N(1.5e-20), N(400)}, 1.5e-20},
        {"MOD", {N(-7.5), N(2)}, 0.5},
        {"MODULUS", {N(-7.5), N(2)}, -1.5},
        {"LOG", {N(8), N(2)}, 3},
        {"POLY", {N(0.5), M(1, 3, {1, -2, 4})}, 1},
        {"PRODUCT", {N(2), M(2, 1, {3, 4}), B(true)}, 24},
        {"SUM", {N(1), T("2"), M(1, 2, {3, 4})}, 10}, // a text argument given directly is its number
        {"VECLEN", {M(1, 3, {2, 3, 6})}, 7},
        {"DOT", {M(1, 3, {1, 2, 3}), M(3, 1, {4, 5, 6})}, 32},
        {"SIGMOID", {N(-1)}, 0.2689414213699951},
        {"INT", {N(-0.5)}, -1},
        {"FRAC", {N(-2.25)}, -0.25},
        {"RAND", {}, 0.25},
    });
    // Num covers arguments outside the domain and results too large for a double: 170! still fits,
    // 171! does not. Value covers a wrong kind or shape, and an error passed in comes out
    // unchanged, even after valid numbers as in SUM. SUMPRODUCT insists on equal shapes, whereas
    // DOT above pairs a row with a column.
    ExpectErrors({
        {"SQRT", {N(-1)}, EFormulaError::Num},
        {"LN", {N(0)}, EFormulaError::Num},
        {"ACOS", {N(1.5)}, EFormulaError::Num},
        {"FACT", {N(171)}, EFormulaError::Num},
        {"GAMMA", {N(-2)}, EFormulaError::Num},
        {"MOD", {N(1), N(0)}, EFormulaError::Div0},
        {"ATAN2", {N(0), N(0)}, EFormulaError::Div0},
        {"SQRT", {T("sixteen")}, EFormulaError::Value},
        {"ABS", {E(EFormulaError::NA)}, EFormulaError::NA},
        {"SUM", {M(1, 2, {1, 2}), E(EFormulaError::Ref)}, EFormulaError::Ref},
        {"SUMPRODUCT", {M(1, 2, {1, 2}), M(2, 1, {1, 2})}, EFormulaError::Value},
        {"EXP", {N(1000)}, EFormulaError::Num},
    });
    // GRAND: a standard normal number from two uniform ones, here both 0.25.
    EXPECT_NEAR(Call("GRAND", {}).GetNumber(), std::sqrt(-2 * std::log(0.25)) * std::cos(3.14159265358979 / 2), 1e-9);
}

TEST(FormulaFunctionsTest, Statistics)
{
    // Seven sorted values, so positions are easy to follow. The squared deviations add up to
    // 32.777: VAR divides by 7 and gives 4.682, VARS divides by 6 and gives 5.463.
    const V data = Column({2.5, 3.1, 4.7, 5.0, 6.2, 7.9, 8.8});
    const V xs = Column({1, 2, 4, 5, 7}), ys = Column({2.1, 3.9, 8.2, 9.8, 14.1});
    // PERCENTILE interpolates between neighbours: 0.3 * 6 = 1.8, so the result is 3.1 + 0.8 * (4.7
    // - 3.1) = 4.38. FORECAST takes the known y values before the x values. VSUM must keep the 1
    // that a plain left-to-right sum loses, because 1e16 + 1 rounds back to 1e16 in a double.
    ExpectNumbers({
        {"AVG", {data}, 5.457142857142857},
        {"MEDIAN", {data}, 5.0},
        {"STD", {data}, 2.163896711858456},
        {"STDS", {data}, 2.337275581282007},
        {"VAR", {data}, 4.682448979591838},
        {"VARS", {data}, 5.4628571428571435},
        {"GMEAN", {data}, 5.003423779180714},
        {"HMEAN", {data}, 4.554754622953906},
        {"PERCENTILE", {data, N(0.3)}, 4.38},
        {"RMS", {data}, 5.870507400800816},
        {"SSE", {data}, 32.77714285714286},
        {"CORR", {xs, ys}, 0.9994090341590656},
        {"FORECAST", {N(6), ys, xs}, 12.021929824561404},
        {"T", {N(5), N(1.5)}, 0.1939036802424695, 1e-7},
        {"F", {N(3), N(7), N(2.5)}, 0.1435094644722903, 1e-7},
        {"ERF", {N(0.5), N(1.5)}, 0.44560526866226424},
        {"ERFC", {N(2)}, 0.004677734981047265},
        {"MAX", {data, N(9)}, 9},
        {"MIN", {M(1, 0, {})}, 0}, // nothing to compare
        {"LARGE", {data, N(1)}, 8.8},
        {"SMALL", {data, N(7)}, 8.8},
        {"RANK", {N(5), data, N(1)}, 4},
        {"VSUM", {N(1e16), N(1), N(-1e16)}, 1},
    });
    // Div0 marks a divisor that becomes zero: no values for AVG, n - 1 = 0 for STDS, and no spread
    // in a constant column for CORR. NA marks a value that cannot be found: 1 lies below the data
    // in PERCENTRANK, 4 is not among the values in RANK, and no value repeats for MODE.
    ExpectErrors({
        {"AVG", {M(1, 0, {})}, EFormulaError::Div0},
        {"STDS", {N(1)}, EFormulaError::Div0},
        {"GMEAN", {N(2), N(-1)}, EFormulaError::Num},
        {"LARGE", {data, N(8)}, EFormulaError::Num},
        {"PERCENTILE", {data, N(1.5)}, EFormulaError::Num},
        {"PERCENTRANK", {data, N(1)}, EFormulaError::NA},
        {"RANK", {N(4), data}, EFormulaError::NA},
        {"MODE", {data}, EFormulaError::NA},
        {"CORR", {xs, Column({1, 2})}, EFormulaError::Value},
        {"CORR", {Column({1, 1, 1}), Column({1, 2, 3})}, EFormulaError::Div0},
    });
}

TEST(FormulaFunctionsTest, ConditionalStatistics)
{
    const V data = Column({1, 2, 3, 4, 5});
    // The condition is either a text or a range of flags laid over the data. A text without an
    // operator means equality, so "3" sums to 3. The flags 1, 0, 1, 0, 1 keep 1, 3 and 5, whose
    // average is 3. "<4" keeps 1, 2 and 3, whose sample variance is 1.
    ExpectNumbers({
        {"CSUM", {data, T(">=4")}, 9},
        {"CSUM", {data, T("3")}, 3},
        {"CCOUNT", {data, T("<>3")}, 4},
        {"CAVG", {data, M(5, 1, {1, 0, 1, 0, 1})}, 3},
        {"CVARS", {data, T("<4")}, 1},
        {"CMAX", {data, T("<1")}, 0}, // nothing meets the condition
    });
    // Flags must match the data in size: four flags for five values is a Value error. When nothing
    // meets the condition, CAVG has no count to divide by and gives Div0, while CMAX above gives
    // 0.
    ExpectErrors({
        {"CSUM", {data, T(">abc")}, EFormulaError::Value},
        {"CSUM", {data, M(4, 1, {1, 1, 1, 1})}, EFormulaError::Value},
        {"CAVG", {data, T(">9")}, EFormulaError::Div0},
    });
}

TEST(FormulaFunctionsTest, TextFunctions)
{
    struct CTextCase
    {
        const char* name;
        std::vector<V> args;
        const char* expected;
    };
    // Positions count from 1, and a length or start beyond the end is cut to the text. The start
    // 1e300 in REPLACE must be limited while it is still a double, since converting it to an
    // integer type is undefined in C++. STRCAT joins the cells and the flag without separators:
    // 1.5, 2 and TRUE become "1.52TRUE".
    const std::vector<CTextCase> cases = {
        {"MID", {T("abc"), N(2), N(10)}, "bc"},
        {"MID", {T("abc"), N(5), N(1)}, ""},
        {"LEFT", {T("abc")}, "a"},
        {"RIGHT", {T("abc"), N(10)}, "abc"},
        {"REPLACE", {T("abc"), N(4), N(0), T("d")}, "abcd"},
        {"REPLACE", {T("abc"), N(1e300), N(1), T("d")}, "abcd"},
        {"REPEAT", {T(""), N(1e15)}, ""},
        {"STRCAT", {M(1, 2, {1.5, 2}), B(true)}, "1.52TRUE"},
        {"STRING", {N(-0.5), N(0)}, "-0"},
        {"NUMTOHEX", {N(0)}, "0"},
        {"PROPER", {T("o'neil mcdonald-smith")}, "O'Neil Mcdonald-Smith"},
        {"TRIM", {T("   ")}, ""},
        {"CLEAN", {T("a\rb\nc")}, "abc"},
        {"UPPER", {N(12)}, "12"},
    };
    for (const CTextCase& c : cases) {
        const V result = Call(c.name, c.args);
        ASSERT_TRUE(result.IsText()) << c.name;
        EXPECT_EQ(result.GetText(), c.expected) << c.name;
    }
    // LENGTH counts the characters of a number's text, so 3.25 has 4, and STRLEN adds up over a
    // range: 2 for 10 and 3 for 200. The byte e9 must be read as unsigned, because a signed char
    // would turn it into -23.
    ExpectNumbers({
        {"FIND", {T("c"), T("abc")}, 3},
        {"HEXTONUM", {T("7fffffff")}, 2147483647},
        {"LENGTH", {N(3.25)}, 4},
        {"STRLEN", {M(1, 2, {10, 200})}, 5},
        {"VALUE", {T("-1.5e3")}, -1500},
        {"CODE", {T("\xe9")}, 233}, // a code-page byte counts as itself
    });
    // The huge counts guard against running time as well as wrong answers: loops over 1e9 or 1e12
    // periods would stall the test. "inf" is refused on purpose, although the C library's strtod
    // accepts it, and "12abc" shows that the whole text must be read.
    ExpectErrors({
        {"FIND", {T("x"), T("abc"), N(1)}, EFormulaError::Value},
        {"FIND", {T("a"), T("abc"), N(0)}, EFormulaError::Value},
        {"CHAR", {N(0)}, EFormulaError::Value},
        {"CODE", {T("")}, EFormulaError::Value},
        {"HEXTONUM", {T("12G")}, EFormulaError::Value},
        {"VALUE", {T("12abc")}, EFormulaError::Value},
        {"VALUE", {T("inf")}, EFormulaError::Value},
        {"LEFT", {T("abc"), N(-1)}, EFormulaError::Value},
        {"REPEAT", {T("ab"), N(1e6)}, EFormulaError::Value},
        {"PERMUT", {N(1e15), N(1e15)}, EFormulaError::Num}, // stops once the product overflows
        {"DB", {N(1000), N(100), N(1e9), N(1e9)}, EFormulaError::Num},
        {"CUMIPMT", {N(0.01), N(1e12), N(1000), N(1), N(1e12), N(0)}, EFormulaError::Num},
        {"REGEX", {T("abc"), T("(")}, EFormulaError::Value},
    });
}

// Cases checked against an independent spreadsheet, with OpenFormula where the catalogue is silent.
TEST(FormulaFunctionsTest, ValueReadsWhatTextToNumberReads)
{
    // A percent sign divides by 100, and blanks around it are allowed. A time is a fraction of a
    // day: 18:30 is 18.5 / 24. The sign covers a whole mixed number, so "-2  3/4" is -(2 + 0.75) =
    // -2.75, not -1.25.
    ExpectNumbers({
        {"VALUE", {T("50%")}, 0.5},
        {"VALUE", {T("-5%")}, -0.05},
        {"VALUE", {T(" 12.5 % ")}, 0.125},
        {"VALUE", {T("18:30")}, 18.5 / 24},
        {"VALUE", {T("6:30 PM")}, 18.5 / 24},
        {"VALUE", {T("1 1/2")}, 1.5},
        {"VALUE", {T("-2  3/4")}, -2.75},
        {"VALUE", {T("2024-03-15")}, 45366},
        {"VALUE", {T("3/15/2024")}, 45366},
        {"VALUE", {T(".5")}, 0.5},
    });
    // Near misses of the accepted forms: a percent sign without digits or given twice, a zero
    // denominator, a fraction before the whole number, two signs, and a day or hour that does not
    // exist.
    ExpectErrors({
        {"VALUE", {T("%")}, EFormulaError::Value},
        {"VALUE", {T("5%%")}, EFormulaError::Value},
        {"VALUE", {T("1 1/0")}, EFormulaError::Value},
        {"VALUE", {T("1/2 1")}, EFormulaError::Value},
        {"VALUE", {T("1 a/2")}, EFormulaError::Value},
        {"VALUE", {T("+-5")}, EFormulaError::Value},
        {"VALUE", {T("-nan")}, EFormulaError::Value},
        {"VALUE", {T("2024-02-30")}, EFormulaError::Value},
        {"VALUE", {T("25:00")}, EFormulaError::Value},
    });
}

TEST(FormulaFunctionsTest, CaseFollowsTheSystemCodePage)
{
    struct CCaseCase
    {
        const char* name;
        const char* text;     // UTF-8; a row the system code page cannot hold is left out
        const char* expected;
    };
    // The rows cover several code pages because one rarely holds them all: Windows-1252 takes the
    // first three, 1251 the Cyrillic ones and 1250 the Czech one. PROPER also lowers the rest of a
    // word, and a letter after an apostrophe or hyphen starts a new one.
    const CCaseCase cases[] = {
        {"UPPER", "élan vital", "ÉLAN VITAL"},
        {"LOWER", "KÖLN Ÿ", "köln ÿ"},
        {"PROPER", "élan straße über", "Élan Straße Über"},
        {"UPPER", "ёлка", "ЁЛКА"},
        {"PROPER", "ёлка ЖУК", "Ёлка Жук"},
        {"LOWER", "ŽLUŤOUČKÝ", "žluťoučký"},
        {"PROPER", "o'neil mcdonald-smith", "O'Neil Mcdonald-Smith"},
    };
    int nonAscii = 0;
    for (const CCaseCase& c : cases) {
        bool lossy = false;
        const std::string text = Utf8ToCodePage(c.text, CP_ACP, &lossy);
        const std::string expected = Utf8ToCodePage(c.expected, CP_ACP, &lossy);
        if (lossy)
            continue;
        // The last row is plain ASCII and fits anyway, so rows with a high byte are counted apart.
        // Without this count the test could pass on a system where no accented letter was tried.
        // The bit test works whether char is signed or not.
        nonAscii += std::any_of(text.begin(), text.end(), [](char ch) { return (ch & 0x80) != 0; });
        const V result = Call(c.name, {V::Text(text)});
        ASSERT_TRUE(result.IsText()) << c.name << " " << c.text;
        // The result goes back to UTF-8 so that it can be compared with the source text and a
        // failure prints readable letters.
        EXPECT_EQ(CodePageToUtf8(result.GetText()), c.expected) << c.name << " " << c.text;
    }
    EXPECT_GT(nonAscii, 0) << "no row fits the system code page " << GetSystemCodePage();
}

// A table of (UTF-8 text, number) rows in the system code page, the texts alone when asked; empty
// when a text does not fit the code page.
V TextTable(std::vector<std::pair<const char*, double>> rows, bool textsOnly = false)
{
    CFormulaMatrix matrix;
    matrix.rows = int(rows.size());
    matrix.columns = textsOnly ? 1 : 2;
    matrix.originRow = matrix.originColumn = 1;
    for (const auto& [text, number] : rows) {
        bool lossy = false;
        matrix.cells.push_back(V::Text(Utf8ToCodePage(text, CP_ACP, &lossy)));
        if (!textsOnly)
            matrix.cells.push_back(V::Number(number));
        // One text that does not fit drops the whole table, since a substituted character would
        // make the lookup meaningless. Callers tell this from a usable table with IsMatrix.
        if (lossy)
            return V();
    }
    return V::Matrix(std::move(matrix));
}

TEST(FormulaFunctionsTest, LookupsMatchTextsWithoutCaseByTheCodePage)
{
    // This conversion does not report a loss, so it is used inside the branches whose table has
    // already been found to fit.
    const auto text = [](const char* utf8) { return V::Text(Utf8ToCodePage(utf8, CP_ACP)); };
    int tables = 0;
    if (const V latin = TextTable({{"Aachen", 1}, {"Köln", 2}, {"Zürich", 3}}); latin.IsMatrix()) {
        ++tables;
        ExpectNumbers({
            {"MATCH", {text("KÖLN"), TextTable({{"Aachen", 0}, {"Köln", 0}}, true), N(0)}, 2},
            {"VLOOKUP", {text("KÖLN"), latin, N(2)}, 2},
            {"VLOOKUP", {text("zÜRICH"), latin, N(2)}, 3},
        });
        // A text key needs an equal text, apart from case: "Koln" is not "Köln" and gives NA. A
        // number key instead falls back to the last row not above it, as 2.9 finds 2 in
        // LookupsAndReferences.
        ExpectErrors({{"VLOOKUP", {text("Koln"), latin, N(2)}, EFormulaError::NA}});
    }
    if (const V cyrillic = TextTable({{"Москва", 1}, {"Тверь", 2}}); cyrillic.IsMatrix()) {
        ++tables;
        ExpectNumbers({{"VLOOKUP", {text("ТВЕРЬ"), cyrillic, N(2)}, 2}});
    }
    EXPECT_GT(tables, 0) << "no table fits the system code page " << GetSystemCodePage();
}

TEST(FormulaFunctionsTest, ModeTakesTheSmallestOfTheMostFrequent)
{
    // Single values and ranges are pooled before counting: in the third row 9, 7 and -1 occur
    // twice each, and -1 wins as the smallest. Frequency comes first, so three 2s beat two 5s.
    ExpectNumbers({
        {"MODE", {N(3), N(3), N(1), N(1), N(5)}, 1},
        {"MODE", {Column({5, 2, 5, 2, 2})}, 2},
        {"MODE", {Column({9, 7, 9, 7}), N(-1), N(-1)}, -1},
        {"MODE", {N(1), N(2), N(2), N(3)}, 2},
    });
    ExpectErrors({{"MODE", {N(4), N(1)}, EFormulaError::NA}});
}

TEST(FormulaFunctionsTest, DayCountsOfTwelveThirtyDayMonths)
{
    // 2024-01-30, 2024-01-31, 2024-02-28, 2024-02-29, 2024-03-31, 2023-02-28, 2023-03-31, 2025-02-28
    const double jan30 = 45321, jan31 = 45322, feb28 = 45350, feb29 = 45351, mar31 = 45382;
    const double feb28y23 = 44985, mar31y23 = 45016, feb28y25 = 45716;
    // Worked through: from 2024-02-29 to 2025-02-28, DAYS360 moves the start to the 30th and keeps
    // the end at 28, giving 360 - 2 = 358. YEARFRAC with basis 0 moves both to the 30th and gives
    // exactly 1. For 2024-02-29 to 2024-03-31, basis 0 counts 30 + (31 - 30) = 31 days and basis 4
    // counts 30 + (30 - 29) = 31, the same total by another route. Leaving the basis out means 0.
    ExpectNumbers({
        // DAYS360, US method: a start on the last of February counts as the 30th, the end's does not.
        {"DAYS360", {N(feb29), N(feb28y25)}, 358},
        {"DAYS360", {N(feb29), N(mar31)}, 30},
        {"DAYS360", {N(feb28y23), N(mar31y23)}, 30},
        {"DAYS360", {N(jan30), N(mar31)}, 60},
        {"DAYS360", {N(jan31), N(mar31)}, 60},
        {"DAYS360", {N(feb28), N(feb29)}, 1},
        {"DAYS360", {N(mar31), N(feb29)}, -31}, // the end's last of February stays the 29th
        // Basis 0, US 30/360: an end on the 31st stays unless the start is the 30th or 31st.
        {"YEARFRAC", {N(feb29), N(mar31), N(0)}, 31.0 / 360},
        {"YEARFRAC", {N(feb28y23), N(mar31y23)}, 31.0 / 360},
        {"YEARFRAC", {N(feb29), N(feb28y25), N(0)}, 1},
        {"YEARFRAC", {N(jan30), N(mar31), N(0)}, 60.0 / 360},
        {"YEARFRAC", {N(feb29), N(mar31), N(4)}, 31.0 / 360},
        {"ACCRINTM", {N(feb29), N(mar31), N(0.1), N(1000), N(0)}, 1000 * 0.1 * 31 / 360},
        {"ACCRINTM", {N(feb29), N(mar31), N(0.1), N(1000)}, 1000 * 0.1 * 31 / 360},
    });
}

TEST(FormulaFunctionsTest, TimeOfDayPartsAreCutNotRounded)
{
    const double nearMidnight = 45366.999999; // 23:59:59.91
    // Cutting happens after very small errors are absorbed. 1e-7 of a day is 8.64 milliseconds and
    // stays before noon, so the hour is 11; 1e-10 of a day is 8.64 microseconds and counts as
    // midnight, so the hour is 0. SECOND rounds instead, as DatesAsDaySerials shows.
    ExpectNumbers({
        {"HOUR", {N(nearMidnight)}, 23},
        {"MINUTE", {N(nearMidnight)}, 59},
        {"HOUR", {N(45366.5 - 1e-7)}, 11},        // 11:59:59.99
        {"MINUTE", {N(45366 + 52500.0 / 86400)}, 35}, // 14:35 exactly, whatever the double's last bit
        {"HOUR", {N(45367 - 1e-10)}, 0},          // within a millisecond of midnight
    });
}

TEST(FormulaFunctionsTest, TreasuryBillEquivalentIsOneFormula)
{
    const double jan1 = 45292;
    // The three terms of 90, 183 and 331 days use the same expression, with no switch for bills
    // longer than half a year. For 331 days it is 18.25 / (360 - 16.55) = 0.05314.
    ExpectNumbers({
        {"TBILLEQ", {N(jan1), N(jan1 + 90), N(0.05)}, 365 * 0.05 / (360 - 0.05 * 90)},
        {"TBILLEQ", {N(jan1), N(jan1 + 331), N(0.05)}, 0.0531372834473722},
        {"TBILLEQ", {N(jan1), N(jan1 + 183), N(0.05)}, 365 * 0.05 / (360 - 0.05 * 183)},
    });
}

TEST(FormulaFunctionsTest, RegexRunsUnderItsLimits)
{
    // The pattern may match anywhere in the text, so four digits in the middle are enough; an
    // anchor is needed to tie it to the start.
    EXPECT_TRUE(Call("REGEX", {T("Order 4711 shipped"), T("\\d{4}")}).GetBoolean());
    EXPECT_FALSE(Call("REGEX", {T("abc"), T("^B")}).GetBoolean());
    // Catastrophic backtracking stops at the match limit with an error, not a stall.
    const V runaway = Call("REGEX", {T(std::string(40, 'a').append("!").c_str()), T("^(a+)+$")});
    // The final "!" rules out a match, and the nested repeats can split 40 letters in 2^39 ways,
    // so an engine without a limit would try them for ages. The error has to be Num, unlike the
    // Value error of a malformed pattern.
    ASSERT_TRUE(runaway.IsError());
    EXPECT_EQ(runaway.GetError(), EFormulaError::Num);
    // Deep recursion of nested groups hits the depth limit.
    const V deep = Call("REGEX", {T(std::string(5000, 'a').c_str()), T("^(a|b)*(?:c)$")});
    // The text contains no c, so true would be wrong. Either a limit error or a plain false is
    // accepted, because which one comes depends on how the engine handles the repeated group; what
    // matters is that the call returns.
    EXPECT_TRUE(deep.IsError() || !deep.GetBoolean());
}

TEST(FormulaFunctionsTest, LogicAndFilesStayOutsideTheSheet)
{
    // FILEEXISTS touches no file: even an existing one answers false.
    const V exists = Call("FILEEXISTS", {T("/etc/passwd")});
    ASSERT_TRUE(exists.IsBoolean());
    EXPECT_FALSE(exists.GetBoolean());
    // A missing third argument yields FALSE, and the text "TRUE" is accepted as a condition. An
    // error in the condition or in the chosen branch becomes the result.
    EXPECT_EQ(Call("IF", {N(0), N(1)}).GetBoolean(), false);
    EXPECT_EQ(Call("IF", {T("TRUE"), T("y"), T("n")}).GetText(), "y");
    EXPECT_EQ(Call("IF", {E(EFormulaError::Div0), N(1), N(2)}).GetError(), EFormulaError::Div0);
    EXPECT_EQ(Call("IF", {N(1), E(EFormulaError::NA), N(2)}).GetError(), EFormulaError::NA);
    // ISERROR has to receive the error as a value, so errors cannot be filtered out before a
    // function's body is called. A range of one cell counts as that cell for ISNUMBER.
    EXPECT_TRUE(Call("ISERROR", {E(EFormulaError::Ref)}).GetBoolean());
    EXPECT_TRUE(Call("ISNUMBER", {M(1, 1, {5})}).GetBoolean());
    EXPECT_TRUE(Call("AND", {M(1, 3, {1, 2, 3})}).GetBoolean());
    EXPECT_FALSE(Call("XOR", {M(1, 2, {1, 1})}).GetBoolean());
    EXPECT_EQ(Call("AND", {T("maybe")}).GetError(), EFormulaError::Value);
    // With no values there is nothing to decide, so OR reports Value instead of settling on false.
    EXPECT_EQ(Call("OR", {M(1, 0, {})}).GetError(), EFormulaError::Value);
    EXPECT_EQ(Call("NOT", {E(EFormulaError::Num)}).GetError(), EFormulaError::Num);
}

TEST(FormulaFunctionsTest, Financial)
{
    const double jan1 = 45292, jul1 = 45474; // 2024-01-01, 2024-07-01
    // PMT, FV and PV take the amount first, while IPMT and PPMT below start with the rate. A zero
    // rate needs its own path, since the annuity formula becomes 0 / 0: 600 over 12 periods is 50.
    // SYD in year 2 is 9000 * 4 / 15 = 2400. DDB writes off 2/5 of the remaining value: 4000,
    // 2400, then 1440. DOLLARDE reads .02 as 2 sixteenths and applies the sign to the whole,
    // giving -1.125.
    ExpectNumbers({
        {"PMT", {N(20000), N(0.005), N(60)}, 386.6560305885655},
        {"FV", {N(250), N(0.004), N(36)}, 9659.527114796285},
        {"PV", {N(500), N(0.07), N(8)}, 2985.6492531068698},
        {"RATE", {N(3000), N(1200), N(9)}, 0.10717317888991107},
        {"TERM", {N(400), N(0.06), N(5000)}, 9.60402049657008},
        {"CTERM", {N(0.08), N(3), N(1)}, 14.274914586003177},
        {"IRR", {Column({-5000, 1200, 1400, 1600, 1800}), N(0.1)}, 0.07195273557319025, 1e-8},
        {"SYD", {N(10000), N(1000), N(5), N(2)}, 2400},
        {"SLN", {N(10000), N(1000), N(5)}, 1800},
        {"DDB", {N(10000), N(1000), N(5), N(3)}, 1440},
        {"EFFECT", {N(0.08), N(12)}, 0.08299950680750978},
        {"NOMINAL", {N(0.08), N(12)}, 0.07720836132004116},
        {"FVSCHEDULE", {N(100), M(1, 2, {0.1, -0.1})}, 99},
        {"PMT", {N(600), N(0), N(12)}, 50},
        {"ACCRINTM", {N(jan1), N(jul1), N(0.1), N(1000), N(2)}, 1000 * 0.1 * 182 / 360},
        {"DOLLARDE", {N(-1.02), N(16)}, -1.125},
    });
    // YIELD inverts PRICE, and MDURATION is DURATION over 1 + Y/F.
    const V price = Call("PRICE", {N(45366), N(48000), N(0.05), N(0.061), N(100), N(4), N(1)});
    // The price is fed into YIELD next, so an error here must stop the test rather than reappear
    // as a confusing failure there.
    ASSERT_TRUE(price.IsNumber());
    ExpectNumbers({{"YIELD", {N(45366), N(48000), N(0.05), price, N(100), N(4), N(1)}, 0.061, 1e-8}});
    const double duration = Call("DURATION", {N(45366), N(48000), N(0.05), N(0.061), N(4)}).GetNumber();
    ExpectNumbers({{"MDURATION", {N(45366), N(48000), N(0.05), N(0.061), N(4)}, duration / (1 + 0.061 / 4)}});
    // Principal and interest of each period add up to the payment.
    const double payment = Call("PMT", {N(20000), N(0.005), N(60)}).GetNumber();
    // First, middle and last period are tried, because the split between interest and principal
    // shifts over the term. IPMT and PPMT report money paid as negative while PMT is positive,
    // hence the minus sign.
    for (double period : {1.0, 30.0, 60.0}) {
        const double interest = Call("IPMT", {N(0.005), N(period), N(60), N(20000), N(0)}).GetNumber();
        const double principal = Call("PPMT", {N(0.005), N(period), N(60), N(20000), N(0), N(0)}).GetNumber();
        EXPECT_NEAR(interest + principal, -payment, 1e-8) << period;
    }
    // The refused inputs are a settlement after maturity, a frequency of 3, a basis of 5, cash
    // flows without a change of sign, period 0, period 6 of 5, a bill of 400 days, two amounts
    // with one date, and a first coupon before settlement.
    ExpectErrors({
        {"COUPNUM", {N(jul1), N(jan1), N(2)}, EFormulaError::Num},
        {"COUPNUM", {N(jan1), N(jul1), N(3)}, EFormulaError::Num},
        {"PRICE", {N(jan1), N(jul1), N(0.05), N(0.06), N(100), N(2), N(5)}, EFormulaError::Num},
        {"IRR", {Column({100, 200})}, EFormulaError::Num},
        {"CUMIPMT", {N(0.01), N(12), N(1000), N(0), N(3), N(0)}, EFormulaError::Num},
        {"SYD", {N(1000), N(0), N(5), N(6)}, EFormulaError::Num},
        {"TBILLYIELD", {N(jan1), N(jan1 + 400), N(98)}, EFormulaError::Num},
        {"XNPV", {N(0.1), Column({-100, 110}), Column({jan1})}, EFormulaError::Num},
        {"ODDFPRICE", {N(45366), N(48000), N(45000), N(45200), N(0.05), N(0.06), N(100), N(2)}, EFormulaError::Num},
    });
}

// Odd first periods, short and long (the issue several quasi-coupon periods before the first
// coupon); the references come from tests/grid/odd_first_reference.py.
TEST(FormulaFunctionsTest, OddFirstPeriodsShortAndLong)
{
    // Nine bare numbers are easy to mix up. The order is settlement, maturity, issue, first
    // coupon, rate, yield or price, redemption, frequency, basis; the sixth is a yield for
    // ODDFPRICE and a price for ODDFYIELD.
    auto args = [](double s, double m, double i, double fc, double r, double y, double rd, double f, double b) {
        return std::vector<V>{N(s), N(m), N(i), N(fc), N(r), N(y), N(rd), N(f), N(b)};
    };
    // The gap between issue and first coupon decides the path. 39736 to 39873 is 137 days, less
    // than one half-year period; 39462 to 39873 is 411 days and reaches into a third. The accrued
    // interest then depends on which of these periods holds the settlement date, so both the
    // middle and the last are covered.
    ExpectNumbers({
        {"ODDFPRICE", args(39763, 44256, 39736, 39873, 0.0785, 0.0625, 100, 2, 1), 113.5977174741, 1e-9}, // short
        {"ODDFPRICE", args(39763, 44256, 39462, 39873, 0.0785, 0.0625, 100, 2, 1), 113.4889408396, 1e-9}, // settled in the last quasi period
        {"ODDFPRICE", args(39588, 44256, 39462, 39873, 0.0785, 0.0625, 100, 2, 0), 113.7626999153, 1e-9}, // in the middle one, 30/360
        {"ODDFPRICE", args(45097, 47498, 44967, 45306, 0.05, 0.06, 100, 4, 1), 94.5180416117, 1e-9},
        {"ODDFPRICE", args(45097, 45306, 44967, 45306, 0.05, 0.06, 105, 4, 2), 104.24462446, 1e-9}, // first coupon at maturity
        {"ODDFYIELD", args(39763, 44256, 39462, 39873, 0.0785, 95, 100, 2, 1), 0.084940562977, 1e-8},
        {"ODDFYIELD", args(39588, 44256, 39462, 39873, 0.0785, 110, 100, 2, 0), 0.066537882284, 1e-8},
    });
    // A price read back through the yield.
    const V price = Call("ODDFPRICE", args(45097, 47498, 44967, 45306, 0.05, 0.071, 100, 4, 1));
    ASSERT_TRUE(price.IsNumber());
    ExpectNumbers({{"ODDFYIELD", args(45097, 47498, 44967, 45306, 0.05, price.GetNumber(), 100, 4, 1), 0.071, 1e-8}});
    // An issue 8,000 years back: some 32,000 quasi periods, their coupon paid at the first coupon
    // date and nearly all of it accrued, which leaves a price below zero.
    ExpectNumbers({{"ODDFPRICE", args(2958000, 2958465, 0, 2958100, 0.05, 0.05, 100, 4, 1), -443.1010613992, 1e-9}});
    // The dates must run strictly from issue to settlement to first coupon, and the first coupon
    // may not come after maturity, though it may fall on it as in the 105 row above. A price of 0
    // has no yield.
    ExpectErrors({
        {"ODDFPRICE", args(39873, 44256, 39462, 39873, 0.0785, 0.0625, 100, 2, 1), EFormulaError::Num}, // settled on the first coupon
        {"ODDFPRICE", args(39763, 44256, 39763, 39873, 0.0785, 0.0625, 100, 2, 1), EFormulaError::Num}, // settled at issue
        {"ODDFPRICE", args(39763, 39800, 39462, 39873, 0.0785, 0.0625, 100, 2, 1), EFormulaError::Num}, // first coupon after maturity
        {"ODDFYIELD", args(39763, 44256, 39462, 39873, 0.0785, 0, 100, 2, 1), EFormulaError::Num},
    });
}

TEST(FormulaFunctionsTest, DatesAsDaySerials)
{
    // Serial 0 is 1899-12-30, a Saturday, which WEEKDAY numbers 7. 1900-03-01 is therefore 61,
    // with no 29 February in 1900. YEARFRAC with basis 1 divides by the mean length of the years
    // touched: 639 / (1096 / 3) = 1.7491; bases 3 and 2 divide 351 days by 365 and 360.
    // NETWORKDAYS counts both ends and turns negative when the dates are reversed.
    ExpectNumbers({
        {"DATE", {N(1900), N(3), N(1)}, 61},
        {"DATE", {N(2000), N(1), N(1)}, 36526},
        {"DATE", {N(2000), N(0), N(1)}, 36495}, // month 0 is the December before
        {"DATE", {N(2000), N(1), N(0)}, 36525},
        {"YEAR", {N(36525)}, 1999},
        {"MONTH", {N(0)}, 12},
        {"DAY", {N(0)}, 30},
        {"WEEKDAY", {N(0)}, 7},
        {"EOMONTH", {N(36526), N(-1)}, 36525},
        {"EDATE", {N(36585), N(12)}, 36950}, // 2000-02-29 to 2001-02-28
        {"DAYS360", {N(45351), N(45382)}, 30}, // 2024-02-29 to 2024-03-31
        {"YEARFRAC", {N(45078), N(45717), N(1)}, 1.749087591240876}, // 2023-06-01 to 2025-03-01
        {"YEARFRAC", {N(45306), N(45657), N(3)}, 0.9616438356164384},
        {"YEARFRAC", {N(45306), N(45657), N(2)}, 0.975},
        {"HOUR", {N(0.99999)}, 23},
        {"SECOND", {N(0.999999)}, 0}, // rounds to midnight
        {"TIMEVALUE", {T("12:00 AM")}, 0},
        {"NOW", {}, 45366.75},
        {"TODAY", {}, 45366},
        {"NETWORKDAYS", {N(45382), N(45352)}, -21},
        {"WORKDAY", {N(45366), N(-5)}, 45359},
    });
    // Text that cannot be read as a date or time gives Value; a number outside the allowed range,
    // such as a negative serial, the year 10000 or basis 5, gives Num.
    ExpectErrors({
        {"DATEVALUE", {T("2024-02-30")}, EFormulaError::Value},
        {"DATEVALUE", {T("next week")}, EFormulaError::Value},
        {"TIMEVALUE", {T("25:00")}, EFormulaError::Value},
        {"YEAR", {N(-1)}, EFormulaError::Num},
        {"DATE", {N(10000), N(1), N(1)}, EFormulaError::Num},
        {"YEARFRAC", {N(1), N(2), N(5)}, EFormulaError::Num},
    });
}

TEST(FormulaFunctionsTest, LookupsAndReferences)
{
    // The origin at row 4, column 2 differs from the default, so COL and ROW have to report the
    // range's own position and not a constant.
    const V table = M(3, 2, {1, 10, 2, 20, 3, 30}, 4, 2);
    // CELLREF takes the column before the row: (2, 3) reads row 3, column 2, hence 302. MATCH with
    // -1 expects falling values and finds the smallest one not below 25, the 30 in first place.
    // INTERP2D accepts falling x values, and 2.5 lies halfway between 20 and 30. In INTERP3D the
    // first row and first column are the axes: x = 2 and y = 20 meet at 4.
    ExpectNumbers({
        {"VLOOKUP", {N(2.9), table, N(2)}, 20},
        {"HLOOKUP", {N(2), M(2, 3, {1, 2, 3, 10, 20, 30}), N(2)}, 20},
        {"MATCH", {N(25), M(1, 3, {30, 20, 10}), N(-1)}, 1},
        {"CHOOSE", {N(3), N(1), N(2), N(3)}, 3},
        {"COL", {table}, 2},
        {"ROW", {table}, 4},
        {"COL", {}, 3},
        {"ROWS", {table}, 3},
        {"COLS", {N(5)}, 1},
        {"CELLREF", {N(2), N(3)}, 302},
        {"SUM", {Call("RANGEREF", {N(1), N(1), N(2), N(2)})}, 101 + 102 + 201 + 202},
        {"N", {T("x")}, 0},
        {"INTERP2D", {Column({3, 2, 1}), Column({30, 20, 10}), N(2.5)}, 25},
        {"INTERP3D", {M(3, 3, {0, 1, 2, 10, 1, 2, 20, 3, 4}), N(2), N(20)}, 4},
    });
    // The corners may come in either order: columns 3 and 1 with rows 5 and 2 give a range that
    // starts at row 2, column 1.
    const V range = Call("RANGEREF", {N(3), N(5), N(1), N(2)});
    ASSERT_TRUE(range.IsMatrix());
    EXPECT_EQ(range.GetMatrix().originRow, 2);
    EXPECT_EQ(range.GetMatrix().originColumn, 1);
    // Ref means an address outside what can be reached: column 3 of a two-column table, column 0,
    // or a range of 2000 by 2000, which would build four million cells. NA means the key was not
    // found, and INTERP2D gives it too because it does not extend beyond its data. COL of a plain
    // number is a Value error, as a number has no address.
    ExpectErrors({
        {"VLOOKUP", {N(0.5), table, N(1)}, EFormulaError::NA},
        {"VLOOKUP", {N(2), table, N(3)}, EFormulaError::Ref},
        {"MATCH", {N(5), M(1, 3, {1, 2, 3}), N(0)}, EFormulaError::NA},
        {"CHOOSE", {N(0), N(1)}, EFormulaError::Value},
        {"COL", {N(5)}, EFormulaError::Value},
        {"CELLREF", {N(0), N(1)}, EFormulaError::Ref},
        {"RANGEREF", {N(1), N(1), N(2000), N(2000)}, EFormulaError::Ref},
        {"INTERP2D", {Column({1, 2}), Column({1, 2}), N(3)}, EFormulaError::NA},
    });
}

TEST(FormulaFunctionsTest, Matrices)
{
    // The determinant is 2 * (12 - 2) + 1 * (4 - 0) = 24, so the entries of the inverse are whole
    // numbers over 24, starting with 10 / 24 = 0.41667.
    const V m3 = M(3, 3, {2, -1, 0, 1, 3, 2, 0, 1, 4});
    ExpectNumbers({{"DET", {m3}, 24}});
    ExpectMatrix(Call("INVERT", {m3}), 3, 3,
                 {0.4166666666666667, 0.16666666666666666, -0.08333333333333333, -0.16666666666666666,
                  0.3333333333333333, -0.16666666666666666, 0.041666666666666664, -0.08333333333333333,
                  0.2916666666666667});
    ExpectMatrix(Call("MMUL", {M(2, 3, {1, 2, 3, 4, 5, 6}), M(3, 2, {7, 8, 9, 10, 11, 12})}), 2, 2, {58, 64, 139, 154});
    // The eigenvalues come as a column with the larger first: (7 + sqrt 5) / 2, then (7 - sqrt 5)
    // / 2.
    ExpectMatrix(Call("EIGEN", {M(2, 2, {4, 1, 1, 3})}), 2, 1, {4.618033988749895, 2.381966011250105});
    ExpectMatrix(Call("TRANSPOSE", {M(2, 3, {1, 2, 3, 4, 5, 6})}), 3, 2, {1, 4, 2, 5, 3, 6});
    const V xs = Column({0, 1, 2, 3, 4}), ys = Column({1.0, 1.8, 4.1, 8.9, 17.2});
    // Coefficients start with the constant, and PLS returns the fitted values of the same curve:
    // at x = 1 it is 1.2 - 1.05 + 1.25 = 1.4.
    ExpectMatrix(Call("POLYCOEF", {xs, ys, N(2)}), 3, 1, {1.2, -1.05, 1.25}, 1e-9);
    ExpectMatrix(Call("PLS", {xs, ys, N(2)}), 5, 1, {1.2, 1.4, 4.1, 9.3, 17.0}, 1e-9);
    // The limits are given as 6, 3 but the counts follow them in rising order: three values up to
    // 3, one above 3 and up to 6, and one extra row for the 9 beyond the last limit.
    ExpectMatrix(Call("FREQUENCY", {Column({5, 1, 9, 3, 3}), Column({6, 3})}), 3, 1, {3, 1, 1});
    // Each output row holds a real and an imaginary part. Row 0 is the plain sum, 6, and for a
    // real series rows k and 8 - k are conjugates, as rows 1 and 7 show.
    ExpectMatrix(Call("FFT", {Column({1, 0, -1, 0, 2, 1, 0, 3})}), 8, 2,
                 {6, 0, 0.414213562373, 3.828427124746, 4, 2, -2.414213562373, 1.828427124746, -2, 0,
                  -2.414213562373, -1.828427124746, 4, -2, 0.414213562373, -3.828427124746},
                 1e-9);
    // A length that is no power of two takes the chirp transform.
    ExpectMatrix(Call("FFT", {M(1, 5, {1, 2, 3, 4, 5})}), 5, 2,
                 {15, 0, -2.5, 3.440954801177934, -2.5, 0.8122992405822647, -2.5, -0.8122992405822673, -2.5,
                  -3.440954801177935},
                 1e-9);
    // INVDFT sums directly: it agrees with INVFFT on a length of no power of two.
    const V odd = Call("FFT", {Column({0.5, -1, 2, 7, 3, 1, -4})});
    const V viaFast = Call("INVFFT", {odd}), viaSums = Call("INVDFT", {odd});
    ASSERT_TRUE(viaFast.IsMatrix() && viaSums.IsMatrix());
    for (std::size_t i = 0; i < viaFast.GetMatrix().cells.size(); ++i)
        EXPECT_NEAR(viaFast.GetMatrix().cells[i].GetNumber(), viaSums.GetMatrix().cells[i].GetNumber(), 1e-9) << i;
    // Agreement between the two inverses would not reveal an error they share, so one known term,
    // the 7 at index 3, is compared with the input.
    EXPECT_NEAR(viaFast.GetMatrix().At(3, 0).GetNumber(), 7, 1e-9);
    // A long series of no power-of-two length takes n log n, not n squared.
    std::vector<double> longSeries(40009, 1.0);
    const V flat = Call("FFT", {Column(longSeries)});
    ASSERT_TRUE(flat.IsMatrix());
    // A constant series puts everything into row 0, the sum of 40009 ones, and leaves the other
    // rows at zero. The margins are wider than elsewhere because rounding errors grow with the
    // length.
    EXPECT_NEAR(flat.GetMatrix().At(0, 0).GetNumber(), 40009, 1e-7);
    EXPECT_NEAR(flat.GetMatrix().At(1, 0).GetNumber(), 0, 1e-6);
    // The inverse transforms give the series back.
    const V spectrum = Call("FFT", {Column({1, 0, -1, 0, 2, 1, 0, 3})});
    // The result has two columns even for a real series, with zeros as imaginary parts, and
    // includes the division by the length, so no scaling is left to the caller.
    ExpectMatrix(Call("INVFFT", {spectrum}), 8, 2, {1, 0, 0, 0, -1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 3, 0}, 1e-9);
    ExpectMatrix(Call("INVDFT", {spectrum}), 8, 2, {1, 0, 0, 0, -1, 0, 0, 0, 2, 0, 1, 0, 0, 0, 3, 0}, 1e-9);
    // Num marks matrices of the right shape that have no answer: the rows 1, 2 and 2, 4 are
    // proportional, a parabola needs more than two points, and LLS gets two equal columns, so its
    // coefficients are not unique. Shapes that do not fit give Value.
    ExpectErrors({
        {"DET", {M(2, 3, {1, 2, 3, 4, 5, 6})}, EFormulaError::Value},
        {"INVERT", {M(2, 2, {1, 2, 2, 4})}, EFormulaError::Num},
        {"MMUL", {M(2, 2, {1, 2, 3, 4}), M(3, 1, {1, 2, 3})}, EFormulaError::Value},
        {"EIGEN", {M(2, 2, {0, -1, 1, 0})}, EFormulaError::Num}, // a rotation: complex eigenvalues
        {"POLYCOEF", {Column({1, 2}), Column({1, 2}), N(2)}, EFormulaError::Num},
        {"LLS", {M(2, 2, {1, 1, 2, 2}), Column({1, 2})}, EFormulaError::Num},
    });
}

} // namespace
