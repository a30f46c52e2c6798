// The function catalogue: its categories, counts and order, the quoted texts, the wizard's text
// work, and every example of every help text calculated by the engine.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "grid/FormulaCatalogue.h"
#include "grid/FormulaEngine.h"
#include "grid/FormulaParser.h"
#include "grid/FormulaValue.h"

namespace {

// Checks the function catalogue against fixed lists and then uses its help texts as test data for
// the formula engine. Each text is one string cut by '\r' into name line, description, parameters
// and examples, with tabs between the entries of a part, and the tests rely on that layout. In the
// last test an example goes through ReadExample into a CExample, its assumed cells and its formula
// go into one engine, and Matches compares the outcome with the stated text. Each test builds its
// own catalogue, so they share no state and can run in any order.
std::vector<std::unique_ptr<CaFunction>> Catalogue()
{
    std::vector<std::unique_ptr<CaFunction>> catalogue;
    AppendFormulaCatalogue(catalogue);
    return catalogue;
}

TEST(FormulaCatalogueTest, CategoriesCountsAndOrder)
{
    const auto catalogue = Catalogue();
    // The counts add up to the 211 checked below, so a function added to a category changes both
    // its number here and that total.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"Mathematical Functions", 41}, {"Statistical Functions", 34}, {"Conditional Statistical", 9},
        {"String Functions", 22},       {"Logic Functions", 13},       {"Financial Functions", 45},
        {"Date and Time Functions", 19}, {"Miscellaneous Functions", 28}};
    // Has to be an ASSERT: the loop indexes the catalogue by the size of the expected list and
    // would read past its end if a category were gone.
    ASSERT_EQ(catalogue.size(), expected.size());
    std::size_t total = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(catalogue[i]->name, expected[i].first);
        EXPECT_EQ(catalogue[i]->functions.size(), expected[i].second) << expected[i].first;
        total += catalogue[i]->functions.size();
    }
    EXPECT_EQ(total, 211u);
}

