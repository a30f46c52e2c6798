// The function catalogue: its categories, counts and order, the quoted texts, the wizard's text
// work, and every example whose formula is a plain function call checked against the functions.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "grid/FormulaCatalogue.h"
#include "grid/FormulaValue.h"

namespace {

std::vector<std::unique_ptr<CaFunction>> Catalogue()
{
    std::vector<std::unique_ptr<CaFunction>> catalogue;
    AppendFormulaCatalogue(catalogue);
    return catalogue;
}

TEST(FormulaCatalogueTest, CategoriesCountsAndOrder)
{
    const auto catalogue = Catalogue();
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"Mathematical Functions", 41}, {"Statistical Functions", 34}, {"Conditional Statistical", 9},
        {"String Functions", 22},       {"Logic Functions", 13},       {"Financial Functions", 45},
        {"Date and Time Functions", 19}, {"Miscellaneous Functions", 28}};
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
    std::size_t i = 0;
    for (const auto& category : catalogue)
        for (const std::string& text : category->functions) {
            ASSERT_LT(i, std::size(order));
            EXPECT_EQ(FunctionNameOf(text), order[i]) << text;
            EXPECT_GE(std::count(text.begin(), text.end(), '\r'), 3) << text;
            ++i;
        }
    EXPECT_EQ(i, std::size(order));
}

TEST(FormulaCatalogueTest, QuotedTextsAsGiven)
{
    const auto catalogue = Catalogue();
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
    for (const auto& category : Catalogue())
        for (const std::string& text : category->functions)
            withoutParameters += FunctionParameterNames(text).empty();
    EXPECT_EQ(withoutParameters, 7);
}

TEST(FormulaCatalogueTest, WizardTexts)
{
    const std::string erf = Catalogue()[1]->functions[3];
    EXPECT_EQ(FunctionNameOf(erf), "ERF");
    EXPECT_EQ(FunctionDescription(erf), "  This function returns the error function integrated between L and U. ");
    EXPECT_EQ(FunctionParameterHelp(erf),
              " L |L | Lower bound for integrating ERF, L=0\r\n U |U | (Optional) Upper bound for integrating ERF");
    EXPECT_EQ(FunctionHelpText(erf),
              "ERF(L[, U]) \r\n  This function returns the error function integrated between L and U. \r\nExamples:\r\n\r\n"
              "If U is omitted, ERF integrates between 0 and L\r\nERF(1) = 0.8427\r\nERF(0.35) = 0.3794\r\nERF(0.35, "
              "0.89) = 0.4125");
    EXPECT_EQ(FunctionNameOf("AVG(...) \rx"), "AVG");
    EXPECT_EQ(FunctionNameOf("no line break"), "");
    EXPECT_EQ(JoinFormulaText("ABS", {"C15"}), "ABS (C15)");
    EXPECT_EQ(JoinFormulaText("VDB", {"1000", "100", "", "1", "2"}), "VDB (1000,100,,1,2)");
    EXPECT_EQ(JoinFormulaText("PI", {}), "PI ()");
}

TEST(FormulaCatalogueTest, RangeReferences)
{
    EXPECT_EQ(RangeReferenceText(4, 3, 4, 3), "C4");
    EXPECT_EQ(RangeReferenceText(1, 1, 4, 2), "A1..B4");
    EXPECT_EQ(RangeReferenceText(4, 26, 4, 26), "Z4");
    EXPECT_EQ(RangeReferenceText(4, 27, 4, 27), "R4C27");
    EXPECT_EQ(RangeReferenceText(1, 1, 65000, 27), "R1C1..R65000C27");
    // Long references are kept whole.
    EXPECT_EQ(RangeReferenceText(123456, 200, 654321, 300), "R123456C200..R654321C300");
}

// A reader of the catalogue's examples that are one function call: numbers, quoted strings, cell
// references, ".." ranges and nested calls as arguments, the stated result after " = " and the
// assumed cells after ", where ".
class CExampleContext : public IFormulaCallContext
{
public:
    std::map<std::pair<int, int>, CFormulaValue> cells;
    double Now() const override { return 45366.6042; }
    double Random() const override { return 0.5; }
    CFormulaValue CellAt(int row, int column) const override
    {
        auto it = cells.find({row, column});
        return it == cells.end() ? CFormulaValue() : it->second;
    }
};