TEST(FormulaCatalogueTest, NameLinesInOrderWithTheirBlanks)
{
    const auto catalogue = Catalogue();
    // Both indices count from 0, so line(5, 11) is the twelfth function of the sixth category.
    // Inserting a function shifts the indices of those after it in its category.
    auto line = [&](int category, int index) { return FunctionNameLine(catalogue[category]->functions[index]); };
    // Category 1 has no trailing blank but SUM; the others one, two for a few.
    EXPECT_EQ(line(0, 0), "ABS(X)");
    EXPECT_EQ(line(0, 35), "SUM(...) ");
    EXPECT_EQ(line(0, 40), "VECLEN(argumentlist)");
    EXPECT_EQ(line(1, 2), "F(M, N, F) ");
    EXPECT_EQ(line(1, 3), "ERF(L[, U]) ");
    EXPECT_EQ(line(1, 10), "MAX(...)  ");
    EXPECT_EQ(line(1, 30), "TTEST2UV(R1, R2)  ");
    EXPECT_EQ(line(5, 11), "DDB(C, S, L, N)  ");
    EXPECT_EQ(line(5, 17), "FV(P, R, N)  ");
    EXPECT_EQ(line(5, 27), "PMT(PV, R, N)  ");
    EXPECT_EQ(line(5, 30), "PRICEDISC(S, M, D, RD[, B])  ");
    EXPECT_EQ(line(5, 34), "RECEIVED(S, M, I, D, [, B]) ");
    EXPECT_EQ(line(5, 40), "VDB(C, S, L, S, E) ");
    EXPECT_EQ(line(7, 14), "VLOOKUP(X, S, C) ");
    EXPECT_EQ(line(7, 15), "EIGEN(M) ");
    EXPECT_EQ(line(7, 27), "TREND(NX, KX, KY) ");
    // Every text has its four parts and a non-empty name line; names run in the listed order.
    const std::string order[] = {
        "ABS", "ACOS", "ASIN", "ATAN", "ATAN2", "CEIL", "COS", "COSH", "DEGREES", "DET", "DOT", "EXP", "FACT", "FLOOR",
        "FRAC", "GAMMA", "GRAND", "INT", "LN", "LNGAMMA", "LOG", "LOG10", "LOG2", "MOD", "MODULUS", "PI", "POLY",
        "PRODUCT", "RADIANS", "RAND", "ROUND", "SIGMOID", "SIN", "SINH", "SQRT", "SUM", "SUMPRODUCT", "TAN", "TANH",
        "TRANSPOSE", "VECLEN", "AVG", "CORR", "F", "ERF", "ERFC", "FORECAST", "FTEST", "GMEAN", "HMEAN", "LARGE", "MAX",
        "MEDIAN", "MIN", "MODE", "MSQ", "PERCENTILE", "PERCENTRANK", "PERMUT", "PTTEST", "QUARTILE", "RANK", "RMS",
        "SMALL", "SSE", "SSQ", "STD", "STDS", "T", "TTEST", "TTEST2EV", "TTEST2UV", "VAR", "VARS", "VSUM", "CAVG",
        "CCOUNT", "CMAX", "CMIN", "CSTD", "CSTDS", "CSUM", "CVAR", "CVARS", "CHAR", "CLEAN", "CODE", "EXACT", "FIND",
        "HEXTONUM", "LEFT", "LENGTH", "LOWER", "MID", "NUMTOHEX", "PROPER", "REGEX", "REPEAT", "REPLACE", "RIGHT",
        "STRCAT", "STRING", "STRLEN", "TRIM", "UPPER", "VALUE", "FALSE", "FILEEXISTS", "IF", "ISERROR", "ISNUMBER",
        "ISSTRING", "TRUE", "AND", "NAND", "NOR", "NOT", "OR", "XOR", "ACCRINT", "ACCRINTM", "COUPDAYBS", "COUPDAYS",
        "COUPNCD", "COUPNUM", "COUPPCD", "CTERM", "CUMIPMT", "CUMPRINC", "DB", "DDB", "DISC", "DOLLARDE", "DOLLARFR",
        "DURATION", "EFFECT", "FV", "FVSCHEDULE", "INTRATE", "IPMT", "IRR", "MDURATION", "MIRR", "NOMINAL",
        "ODDFPRICE", "ODDFYIELD", "PMT", "PPMT", "PRICE", "PRICEDISC", "PRICEMAT", "PV", "RATE", "RECEIVED", "SLN",
        "SYD", "TBILLEQ", "TBILLYIELD", "TERM", "VDB", "XIRR", "XNPV", "YIELD", "YIELDMAT", "DATE", "DATEVALUE",
        "DAYS360", "DAY", "EDATE", "EOMONTH", "HOUR", "MINUTE", "MONTH", "NETWORKDAYS", "NOW", "SECOND", "TIME",
        "TIMEVALUE", "TODAY", "WEEKDAY", "WORKDAY", "YEAR", "YEARFRAC", "CELLREF", "CHOOSE", "COL", "COLS", "HLOOKUP",
        "INIT", "INTERP2D", "INTERP3D", "MATCH", "N", "RANGEREF", "ROW", "ROWS", "S", "VLOOKUP", "EIGEN", "FFT",
        "FREQUENCY", "INVDFT", "INVERT", "INVFFT", "LINFIT", "LLS", "MMUL", "PLS", "POLYCOEF", "TRANSPOSE", "TREND"};
    // Runs on across the categories without starting again, so the list is one flat sequence.
    // Names are compared by position and not looked up, because TRANSPOSE stands in it twice, once
    // in the first category and once in the last.
    std::size_t i = 0;
    for (const auto& category : catalogue)
        for (const std::string& text : category->functions) {
            // Stops the test before order[i] is read beyond its end when the catalogue has more
            // texts than the list. The check after the loops catches the opposite case, a
            // catalogue that ends too early.
            ASSERT_LT(i, std::size(order));
            EXPECT_EQ(FunctionNameOf(text), order[i]) << text;
            // Three line breaks make the four parts. The engine test below finds the examples by
            // skipping three of them, so a text with fewer would be cut at the wrong place there.
            EXPECT_GE(std::count(text.begin(), text.end(), '\r'), 3) << text;
            ++i;
        }
    EXPECT_EQ(i, std::size(order));
}