struct CExampleReader
{
    const std::string& s;
    std::size_t i = 0;
    const CExampleContext& context;
    bool failed = false;

    void Blanks()
    {
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    bool Reference(std::size_t& at, int& row, int& column)
    {
        std::size_t j = at;
        column = 0;
        while (j < s.size() && j - at < 3 && std::isupper(static_cast<unsigned char>(s[j])))
            column = column * 26 + (s[j++] - 'A' + 1);
        if (j == at || j >= s.size() || !std::isdigit(static_cast<unsigned char>(s[j])))
            return false;
        row = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])))
            row = row * 10 + (s[j++] - '0');
        if (j < s.size() && (std::isalpha(static_cast<unsigned char>(s[j])) || s[j] == '('))
            return false;
        at = j;
        return true;
    }
    CFormulaValue Range(int top, int left, int bottom, int right)
    {
        CFormulaMatrix m;
        m.rows = bottom - top + 1;
        m.columns = right - left + 1;
        m.originRow = top;
        m.originColumn = left;
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                m.cells.push_back(context.CellAt(r, c));
        return CFormulaValue::Matrix(std::move(m));
    }
    CFormulaValue Value()
    {
        Blanks();
        if (i >= s.size()) {
            failed = true;
            return {};
        }
        if (s[i] == '"') {
            const std::size_t end = s.find('"', i + 1);
            std::string text = s.substr(i + 1, end - i - 1);
            i = end + 1;
            return CFormulaValue::Text(text);
        }
        if (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' || s[i] == '.') {
            char* stop = nullptr;
            const double x = std::strtod(s.c_str() + i, &stop);
            i = std::size_t(stop - s.c_str());
            return CFormulaValue::Number(x);
        }
        int row, column;
        std::size_t at = i;
        if (Reference(at, row, column)) {
            i = at;
            if (s.compare(i, 2, "..") == 0) {
                i += 2;
                int row2, column2;
                if (!Reference(i, row2, column2)) {
                    failed = true;
                    return {};
                }
                return Range(row, column, row2, column2);
            }
            return Range(row, column, row, column);
        }
        std::size_t nameEnd = i;
        while (nameEnd < s.size() && std::isalnum(static_cast<unsigned char>(s[nameEnd])))
            ++nameEnd;
        const std::string name = s.substr(i, nameEnd - i);
        i = nameEnd;
        Blanks();
        if (name.empty() || i >= s.size() || s[i] != '(') {
            failed = true;
            return {};
        }
        ++i;
        std::vector<CFormulaValue> args;
        Blanks();
        if (i < s.size() && s[i] == ')')
            ++i;
        else
            for (;;) {
                args.push_back(Value());
                Blanks();
                if (failed || i >= s.size())
                    return failed = true, CFormulaValue();
                if (s[i++] == ')')
                    break;
            }
        const CFormulaFunction* function = FindFormulaFunction(name);
        if (!function || int(args.size()) < function->minArgs ||
            (function->maxArgs >= 0 && int(args.size()) > function->maxArgs)) {
            failed = true;
            return CFormulaValue::Error(EFormulaError::Name);
        }
        return function->body(args, context);
    }
};

CFormulaValue Literal(const std::string& text)
{
    if (text == "TRUE" || text == "FALSE")
        return CFormulaValue::Boolean(text == "TRUE");
    if (!text.empty() && text.front() == '"')
        return CFormulaValue::Text(text.substr(1, text.size() - 2));
    return CFormulaValue::Number(std::strtod(text.c_str(), nullptr));
}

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
    const int decimals = dot == std::string::npos ? 0 : int(stated.size() - dot - 1);
    char* stop = nullptr;
    const double expected = std::strtod(stated.c_str(), &stop);
    if (stated.empty() || *stop)
        return false;
    return std::fabs(actual - expected) <= 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::fabs(expected);
}

bool Matches(const CFormulaValue& actual, const std::string& stated)
{
    if (stated.front() == '{') {
        if (!actual.IsMatrix())
            return false;
        std::vector<std::vector<std::string>> rows(1);
        std::string cell;
        for (char c : stated.substr(1, stated.size() - 2)) {
            if (c == ',' || c == ';') {
                rows.back().push_back(cell);
                cell.clear();
                if (c == ';')
                    rows.emplace_back();
            } else if (c != ' ')
                cell += c;
        }
        rows.back().push_back(cell);
        const CFormulaMatrix& m = actual.GetMatrix();
        if (m.rows != int(rows.size()))
            return false;
        for (int r = 0; r < m.rows; ++r) {
            if (m.columns != int(rows[r].size()))
                return false;
            for (int c = 0; c < m.columns; ++c)
                if (!m.At(r, c).IsNumber() || !NumberMatches(m.At(r, c).GetNumber(), rows[r][c]))
                    return false;
        }
        return true;
    }
    if (stated.front() == '#')
        return actual.IsError() && stated == FormulaErrorText(actual.GetError());
    if (stated == "TRUE" || stated == "FALSE")
        return actual.IsBoolean() && actual.GetBoolean() == (stated == "TRUE");
    if (stated.front() == '"')
        return actual.IsText() && actual.GetText() == stated.substr(1, stated.size() - 2);
    return actual.IsNumber() && NumberMatches(actual.GetNumber(), stated);
}

TEST(FormulaCatalogueTest, ExamplesThatAreCallsGiveTheirResults)
{
    int checked = 0;
    for (const auto& category : Catalogue())
        for (const std::string& text : category->functions) {
            const std::size_t third = [&] {
                std::size_t at = 0;
                for (int k = 0; k < 3; ++k)
                    at = text.find('\r', at) + 1;
                return at;
            }();
            std::stringstream examples(text.substr(third));
            std::string example;
            while (std::getline(examples, example, '\t')) {
                const std::size_t equals = example.find(" = ");
                if (equals == std::string::npos || example.find('(') > equals)
                    continue; // a note, or not a call
                std::string formula = example.substr(0, equals);
                std::string rest = example.substr(equals + 3);
                CExampleContext context;
                const std::size_t where = rest.find(", where ");
                if (where != std::string::npos) {
                    std::string cells = rest.substr(where + 8);
                    rest = rest.substr(0, where);
                    std::stringstream list(cells);
                    std::string item;
                    while (std::getline(list, item, ',')) {
                        std::size_t start = item.find_first_not_of(' ');
                        if (item.compare(start, 4, "and ") == 0)
                            start += 4;
                        item = item.substr(start);
                        for (std::size_t sep; (sep = item.find(" and ")) != std::string::npos;) {
                            // "A1 = 1 and B1 = 2"
                            const std::string first = item.substr(0, sep);
                            item = item.substr(sep + 5);
                            const std::size_t eq = first.find(" = ");
                            CExampleReader reader{first, 0, context};
                            int row, column;
                            std::size_t at = 0;
                            ASSERT_TRUE(reader.Reference(at, row, column)) << example;
                            context.cells[{row, column}] = Literal(first.substr(eq + 3));
                        }
                        const std::size_t eq = item.find(" = ");
                        ASSERT_NE(eq, std::string::npos) << example;
                        CExampleReader reader{item, 0, context};
                        int row, column;
                        std::size_t at = 0;
                        ASSERT_TRUE(reader.Reference(at, row, column)) << example;
                        context.cells[{row, column}] = Literal(item.substr(eq + 3));
                    }
                }
                CExampleReader reader{formula, 0, context};
                const CFormulaValue actual = reader.Value();
                EXPECT_FALSE(reader.failed) << example;
                EXPECT_TRUE(Matches(actual, rest)) << example << "\n  gives " << Show(actual);
                ++checked;
            }
        }
    EXPECT_GT(checked, 300);
}

} // namespace