TEST(FormulaCatalogueTest, QuotedTextsAsGiven)
{
    const auto catalogue = Catalogue();
    // The texts are compared character by character, odd blanks included. This one writes its
    // parameter as "X - ..."; the SUM and ERF texts use the form with bars.
    EXPECT_EQ(catalogue[0]->functions[0],
              "ABS(X)\rThis function returns the absolute (positive) value of X.\r X - A numeric value or cell reference "
              "containing a numeric value\rABS(5) = 5\tABS(-5) = 5\t ABS(52) = 52\tABS(C15) = 10, where C15 = "
              "-10\tSQRT(ABS(D4)) = 10, where D4 = -100");
    EXPECT_EQ(catalogue[0]->functions[35],
              "SUM(...) \r  returns the sum of its arguments. Blank cells and cells containing strings are not "
              "counted.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSUM(10, 20, 30, 40, "
              "50) = 150\tSUM(L1..L3) = 15.10564, where L1 = 1.32342, L2 = 5.45735, and L3 = 8.32487\tSUM(A1, B1, C1, "
              "D1) = 0, where A1 = -1, B1 = -9, C1 = 9, and D1 = 1");
    EXPECT_EQ(catalogue[1]->functions[3],
              "ERF(L[, U]) \r  This function returns the error function integrated between L and U. \r L |L | Lower "
              "bound for integrating ERF, L=0\t U |U | (Optional) Upper bound for integrating ERF\rIf U is omitted, ERF "
              "integrates between 0 and L\tERF(1) = 0.8427\tERF(0.35) = 0.3794\tERF(0.35, 0.89) = 0.4125");
    EXPECT_EQ(catalogue[0]->functions[25],
              "PI()\rThis function returns the value of the mathematical symbol PI\r No parameters\rPI = 3.1415927...");
}

TEST(FormulaCatalogueTest, ParameterNamesFromTheNameLine)
{
    // The cases fix the uneven spots of the name lines: brackets around optional parameters are
    // dropped, the doubled comma in RECEIVED gives no empty name, and the second S of VDB is kept,
    // so names are not unique.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"ERF(L[, U]) \rx\ry\rz", {"L", "U"}},
        {"POLY(X, ...)\rx\ry\rz", {"X", "..."}},
        {"RECEIVED(S, M, I, D, [, B]) \rx\ry\rz", {"S", "M", "I", "D", "B"}},
        {"VDB(C, S, L, S, E) \rx\ry\rz", {"C", "S", "L", "S", "E"}},
        {"PI()\rx\ry\rz", {}},
        {"TODAY() \rx\ry\rz", {}},
        {"", {}},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(FunctionParameterNames(text), names) << text;
    // The seven functions written with "()" have no parameter name; every other has one.
    int withoutParameters = 0;
    // The loop keeps the temporary catalogue alive until it ends, so the texts may be used by
    // reference inside it.
    for (const auto& category : Catalogue())
        for (const std::string& text : category->functions)
            withoutParameters += FunctionParameterNames(text).empty();
    EXPECT_EQ(withoutParameters, 7);
}

TEST(FormulaCatalogueTest, WizardTexts)
{
    // A copy, not a reference: the catalogue is a temporary that is destroyed at the end of this
    // statement, and the string with it.
    const std::string erf = Catalogue()[1]->functions[3];
    EXPECT_EQ(FunctionNameOf(erf), "ERF");
    EXPECT_EQ(FunctionDescription(erf), "  This function returns the error function integrated between L and U. ");
    // The tab between two parameters becomes a line break of "\r\n".
    EXPECT_EQ(FunctionParameterHelp(erf),
              " L |L | Lower bound for integrating ERF, L=0\r\n U |U | (Optional) Upper bound for integrating ERF");
    // The help text leaves the parameter part out, puts a heading before the examples and gives
    // each example a line of its own.
    EXPECT_EQ(FunctionHelpText(erf),
              "ERF(L[, U]) \r\n  This function returns the error function integrated between L and U. \r\nExamples:\r\n\r\n"
              "If U is omitted, ERF integrates between 0 and L\r\nERF(1) = 0.8427\r\nERF(0.35) = 0.3794\r\nERF(0.35, "
              "0.89) = 0.4125");
    EXPECT_EQ(FunctionNameOf("AVG(...) \rx"), "AVG");
    // The name is taken only from a text that has a line break after its name line; without one
    // the result is empty.
    EXPECT_EQ(FunctionNameOf("no line break"), "");
    EXPECT_EQ(JoinFormulaText("ABS", {"C15"}), "ABS (C15)");
    // An argument left empty keeps its comma, so the ones after it stay in their places.
    EXPECT_EQ(JoinFormulaText("VDB", {"1000", "100", "", "1", "2"}), "VDB (1000,100,,1,2)");
    EXPECT_EQ(JoinFormulaText("PI", {}), "PI ()");
}

TEST(FormulaCatalogueTest, RangeReferences)
{
    // The arguments are top row, left column, bottom row and right column: 1, 1, 4, 2 gives
    // A1..B4. Equal corners give a single reference.
    EXPECT_EQ(RangeReferenceText(4, 3, 4, 3), "C4");
    EXPECT_EQ(RangeReferenceText(1, 1, 4, 2), "A1..B4");
    EXPECT_EQ(RangeReferenceText(4, 26, 4, 26), "Z4");
    // Letters reach only to column 26. From column 27 on the R1C1 form is used, and if one corner
    // needs it both are written that way, as in R1C1..R65000C27.
    EXPECT_EQ(RangeReferenceText(4, 27, 4, 27), "R4C27");
    EXPECT_EQ(RangeReferenceText(1, 1, 65000, 27), "R1C1..R65000C27");
    // Long references are kept whole.
    EXPECT_EQ(RangeReferenceText(123456, 200, 654321, 300), "R123456C200..R654321C300");
}

// The examples of the help texts run through the engine: "F(...) = result, where A1 = 1, ...,
// and B2 = 4". The assumed cells are set in a sheet, the formula is compiled into a cell of its
// own and calculated, and its value (a matrix result cell by cell) is compared with the stated
// one to half a unit of its last printed digit.
struct CExample
{
    std::string formula, result;
    std::vector<std::pair<std::string, std::string>> cells; // reference, value text
};

std::string Trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(' ');
    const std::size_t end = text.find_last_not_of(' ');
    // A text of blanks only has no first character to keep; npos as the start would make substr
    // throw, so it gives an empty string. Only blanks are cut, not tabs or line breaks.
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

// Where `separator` first stands outside quotes and parentheses.
std::size_t FindOutside(const std::string& text, const std::string& separator, std::size_t from = 0)
{
    // Depth and quoting start afresh at `from`, so a caller that resumes a search must pass a
    // position outside quotes and brackets. Braces count like parentheses, which keeps the commas
    // of a stated matrix from being taken as separators.
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        // A doubled quote inside a text switches the state twice and so leaves it as it was.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '(' || c == '{'))
            ++depth;
        else if (!quoted && (c == ')' || c == '}'))
            --depth;
        else if (!quoted && depth == 0 && text.compare(i, separator.size(), separator) == 0)
            return i;
    }
    return std::string::npos;
}

// False for an example that is no "call = value": a note ("If U is omitted, ..."), a description
// ("RAND() gives numbers such as ..."), or a value named without its call ("PI = 3.1415927...").
bool ReadExample(const std::string& text, CExample& out)
{
    // An equals sign within the call's own arguments is passed over, because it stands inside the
    // parentheses. In "ABS(C15) = 10, where C15 = -10" the first match is the one after the call.
    const std::size_t equals = FindOutside(text, " = ");
    if (equals == std::string::npos)
        return false;
    out.formula = Trimmed(text.substr(0, equals));
    if (out.formula.find('(') == std::string::npos)
        return false;
    std::string rest = text.substr(equals + 3);
    const std::size_t where = FindOutside(rest, ", where ");
    if (where != std::string::npos) {
        // The 8 is the length of ", where ". The list is copied out before `rest` is shortened to
        // the result.
        std::string list = rest.substr(where + 8);
        rest = rest.substr(0, where);
        // "A1 = 1, A2 = 2, and A3 = 3", "A1 = 1 and B1 = 2"
        for (std::size_t at = 0; at < list.size();) {
            // npos is the largest value of its type, so the minimum is the nearer separator, or
            // the only one found. If neither is found the last item runs to the end of the list.
            std::size_t next = std::min(FindOutside(list, ", ", at), FindOutside(list, " and ", at));
            if (next == std::string::npos)
                next = list.size();
            std::string item = Trimmed(list.substr(at, next - at));
            // Steps over ", " with 2 characters or " and " with 5. After the last item the sum
            // lies past the end and stops the loop.
            at = next + (next < list.size() && list[next] == ',' ? 2 : 5);
            // With "A2 = 2, and A3 = 3" the comma is taken first, and the search goes on behind
            // its blank, where " and " no longer matches. The word is then left at the front of
            // the item and is removed here.
            if (item.rfind("and ", 0) == 0)
                item = item.substr(4);
            if (item.empty())
                continue;
            const std::size_t eq = item.find(" = ");
            // An assumption that cannot be read makes the example count as skipped, and the
            // comparison with the list of notes at the end of the test then fails. It does not
            // pass unnoticed.
            if (eq == std::string::npos)
                return false;
            out.cells.emplace_back(item.substr(0, eq), item.substr(eq + 3));
        }
    }
    out.result = Trimmed(rest);
    return true;
}

// Used for the failure message only. A matrix calls this again for each cell and comes out in the
// form the help texts use, such as {1, 2; 3, 4}, so the two can be compared by eye.
std::string Show(const CFormulaValue& v)
{
    std::ostringstream out;
    out.precision(10);
    switch (v.Kind()) {
    case CFormulaValue::EKind::Number: out << v.GetNumber(); break;
    case CFormulaValue::EKind::Text: out << '"' << v.GetText() << '"'; break;
    case CFormulaValue::EKind::Boolean: out << (v.GetBoolean() ? "TRUE" : "FALSE"); break;
    case CFormulaValue::EKind::Error: out << FormulaErrorText(v.GetError()); break;
    case CFormulaValue::EKind::Empty: out << "(empty)"; break;
    case CFormulaValue::EKind::Matrix: {
        const CFormulaMatrix& m = v.GetMatrix();
        out << '{';
        for (int r = 0; r < m.rows; ++r)
            for (int c = 0; c < m.columns; ++c)
                out << (c ? ", " : r ? "; " : "") << Show(m.At(r, c));
        out << '}';
        break;
    }
    }
    return out.str();
}

bool NumberMatches(double actual, const std::string& stated)
{
    const std::size_t dot = stated.find('.');
    // The digits after the point set the tolerance: "0.8427" has 4, which allows 0.00005 either
    // way, while a whole number such as "150" allows 0.5. The small relative term in the return
    // covers rounding in large values.
    const int decimals = dot == std::string::npos ? 0 : int(stated.size() - dot - 1);
    char* stop = nullptr;
    const double expected = std::strtod(stated.c_str(), &stop);
    // strtod stops at the first character it cannot use, so a stated value with anything behind
    // the number is no match.
    if (stated.empty() || *stop)
        return false;
    return std::fabs(actual - expected) <= 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(expected);
}

bool ValueMatches(const CFormulaValue& actual, const std::string& stated)
{
    // Must come before the calls of front(), which need at least one character.
    if (stated.empty())
        return false;
    // The first character or the whole word decides which kind is expected, and the kind must
    // agree: a text "5" does not match a stated 5, nor does TRUE match 1.
    if (stated.front() == '#')
        return actual.IsError() && stated == FormulaErrorText(actual.GetError());
    if (stated == "TRUE" || stated == "FALSE")
        return actual.IsBoolean() && actual.GetBoolean() == (stated == "TRUE");
    if (stated.front() == '"')
        return actual.IsText() && actual.GetText() == stated.substr(1, stated.size() - 2);
    return actual.IsNumber() && NumberMatches(actual.GetNumber(), stated);
}

// A stated matrix "{a, b; c, d}" against a matrix result; a stated value against a single one.
bool Matches(const CFormulaValue& value, const CFormulaValue* matrix, const std::string& stated)
{
    // A matrix result is not accepted for a plainly stated value; its help text has to state the
    // whole matrix in braces.
    if (stated.front() != '{')
        return !matrix && ValueMatches(value, stated);
    if (!matrix || !matrix->IsMatrix())
        return false;
    // Starts with one open row, so back() is valid from the first cell on. "{1, 3; 2, 4}" becomes
    // two rows of two.
    std::vector<std::vector<std::string>> rows(1);
    std::string cell;
    // The split does not look at quotes, so a text cell in a stated matrix must hold no comma or
    // semicolon.
    for (char c : stated.substr(1, stated.size() - 2)) {
        if (c == ',' || c == ';') {
            rows.back().push_back(Trimmed(cell));
            cell.clear();
            if (c == ';')
                rows.emplace_back();
        } else
            cell += c;
    }
    // No separator follows the last cell, so it is added after the loop.
    rows.back().push_back(Trimmed(cell));
    const CFormulaMatrix& m = matrix->GetMatrix();
    // The row count here and the column count of each row below are compared before any cell is,
    // because rows[r][c] is indexed by the size of the result.
    if (m.rows != int(rows.size()))
        return false;
    for (int r = 0; r < m.rows; ++r) {
        if (m.columns != int(rows[r].size()))
            return false;
        for (int c = 0; c < m.columns; ++c)
            if (!ValueMatches(m.At(r, c), rows[r][c]))
                return false;
    }
    // The cell itself holds the first value.
    return ValueMatches(value, rows[0][0]);
}

TEST(FormulaCatalogueTest, EveryExampleGivesItsResultInTheEngine)
{
    // These cells must lie within the 100 by 40 sheet set up for each example, and outside the
    // cells and ranges the examples name. Otherwise a formula could read itself and end in a
    // cycle.
    constexpr int kRow = 90, kColumn = 35; // the example's own cell, apart from what it reads
    constexpr int kScratchRow = 95;        // where an assumed value is read
    CFormulaEngine engine;
    // A fixed time and a fixed random number make the results the same at each run. The day number
    // is the one the notes for NOW and TODAY give.
    engine.clock = [] { return 45366.6042; };
    engine.random = [] { return 0.5; };
    int checked = 0;
    std::vector<std::string> skipped;
    for (const auto& category : Catalogue())
        for (const std::string& text : category->functions) {
            // Each round moves one character past the next '\r', so after three rounds this is
            // where the examples begin.
            std::size_t third = 0;
            for (int k = 0; k < 3; ++k)
                third = text.find('\r', third) + 1;
            std::stringstream examples(text.substr(third));
            std::string example;
            while (std::getline(examples, example, '\t')) {
                CExample parsed;
                if (!ReadExample(example, parsed)) {
                    skipped.push_back(Trimmed(example));
                    continue;
                }
                SCOPED_TRACE(example);
                // Each example starts from a newly set up sheet, so that cells assumed for one are
                // not read by the next.
                engine.Reset(100, 40);
                for (const auto& [reference, literal] : parsed.cells) {
                    // The engine reads the reference, and the value unless it is a boolean (a
                    // cell's content, no formula).
                    const CFormulaCode code = CompileFormula(reference, 1, 1);
                    // One reference and one operation mean that the text is a reference and
                    // nothing more. Something like A1+1 would compile too, but names no cell to
                    // fill.
                    ASSERT_TRUE(code.valid && code.refs.size() == 1 && code.ops.size() == 1) << reference;
                    CFormulaValue value = CFormulaValue::Boolean(literal == "TRUE");
                    if (literal != "TRUE" && literal != "FALSE") {
                        // Letting the engine calculate the value gives it the right kind without a
                        // second parser: -10 becomes a number and a quoted text becomes a text.
                        ASSERT_TRUE(engine.SetFormula(kScratchRow, 1, literal)) << literal;
                        engine.Recalculate();
                        value = engine.GetValue(kScratchRow, 1);
                        // Emptied again once the value has been copied, so the scratch cell is
                        // blank when the example itself is calculated.
                        engine.SetValue(kScratchRow, 1, CFormulaValue());
                    }
                    // An assumed value that ends in an error stops the test here, under its own
                    // text, instead of showing up later as a wrong result of the example.
                    ASSERT_TRUE(value.IsNumber() || value.IsText() || value.IsBoolean()) << literal;
                    engine.SetValue(code.refs[0].top, code.refs[0].left, value);
                }
                EXPECT_TRUE(engine.SetFormula(kRow, kColumn, parsed.formula)) << parsed.formula;
                engine.Recalculate();
                const CFormulaValue& value = engine.GetValue(kRow, kColumn);
                const CFormulaValue* matrix = engine.GetMatrixResult(kRow, kColumn);
                // The matrix pointer is null when the result is a single value, and Matches uses
                // that to tell the two cases apart.
                EXPECT_TRUE(Matches(value, matrix, parsed.result)) << "gives " << Show(matrix ? *matrix : value);
                ++checked;
            }
        }
    // The examples that state no value of a call.
    const std::vector<std::string> notes = {
        "GRAND() gives numbers such as 0.3734 or -1.2517",
        "PI = 3.1415927...",
        "RAND() gives numbers such as 0.2257 or 0.8812",
        "If U is omitted, ERF integrates between 0 and L",
        "NOW() gives 45366.6042 at 14:30 on 15 March 2024",
        "TODAY() gives 45366 on 15 March 2024",
        "INIT(0, A1) starts at 0 and then follows A1",
    };
    // Compares order as well as content, so the notes stand in catalogue order. An example that
    // ReadExample fails to understand appears here as an extra entry.
    EXPECT_EQ(skipped, notes);
    // Guards against examples dropping out silently; adding or removing one in a help text changes
    // this number.
    EXPECT_EQ(checked, 342);
}

} // namespace
