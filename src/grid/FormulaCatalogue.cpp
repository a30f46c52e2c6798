// The function catalogue of the formula wizard and the text work of the wizard's pages.

#include "grid/FormulaCatalogue.h"

#include <algorithm>

namespace {

// One row of the table below. Rows hold only string literals and a list of pointers to them, so
// they own no memory of their own and nothing may free them. AppendFormulaCatalogue turns a row
// into one catalogue entry. The functions further down never see a row: they work on a single text
// at a time and find everything in it by counting separators.
struct CCategoryTexts
{
    // The category's heading. It points to a string literal, which exists for the whole run, so
    // the bare pointer cannot dangle.
    const char* name;
    // The function texts of the category, in the order in which they enter the catalogue. The list
    // is only a view of an array that the braces create; that array lives as long as the table row
    // it was written in, here until the program ends. A row built in a function and returned by
    // value would carry a view of an array already gone, so new rows belong in the constant table.
    std::initializer_list<const char*> texts;
};

// Each text: name line, description, parameters (tab-separated), examples (tab-separated),
// separated by carriage returns.
const CCategoryTexts kCategories[] = {
    {"Mathematical Functions",
     {
         "ABS(X)\rThis function returns the absolute (positive) value of X.\r X - A numeric value or cell reference containing a numeric value\rABS(5) = 5\tABS(-5) = 5\t ABS(52) = 52\tABS(C15) = 10, where C15 = -10\tSQRT(ABS(D4)) = 10, where D4 = -100",
         "ACOS(X)\rThis function returns the arc cosine of X, an angle in radians from 0 to PI.\r X - A numeric value from -1 to 1\rACOS(1) = 0\tACOS(0) = 1.570796\tACOS(-0.5) = 2.094395",
         "ASIN(X)\rThis function returns the arc sine of X, an angle in radians from -PI/2 to PI/2.\r X - A numeric value from -1 to 1\rASIN(0) = 0\tASIN(1) = 1.570796\tASIN(0.5) = 0.523599",
         "ATAN(X)\rThis function returns the arc tangent of X, an angle in radians from -PI/2 to PI/2.\r X - A numeric value\rATAN(0) = 0\tATAN(1) = 0.785398\tATAN(-1) = -0.785398",
         "ATAN2(X, Y)\rThis function returns the angle in radians between the X axis and the line from the origin to the point (X, Y), from -PI to PI.\r X - The X coordinate of the point\t Y - The Y coordinate of the point\rATAN2(1, 1) = 0.785398\tATAN2(1, 2) = 1.107149\tATAN2(-1, 0) = 3.141593",
         "CEIL(X)\rThis function returns the smallest integer not less than X.\r X - A numeric value\rCEIL(2.1) = 3\tCEIL(-2.1) = -2\tCEIL(5) = 5",
         "COS(X)\rThis function returns the cosine of the angle X.\r X - An angle in radians\rCOS(0) = 1\tCOS(1) = 0.540302\tCOS(PI()) = -1",
         "COSH(X)\rThis function returns the hyperbolic cosine of X.\r X - A numeric value\rCOSH(0) = 1\tCOSH(1) = 1.543081\tCOSH(-2) = 3.762196",
         "DEGREES(X)\rThis function converts the angle X from radians to degrees.\r X - An angle in radians\rDEGREES(PI()) = 180\tDEGREES(1) = 57.29578",
         "DET(M)\rThis function returns the determinant of the square matrix M.\r M - A square range of numbers\rDET(A1..B2) = -2, where A1 = 1, B1 = 2, A2 = 3, and B2 = 4\tDET(A1..B2) = 10, where A1 = 4, B1 = 1, A2 = 2, and B2 = 3",
         "DOT(R1, R2)\rThis function returns the dot product of two ranges with the same number of cells, taking their cells in reading order.\r R1 - The first range of numbers\t R2 - The second range of numbers\rDOT(A1..A3, B1..B3) = 32, where A1 = 1, A2 = 2, A3 = 3, B1 = 4, B2 = 5, and B3 = 6",
         "EXP(X)\rThis function returns e raised to the power of X.\r X - A numeric value\rEXP(0) = 1\tEXP(1) = 2.718282\tEXP(-1) = 0.367879",
         "FACT(N)\rThis function returns the factorial of N, the product of the integers from 1 to N.\r N - A whole number from 0 to 170\rFACT(5) = 120\tFACT(0) = 1\tFACT(10) = 3628800",
         "FLOOR(X)\rThis function returns the largest integer not greater than X.\r X - A numeric value\rFLOOR(2.9) = 2\tFLOOR(-2.1) = -3",
         "FRAC(X)\rThis function returns the fractional part of X, with the sign of X.\r X - A numeric value\rFRAC(3.75) = 0.75\tFRAC(-3.75) = -0.75",
         "GAMMA(X)\rThis function returns the gamma function of X; GAMMA(N) equals FACT(N - 1) for whole numbers N.\r X - A numeric value that is not zero or a negative integer\rGAMMA(5) = 24\tGAMMA(0.5) = 1.772454",
         "GRAND()\rThis function returns a random number drawn from the standard normal distribution (mean 0, standard deviation 1); it changes at every calculation.\r No parameters\rGRAND() gives numbers such as 0.3734 or -1.2517",
         "INT(X)\rThis function returns X rounded down to an integer.\r X - A numeric value\rINT(5.7) = 5\tINT(-5.7) = -6",
         "LN(X)\rThis function returns the natural logarithm of X.\r X - A positive numeric value\rLN(1) = 0\tLN(10) = 2.302585\tLN(EXP(2)) = 2",
         "LNGAMMA(X)\rThis function returns the natural logarithm of the gamma function of X.\r X - A positive numeric value\rLNGAMMA(1) = 0\tLNGAMMA(5) = 3.178054",
         "LOG(X)\rThis function returns the logarithm of X to the base 10.\r X - A positive numeric value\rLOG(1000) = 3\tLOG(2) = 0.30103",
         "LOG10(X)\rThis function returns the logarithm of X to the base 10.\r X - A positive numeric value\rLOG10(1000) = 3\tLOG10(0.01) = -2",
         "LOG2(X)\rThis function returns the logarithm of X to the base 2.\r X - A positive numeric value\rLOG2(8) = 3\tLOG2(10) = 3.321928",
         "MOD(X, Y)\rThis function returns the remainder of X divided by Y, with the sign of Y.\r X - The dividend\t Y - The divisor, not 0\rMOD(7, 3) = 1\tMOD(-7, 3) = 2\tMOD(7, -3) = -2",
         "MODULUS(X, Y)\rThis function returns the remainder of X divided by Y, with the sign of X.\r X - The dividend\t Y - The divisor, not 0\rMODULUS(7, 3) = 1\tMODULUS(-7, 3) = -1\tMODULUS(7.5, 2) = 1.5",
         "PI()\rThis function returns the value of the mathematical symbol PI\r No parameters\rPI = 3.1415927...",
         "POLY(X, ...)\rThis function returns the value at X of the polynomial whose coefficients follow, the constant term first.\r X - A numeric value\t ... - The coefficients: numbers, cells or ranges\rPOLY(2, 1, 2, 3) = 17\tPOLY(A1, B1..B3) = 6, where A1 = 1, B1 = 1, B2 = 2, and B3 = 3",
         "PRODUCT(argumentlist)\rThis function returns the product of its arguments. Blank cells and cells containing strings are not counted.\r argumentlist - Any combination of numbers, cells, or ranges\rPRODUCT(2, 3, 4) = 24\tPRODUCT(A1..A3) = 30, where A1 = 2, A2 = 3, and A3 = 5",
         "RADIANS(X)\rThis function converts the angle X from degrees to radians.\r X - An angle in degrees\rRADIANS(180) = 3.141593\tRADIANS(90) = 1.570796",
         "RAND()\rThis function returns a random number from 0 up to, not including, 1; it changes at every calculation.\r No parameters\rRAND() gives numbers such as 0.2257 or 0.8812",
         "ROUND(X, n)\rThis function returns X rounded to n decimal places; a negative n rounds to tens, hundreds and so on. Halves are rounded away from zero.\r X - A numeric value\t n - The number of decimal places\rROUND(2.675, 2) = 2.68\tROUND(-1.5, 0) = -2\tROUND(1234.5678, -2) = 1200",
         "SIGMOID(X)\rThis function returns the logistic sigmoid of X, 1 / (1 + EXP(-X)).\r X - A numeric value\rSIGMOID(0) = 0.5\tSIGMOID(2) = 0.880797",
         "SIN(X)\rThis function returns the sine of the angle X.\r X - An angle in radians\rSIN(0) = 0\tSIN(1) = 0.841471\tSIN(RADIANS(30)) = 0.5",
         "SINH(X)\rThis function returns the hyperbolic sine of X.\r X - A numeric value\rSINH(0) = 0\tSINH(1) = 1.175201",
         "SQRT(X)\rThis function returns the positive square root of X.\r X - A numeric value not less than 0\rSQRT(16) = 4\tSQRT(2) = 1.414214",
         "SUM(...) \r  returns the sum of its arguments. Blank cells and cells containing strings are not counted.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSUM(10, 20, 30, 40, 50) = 150\tSUM(L1..L3) = 15.10564, where L1 = 1.32342, L2 = 5.45735, and L3 = 8.32487\tSUM(A1, B1, C1, D1) = 0, where A1 = -1, B1 = -9, C1 = 9, and D1 = 1",
         "SUMPRODUCT(R1, R2)\rThis function returns the sum of the products of the corresponding cells of two ranges of the same shape.\r R1 - The first range of numbers\t R2 - The second range of numbers\rSUMPRODUCT(A1..B2, C1..D2) = 70, where A1 = 1, B1 = 2, A2 = 3, B2 = 4, C1 = 5, D1 = 6, C2 = 7, and D2 = 8",
         "TAN(X)\rThis function returns the tangent of the angle X.\r X - An angle in radians\rTAN(0) = 0\tTAN(1) = 1.557408\tTAN(RADIANS(45)) = 1",
         "TANH(X)\rThis function returns the hyperbolic tangent of X.\r X - A numeric value\rTANH(0) = 0\tTANH(1) = 0.761594",
         "TRANSPOSE(M)\rThis function returns the transpose of the matrix M: its rows become columns.\r M - A range of values\rTRANSPOSE(A1..B1) = {1; 2}, where A1 = 1, and B1 = 2",
         "VECLEN(argumentlist)\rThis function returns the length of the vector of its arguments, the square root of the sum of their squares.\r argumentlist - Any combination of numbers, cells, or ranges\rVECLEN(3, 4) = 5\tVECLEN(A1..A3) = 3, where A1 = 1, A2 = 2, and A3 = 2",
     }},
    {"Statistical Functions",
     {
         "AVG(...) \r  returns the average (arithmetic mean) of its arguments. Blank cells and cells containing strings are not counted.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rAVG(1, 2, 3, 4) = 2.5\tAVG(A1..A4) = 5, where A1 = 2, A2 = 4, A3 = 6, and A4 = 8",
         "CORR(R1, R2) \r  returns the correlation coefficient (Pearson's r) of two ranges with the same number of cells.\r R1 |R1 | The first range of data\t R2 |R2 | The second range of data\rCORR(A1..A4, B1..B4) = 0.981156, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, B1 = 2, B2 = 4, B3 = 5, and B4 = 8",
         "F(M, N, F) \r  returns the probability that a value of the F distribution with M and N degrees of freedom is greater than F.\r M |M | Degrees of freedom of the numerator\t N |N | Degrees of freedom of the denominator\t F |F | The value of F, not negative\rF(5, 10, 3.33) = 0.049831\tF(2, 20, 1) = 0.385543",
         "ERF(L[, U]) \r  This function returns the error function integrated between L and U. \r L |L | Lower bound for integrating ERF, L=0\t U |U | (Optional) Upper bound for integrating ERF\rIf U is omitted, ERF integrates between 0 and L\tERF(1) = 0.8427\tERF(0.35) = 0.3794\tERF(0.35, 0.89) = 0.4125",
         "ERFC(L) \r  returns the complementary error function of L, 1 - ERF(L), integrated between L and infinity.\r L |L | Lower bound for integrating\rERFC(0) = 1\tERFC(1) = 0.1573",
         "FORECAST(...) \r  returns the value at X of the least-squares straight line through the known points.\r X |X | The X value to predict the Y value for\t KY |KY | The range of known Y values\t KX |KX | The range of known X values, as many as KY\rFORECAST(5, A1..A4, B1..B4) = 9.5, where A1 = 2, A2 = 4, A3 = 5, A4 = 8, B1 = 1, B2 = 2, B3 = 3, and B4 = 4",
         "FTEST(R1, R2) \r  returns the two-tailed probability of the F-test that the two ranges of data have the same variance.\r R1 |R1 | The first range of data\t R2 |R2 | The second range of data\rFTEST(A1..A5, B1..B5) = 0.648318, where A1 = 6, A2 = 7, A3 = 9, A4 = 15, A5 = 21, B1 = 20, B2 = 28, B3 = 31, B4 = 38, and B5 = 40",
         "GMEAN(...) \r  returns the geometric mean of its arguments, which must be positive.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rGMEAN(2, 8) = 4\tGMEAN(1, 2, 4) = 2",
         "HMEAN(...) \r  returns the harmonic mean of its arguments, which must be positive.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rHMEAN(1, 2, 4) = 1.714286\tHMEAN(2, 2) = 2",
         "LARGE(R, N) \r  returns the Nth largest number of the range R.\r R |R | A range of data\t N |N | The rank from the top, 1 for the largest\rLARGE(A1..A5, 2) = 8, where A1 = 3, A2 = 9, A3 = 1, A4 = 8, and A5 = 5",
         "MAX(...)  \r  returns the largest of its arguments. Blank cells and cells containing strings are not counted.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rMAX(3, 9, 1) = 9\tMAX(A1..A3) = -1, where A1 = -5, A2 = -1, and A3 = -3",
         "MEDIAN(...) \r  returns the median of its arguments: the middle number, or the mean of the two middle numbers.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rMEDIAN(3, 1, 2) = 2\tMEDIAN(1, 2, 3, 4) = 2.5",
         "MIN(...) \r  returns the smallest of its arguments. Blank cells and cells containing strings are not counted.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rMIN(3, 9, 1) = 1\tMIN(A1..A3) = -5, where A1 = -5, A2 = -1, and A3 = -3",
         "MODE(...) \r  returns the number that occurs most often among its arguments; #N/A when no number repeats.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rMODE(1, 2, 2, 3) = 2\tMODE(1, 2, 3) = #N/A",
         "MSQ(...) \r  returns the mean of the squares of its arguments.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rMSQ(1, 2, 3) = 4.666667\tMSQ(3, 4) = 12.5",
         "PERCENTILE(R, N) \r  returns the Nth percentile of the numbers of R, interpolating between neighbouring numbers.\r R |R | A range of data\t N |N | The percentile as a fraction from 0 to 1\rPERCENTILE(A1..A4, 0.25) = 1.75, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4\tPERCENTILE(A1..A4, 0.5) = 2.5, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4",
         "PERCENTRANK(R, N) \r  returns the rank of N among the numbers of R as a fraction from 0 to 1, cut to three decimals.\r R |R | A range of data\t N |N | The value to rank, within the data\rPERCENTRANK(A1..A4, 3) = 0.666, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4\tPERCENTRANK(A1..A4, 2.5) = 0.5, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4",
         "PERMUT(S, T) \r  returns the number of ordered selections of T objects out of S.\r S |S | The number of objects\t T |T | The number of objects in each selection\rPERMUT(5, 2) = 20\tPERMUT(10, 3) = 720",
         "PTTEST(R1, R2) \r  returns the two-tailed probability of the paired t-test that two ranges of paired data have the same mean.\r R1 |R1 | The first range of data\t R2 |R2 | The second range of data, as many as R1\rPTTEST(A1..A4, B1..B4) = 0.141122, where A1 = 3, A2 = 4, A3 = 5, A4 = 8, B1 = 2, B2 = 3, B3 = 5, and B4 = 5",
         "QUARTILE(R, Q) \r  returns the quartile Q of the numbers of R: 0 the smallest, 2 the median, 4 the largest.\r R |R | A range of data\t Q |Q | The quartile, 0 to 4\rQUARTILE(A1..A4, 1) = 1.75, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4\tQUARTILE(A1..A4, 4) = 4, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4",
         "RANK(E, R[, O]) \r  returns the position of E among the numbers of R: 1 for the largest, or for the smallest when O is given and not 0.\r E |E | The number to rank, one of the data\t R |R | A range of data\t O |O | (Optional) 0 or omitted to count from the largest, otherwise from the smallest\rRANK(8, A1..A5) = 2, where A1 = 3, A2 = 9, A3 = 1, A4 = 8, and A5 = 5\tRANK(8, A1..A5, 1) = 4, where A1 = 3, A2 = 9, A3 = 1, A4 = 8, and A5 = 5",
         "RMS(...) \r  returns the root mean square of its arguments.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rRMS(3, 4) = 3.535534\tRMS(2, 2, 2) = 2",
         "SMALL(R, N) \r  returns the Nth smallest number of the range R.\r R |R | A range of data\t N |N | The rank from the bottom, 1 for the smallest\rSMALL(A1..A5, 2) = 3, where A1 = 3, A2 = 9, A3 = 1, A4 = 8, and A5 = 5",
         "SSE(...) \r  returns the sum of the squared deviations of its arguments from their mean.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSSE(1, 2, 3, 4) = 5",
         "SSQ(...) \r  returns the sum of the squares of its arguments.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSSQ(1, 2, 3) = 14",
         "STD(...) \r  returns the standard deviation of its arguments taken as the whole population (divided by N).\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSTD(2, 4, 4, 4, 5, 5, 7, 9) = 2",
         "STDS(...) \r  returns the standard deviation of its arguments taken as a sample (divided by N - 1).\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rSTDS(2, 4, 4, 4, 5, 5, 7, 9) = 2.13809",
         "T(N, T) \r  returns the two-tailed probability that a value of Student's t distribution with N degrees of freedom is farther from 0 than T.\r N |N | Degrees of freedom\t T |T | The value of t\rT(10, 2.228) = 0.050012\tT(1, 1) = 0.5",
         "TTEST(R, X) \r  returns the two-tailed probability of the t-test that the numbers of R come from a population with the mean X.\r R |R | A range of data\t X |X | The supposed mean\rTTEST(A1..A5, 10) = 0.10454, where A1 = 9, A2 = 11, A3 = 12, A4 = 13, and A5 = 14",
         "TTEST2EV(R1, R2) \r  returns the two-tailed probability of the t-test that two ranges of data with equal variances have the same mean.\r R1 |R1 | The first range of data\t R2 |R2 | The second range of data\rTTEST2EV(A1..A4, B1..B4) = 0.080261, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, B1 = 3, B2 = 4, B3 = 5, and B4 = 7",
         "TTEST2UV(R1, R2)  \r  returns the two-tailed probability of the t-test that two ranges of data with unequal variances have the same mean (Welch's test).\r R1 |R1 | The first range of data\t R2 |R2 | The second range of data\rTTEST2UV(A1..A4, B1..B4) = 0.083707, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, B1 = 3, B2 = 4, B3 = 5, and B4 = 7",
         "VAR(...) \r  returns the variance of its arguments taken as the whole population (divided by N).\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rVAR(2, 4, 4, 4, 5, 5, 7, 9) = 4",
         "VARS(...) \r  returns the variance of its arguments taken as a sample (divided by N - 1).\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rVARS(2, 4, 4, 4, 5, 5, 7, 9) = 4.571429",
         "VSUM(...) \r  returns the sum of its arguments added with compensation for rounding, so that many small numbers keep their digits beside large ones.\r argumentlist |argumentlist | Any combination of numbers, cells, or ranges\rVSUM(1, 2, 3) = 6\tVSUM(0.1, 0.2, 0.3) = 0.6",
     }},
    {"Conditional Statistical",
     {
         "CAVG(..., C) \r  returns the average of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCAVG(A1..A5, \">2\") = 4, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5\tCAVG(A1..A3, B1..B3) = 2, where A1 = 1, A2 = 2, A3 = 3, B1 = TRUE, B2 = FALSE, and B3 = TRUE",
         "CCOUNT(..., C) \r  returns how many numbers of its arguments meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCCOUNT(A1..A5, \">2\") = 3, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5\tCCOUNT(A1..A5, \"<>3\") = 4, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CMAX(..., C) \r  returns the largest of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCMAX(A1..A5, \"<4\") = 3, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CMIN(..., C) \r  returns the smallest of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCMIN(A1..A5, \">2\") = 3, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CSTD(..., C) \r  returns the population standard deviation of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCSTD(A1..A5, \">2\") = 0.816497, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CSTDS(..., C) \r  returns the sample standard deviation of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCSTDS(A1..A5, \">2\") = 1, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CSUM(..., C) \r  returns the sum of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCSUM(A1..A5, \">2\") = 12, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5\tCSUM(A1..A3, B1..B3) = 4, where A1 = 1, A2 = 2, A3 = 3, B1 = TRUE, B2 = FALSE, and B3 = TRUE",
         "CVAR(..., C) \r  returns the population variance of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCVAR(A1..A5, \">2\") = 0.666667, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
         "CVARS(..., C) \r  returns the sample variance of the numbers of its arguments that meet the condition C.\r argumentlist |argumentlist | Numbers, cells or ranges of data\t C |C | The condition: a criterion text such as \">2\", \"<=5\", \"<>0\" or \"7\", or a range of true and false values with as many cells as the data\rCVARS(A1..A5, \">2\") = 1, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, and A5 = 5",
     }},
    {"String Functions",
     {
         "CHAR(N) \r  returns the character whose code is N.\r N |N | A character code from 1 to 255\rCHAR(65) = \"A\"\tCHAR(97) = \"a\"",
         "CLEAN(S) \r  returns S without its control characters (codes below 32).\r S |S | A string\rCLEAN(STRCAT(\"a\", CHAR(9), \"b\")) = \"ab\"",
         "CODE(S) \r  returns the character code of the first character of S.\r S |S | A string that is not empty\rCODE(\"A\") = 65\tCODE(\"abc\") = 97",
         "EXACT(S1, S2) \r  returns TRUE when the two strings are the same, upper and lower case counting, and FALSE otherwise.\r S1 |S1 | The first string\t S2 |S2 | The second string\rEXACT(\"abc\", \"abc\") = TRUE\tEXACT(\"abc\", \"ABC\") = FALSE",
         "FIND(S1, S2, N) \r  returns the position of the first S1 in S2 at or after position N, counting from 1; #VALUE! when there is none.\r S1 |S1 | The string to find\t S2 |S2 | The string to search\t N |N | The position to start at, 1 for the first character\rFIND(\"b\", \"abcabc\", 1) = 2\tFIND(\"b\", \"abcabc\", 3) = 5",
         "HEXTONUM(S) \r  returns the number written in hexadecimal digits in S.\r S |S | A string of hexadecimal digits\rHEXTONUM(\"FF\") = 255\tHEXTONUM(\"1a\") = 26",
         "LEFT(S, N) \r  returns the first N characters of S.\r S |S | A string\t N |N | The number of characters\rLEFT(\"Korvane\", 3) = \"Kor\"",
         "LENGTH(S) \r  returns the number of characters of S.\r S |S | A string\rLENGTH(\"Korvane\") = 7\tLENGTH(\"\") = 0",
         "LOWER(S) \r  returns S in lower case.\r S |S | A string\rLOWER(\"Grid\") = \"grid\"",
         "MID(S, N1, N2) \r  returns N2 characters of S starting at position N1, counting from 1.\r S |S | A string\t N1 |N1 | The position of the first character\t N2 |N2 | The number of characters\rMID(\"spreadsheet\", 7, 5) = \"sheet\"",
         "NUMTOHEX(X) \r  returns the whole number X written in hexadecimal digits.\r X |X | A whole number, not negative\rNUMTOHEX(255) = \"FF\"\tNUMTOHEX(4096) = \"1000\"",
         "PROPER(S) \r  returns S with the first letter of each word in upper case and the other letters in lower case.\r S |S | A string\rPROPER(\"the grid VIEW\") = \"The Grid View\"",
         "REGEX(S1, S2) \r  returns TRUE when the regular expression S2 matches S1 or a part of it, and FALSE otherwise.\r S1 |S1 | The string to search\t S2 |S2 | A regular expression\rREGEX(\"order 1234\", \"[0-9]+\") = TRUE\tREGEX(\"abc\", \"^b\") = FALSE",
         "REPEAT(S, N) \r  returns S repeated N times.\r S |S | A string\t N |N | The number of repetitions\rREPEAT(\"ab\", 3) = \"ababab\"",
         "REPLACE(S1, N1, N2, S2) \r  returns S1 with N2 characters from position N1 replaced by S2.\r S1 |S1 | The original string\t N1 |N1 | The position of the first character to replace\t N2 |N2 | The number of characters to replace\t S2 |S2 | The string to put in their place\rREPLACE(\"abcdef\", 2, 3, \"XY\") = \"aXYef\"",
         "RIGHT(S, N) \r  returns the last N characters of S.\r S |S | A string\t N |N | The number of characters\rRIGHT(\"Korvane\", 4) = \"vane\"",
         "STRCAT(...) \r  returns its arguments joined into one string; numbers are written as the sheet shows them.\r argumentlist |argumentlist | Any combination of strings, numbers, cells, or ranges\rSTRCAT(\"Grid\", \" \", \"view\") = \"Grid view\"\tSTRCAT(\"A\", 1) = \"A1\"",
         "STRING(X, N) \r  returns the number X written with N decimal places.\r X |X | A numeric value\t N |N | The number of decimal places, 0 to 15\rSTRING(3.14159, 2) = \"3.14\"\tSTRING(2, 3) = \"2.000\"",
         "STRLEN(...) \r  returns the total number of characters of its arguments.\r argumentlist |argumentlist | Any combination of strings, numbers, cells, or ranges\rSTRLEN(\"ab\", \"cde\") = 5",
         "TRIM(S) \r  returns S without leading and trailing blanks, with each run of blanks inside cut to one.\r S |S | A string\rTRIM(\"  a   b  \") = \"a b\"",
         "UPPER(S) \r  returns S in upper case.\r S |S | A string\rUPPER(\"Grid\") = \"GRID\"",
         "VALUE(S) \r  returns the number that the string S writes.\r S |S | A string holding a number\rVALUE(\"12.5\") = 12.5\tVALUE(\" 3 \") = 3",
     }},
    {"Logic Functions",
     {
         "FALSE() \r  returns the logical value FALSE.\r No parameters\rFALSE() = FALSE",
         "FILEEXISTS(S) \r  returns FALSE: formulas travel in shared files, so a formula learns nothing about the files of the computer it is calculated on.\r S |S | A file name\rFILEEXISTS(\"data.txt\") = FALSE",
         "IF(X, T, F) \r  returns T when X is true (not 0) and F otherwise.\r X |X | The condition\t T |T | The value when X is true\t F |F | The value when X is false\rIF(1, 10, 20) = 10\tIF(0, 10, 20) = 20\tIF(A1, \"yes\", \"no\") = \"no\", where A1 = 0",
         "ISERROR(X) \r  returns TRUE when X is an error value and FALSE otherwise.\r X |X | Any value\rISERROR(SQRT(-1)) = TRUE\tISERROR(1) = FALSE",
         "ISNUMBER(X) \r  returns TRUE when X is a number and FALSE otherwise.\r X |X | Any value\rISNUMBER(5) = TRUE\tISNUMBER(\"5\") = FALSE",
         "ISSTRING(X) \r  returns TRUE when X is a string and FALSE otherwise.\r X |X | Any value\rISSTRING(\"a\") = TRUE\tISSTRING(1) = FALSE",
         "TRUE() \r  returns the logical value TRUE.\r No parameters\rTRUE() = TRUE",
         "AND(...) \r  returns TRUE when all its arguments are true (not 0) and FALSE otherwise.\r argumentlist |argumentlist | Any combination of logical values, numbers, cells, or ranges\rAND(1, 1, 0) = FALSE\tAND(TRUE(), 1) = TRUE",
         "NAND(...) \r  returns FALSE when all its arguments are true (not 0) and TRUE otherwise.\r argumentlist |argumentlist | Any combination of logical values, numbers, cells, or ranges\rNAND(1, 1) = FALSE\tNAND(1, 0) = TRUE",
         "NOR(...) \r  returns TRUE when none of its arguments is true (not 0) and FALSE otherwise.\r argumentlist |argumentlist | Any combination of logical values, numbers, cells, or ranges\rNOR(0, 0) = TRUE\tNOR(1, 0) = FALSE",
         "NOT(X) \r  returns TRUE when X is false (0) and FALSE otherwise.\r X |X | A logical value or number\rNOT(0) = TRUE\tNOT(1) = FALSE",
         "OR(...) \r  returns TRUE when any of its arguments is true (not 0) and FALSE otherwise.\r argumentlist |argumentlist | Any combination of logical values, numbers, cells, or ranges\rOR(0, 0, 1) = TRUE\tOR(0, 0) = FALSE",
         "XOR(...) \r  returns TRUE when an odd number of its arguments is true (not 0) and FALSE otherwise.\r argumentlist |argumentlist | Any combination of logical values, numbers, cells, or ranges\rXOR(1, 0) = TRUE\tXOR(1, 1) = FALSE\tXOR(1, 1, 1) = TRUE",
     }},
    {"Financial Functions",
     {
         "ACCRINT(I, Ft, S, R, P, F[, B]) \r  returns the interest accrued on a security paying periodic interest, from its issue to the settlement: P x R x the years between I and S.\r I |I | The issue date\t Ft |Ft | The first interest date\t S |S | The settlement date\t R |R | The annual coupon rate\t P |P | The par value\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis: 0 or omitted US 30/360, 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360\rACCRINT(DATE(2024, 1, 1), DATE(2024, 7, 1), DATE(2024, 4, 1), 0.08, 1000, 2) = 20",
         "ACCRINTM(I, S, R, P[, B]) \r  returns the interest accrued on a security paying its interest at maturity, from its issue to the settlement.\r I |I | The issue date\t S |S | The settlement (maturity) date\t R |R | The annual rate\t P |P | The par value\t B |B | (Optional) The day-count basis, 0 to 4\rACCRINTM(DATE(2024, 1, 1), DATE(2024, 7, 1), 0.1, 1000) = 50\tACCRINTM(DATE(2024, 1, 1), DATE(2024, 7, 1), 0.1, 1000, 3) = 49.86301",
         "COUPDAYBS(S, M, F[, B]) \r  returns the number of days from the beginning of the coupon period to the settlement date.\r S |S | The settlement date\t M |M | The maturity date\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rCOUPDAYBS(DATE(2024, 1, 25), DATE(2028, 11, 15), 2) = 70\tCOUPDAYBS(DATE(2024, 1, 25), DATE(2028, 11, 15), 2, 1) = 71",
         "COUPDAYS(S, M, F[, B]) \r  returns the number of days of the coupon period that holds the settlement date.\r S |S | The settlement date\t M |M | The maturity date\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rCOUPDAYS(DATE(2024, 1, 25), DATE(2028, 11, 15), 2) = 180\tCOUPDAYS(DATE(2024, 1, 25), DATE(2028, 11, 15), 2, 1) = 182",
         "COUPNCD(S, M, F[, B]) \r  returns the first coupon date after the settlement date, as a date serial.\r S |S | The settlement date\t M |M | The maturity date\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rCOUPNCD(DATE(2024, 1, 25), DATE(2028, 11, 15), 2) = 45427",
         "COUPNUM(S, M, F[, B]) \r  returns the number of coupons payable between the settlement date and the maturity date.\r S |S | The settlement date\t M |M | The maturity date\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rCOUPNUM(DATE(2024, 1, 25), DATE(2028, 11, 15), 2) = 10",
         "COUPPCD(S, M, F[, B]) \r  returns the last coupon date on or before the settlement date, as a date serial.\r S |S | The settlement date\t M |M | The maturity date\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rCOUPPCD(DATE(2024, 1, 25), DATE(2028, 11, 15), 2) = 45245",
         "CTERM(R, FV, PV) \r  returns the number of compounding periods an investment of PV needs to grow to FV at the rate R per period.\r R |R | The interest rate per period\t FV |FV | The future value\t PV |PV | The present value\rCTERM(0.1, 2000, 1000) = 7.272541",
         "CUMIPMT(R, NP, PV, S, E, T) \r  returns the interest paid on a loan from period S to period E, as a negative amount.\r R |R | The interest rate per period\t NP |NP | The number of periods\t PV |PV | The present value (the loan)\t S |S | The first period, from 1\t E |E | The last period\t T |T | 0 for payments at the end of each period, 1 at the beginning\rCUMIPMT(0.0075, 360, 125000, 13, 24, 0) = -11135.23\tCUMIPMT(0.0075, 360, 125000, 1, 1, 0) = -937.5",
         "CUMPRINC(R, NP, PV, S, E, T) \r  returns the principal repaid on a loan from period S to period E, as a negative amount.\r R |R | The interest rate per period\t NP |NP | The number of periods\t PV |PV | The present value (the loan)\t S |S | The first period, from 1\t E |E | The last period\t T |T | 0 for payments at the end of each period, 1 at the beginning\rCUMPRINC(0.0075, 360, 125000, 13, 24, 0) = -934.1071\tCUMPRINC(0.0075, 360, 125000, 1, 1, 0) = -68.27827",
         "DB(C, S, L, P[, M]) \r  returns the depreciation of an asset for period P by the fixed-declining balance method.\r C |C | The cost of the asset\t S |S | The salvage value at the end of its life\t L |L | The life in periods\t P |P | The period\t M |M | (Optional) The months of the first year, 12 when omitted\rDB(1000000, 100000, 6, 1, 7) = 186083.33\tDB(1000000, 100000, 6, 2, 7) = 259639.42",
         "DDB(C, S, L, N)  \r  returns the depreciation of an asset for period N by the double-declining balance method.\r C |C | The cost of the asset\t S |S | The salvage value at the end of its life\t L |L | The life in periods\t N |N | The period\rDDB(2400, 300, 10, 1) = 480\tDDB(2400, 300, 10, 2) = 384",
         "DISC(S, M, P, R[, B]) \r  returns the discount rate of a security.\r S |S | The settlement date\t M |M | The maturity date\t P |P | The price per 100 of face value\t R |R | The redemption value per 100 of face value\t B |B | (Optional) The day-count basis, 0 to 4\rDISC(DATE(2024, 1, 25), DATE(2024, 6, 15), 97.975, 100) = 0.052071",
         "DOLLARDE(FD, F) \r  converts a price written as a whole part and a fraction in units of 1/F (1.02 meaning 1 and 2/16 for F = 16) to a decimal number.\r FD |FD | The price as whole part and fraction\t F |F | The denominator of the fraction\rDOLLARDE(1.02, 16) = 1.125\tDOLLARDE(1.1, 32) = 1.3125",
         "DOLLARFR(DD, F) \r  converts a decimal price to a whole part and a fraction in units of 1/F, the inverse of DOLLARDE.\r DD |DD | The decimal price\t F |F | The denominator of the fraction\rDOLLARFR(1.125, 16) = 1.02\tDOLLARFR(1.3125, 32) = 1.1",
         "DURATION(S, M, R, Y, F[, B]) \r  returns the Macaulay duration, in years, of a security paying periodic interest.\r S |S | The settlement date\t M |M | The maturity date\t R |R | The annual coupon rate\t Y |Y | The annual yield\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rDURATION(DATE(2018, 7, 1), DATE(2048, 1, 1), 0.08, 0.09, 2, 1) = 10.9191",
         "EFFECT(NR, NP) \r  returns the effective annual interest rate of a nominal rate compounded NP times a year.\r NR |NR | The nominal annual rate\t NP |NP | The compounding periods per year\rEFFECT(0.0525, 4) = 0.053543",
         "FV(P, R, N)  \r  returns the future value of N equal payments of P at the interest rate R per period.\r P |P | The payment per period\t R |R | The interest rate per period\t N |N | The number of periods\rFV(100, 0.05, 10) = 1257.789",
         "FVSCHEDULE(P, S) \r  returns the future value of the principal P after a series of interest rates.\r P |P | The principal\t S |S | A range of interest rates, one per period\rFVSCHEDULE(1, A1..A3) = 1.33089, where A1 = 0.09, A2 = 0.11, and A3 = 0.1",
         "INTRATE(S, M, I, R[, B]) \r  returns the interest rate of a fully invested security.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The amount invested\t R |R | The amount received at maturity\t B |B | (Optional) The day-count basis, 0 to 4\rINTRATE(DATE(2008, 2, 15), DATE(2008, 5, 15), 1000000, 1014420, 2) = 0.05768",
         "IPMT(R, P, NP, PV, FV[, T]) \r  returns the interest part of the payment for period P of a loan, as a negative amount.\r R |R | The interest rate per period\t P |P | The period, from 1 to NP\t NP |NP | The number of periods\t PV |PV | The present value (the loan)\t FV |FV | The future value left after the last payment\t T |T | (Optional) 0 or omitted for payments at the end of each period, 1 at the beginning\rIPMT(0.01, 1, 12, 1000, 0) = -10\tIPMT(0.01, 2, 12, 1000, 0) = -9.211512",
         "IRR(G, F) \r  returns the internal rate of return of a series of cash flows: the rate at which their net present value is 0.\r G |G | A range of cash flows, one per period\t F |F | A first guess of the rate\rIRR(A1..A4, 0.1) = 0.101331, where A1 = -100, A2 = 40, A3 = 50, and A4 = 30",
         "MDURATION(S, M, R, Y, F[, B]) \r  returns the modified duration, in years, of a security paying periodic interest.\r S |S | The settlement date\t M |M | The maturity date\t R |R | The annual coupon rate\t Y |Y | The annual yield\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rMDURATION(DATE(2008, 1, 1), DATE(2016, 1, 1), 0.08, 0.09, 2, 1) = 5.73567",
         "MIRR(CF, FR, RR) \r  returns the modified internal rate of return of a series of cash flows, payments financed at FR and receipts reinvested at RR.\r CF |CF | A range of cash flows, one per period\t FR |FR | The finance rate of the payments\t RR |RR | The reinvestment rate of the receipts\rMIRR(A1..A4, 0.1, 0.12) = 0.108409, where A1 = -100, A2 = 40, A3 = 50, and A4 = 30",
         "NOMINAL(ER, NP) \r  returns the nominal annual interest rate of an effective rate compounded NP times a year.\r ER |ER | The effective annual rate\t NP |NP | The compounding periods per year\rNOMINAL(0.053543, 4) = 0.0525",
         "ODDFPRICE(S, M, I, FC, R, Y, RD, F[, B]) \r  returns the price per 100 of face value of a security with an odd first period, short or long.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The issue date\t FC |FC | The first coupon date\t R |R | The annual coupon rate\t Y |Y | The annual yield\t RD |RD | The redemption value per 100 of face value\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rODDFPRICE(DATE(2008, 11, 11), DATE(2021, 3, 1), DATE(2008, 10, 15), DATE(2009, 3, 1), 0.0785, 0.0625, 100, 2, 1) = 113.5977\tODDFPRICE(DATE(2008, 11, 11), DATE(2021, 3, 1), DATE(2008, 1, 15), DATE(2009, 3, 1), 0.0785, 0.0625, 100, 2, 1) = 113.4889",
         "ODDFYIELD(S, M, I, FC, R, PR, RD, F[, B]) \r  returns the yield of a security with an odd first period, short or long.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The issue date\t FC |FC | The first coupon date\t R |R | The annual coupon rate\t PR |PR | The price per 100 of face value\t RD |RD | The redemption value per 100 of face value\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rODDFYIELD(DATE(2008, 11, 11), DATE(2021, 3, 1), DATE(2008, 10, 15), DATE(2009, 3, 1), 0.0575, 84.5, 100, 2, 0) = 0.077246\tODDFYIELD(DATE(2008, 11, 11), DATE(2021, 3, 1), DATE(2008, 1, 15), DATE(2009, 3, 1), 0.0785, 95, 100, 2, 1) = 0.084941",
         "PMT(PV, R, N)  \r  returns the payment per period that pays off a loan of PV in N periods at the interest rate R per period.\r PV |PV | The present value (the loan)\t R |R | The interest rate per period\t N |N | The number of periods\rPMT(1000, 0.01, 12) = 88.84879\tPMT(1200, 0, 12) = 100",
         "PPMT(R, P, NP, PV, FV, T) \r  returns the principal part of the payment for period P of a loan, as a negative amount.\r R |R | The interest rate per period\t P |P | The period, from 1 to NP\t NP |NP | The number of periods\t PV |PV | The present value (the loan)\t FV |FV | The future value left after the last payment\t T |T | 0 for payments at the end of each period, 1 at the beginning\rPPMT(0.01, 1, 12, 1000, 0, 0) = -78.84879",
         "PRICE(S, M, R, Y, RD, F[, B]) \r  returns the price per 100 of face value of a security paying periodic interest.\r S |S | The settlement date\t M |M | The maturity date\t R |R | The annual coupon rate\t Y |Y | The annual yield\t RD |RD | The redemption value per 100 of face value\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rPRICE(DATE(2008, 2, 15), DATE(2017, 11, 15), 0.0575, 0.065, 100, 2, 0) = 94.63436",
         "PRICEDISC(S, M, D, RD[, B])  \r  returns the price per 100 of face value of a discounted security.\r S |S | The settlement date\t M |M | The maturity date\t D |D | The discount rate\t RD |RD | The redemption value per 100 of face value\t B |B | (Optional) The day-count basis, 0 to 4\rPRICEDISC(DATE(2008, 2, 16), DATE(2008, 3, 1), 0.0525, 100, 2) = 99.79583",
         "PRICEMAT(S, M, I, R, Y[, B]) \r  returns the price per 100 of face value of a security paying its interest at maturity.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The issue date\t R |R | The interest rate at issue\t Y |Y | The annual yield\t B |B | (Optional) The day-count basis, 0 to 4\rPRICEMAT(DATE(2008, 2, 15), DATE(2008, 4, 13), DATE(2007, 11, 11), 0.061, 0.061, 0) = 99.9845",
         "PV(P, R, N) \r  returns the present value of N equal payments of P at the interest rate R per period.\r P |P | The payment per period\t R |R | The interest rate per period\t N |N | The number of periods\rPV(100, 0.05, 10) = 772.1735",
         "RATE(FV, PV, N) \r  returns the interest rate per period at which a present value PV grows to the future value FV in N periods.\r FV |FV | The future value\t PV |PV | The present value\t N |N | The number of periods\rRATE(2000, 1000, 10) = 0.071773",
         "RECEIVED(S, M, I, D, [, B]) \r  returns the amount received at maturity for a fully invested security.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The amount invested\t D |D | The discount rate\t B |B | (Optional) The day-count basis, 0 to 4\rRECEIVED(DATE(2008, 2, 15), DATE(2008, 5, 15), 1000000, 0.0575, 2) = 1014584.65",
         "SLN(C, S, L) \r  returns the depreciation of an asset for one period by the straight-line method.\r C |C | The cost of the asset\t S |S | The salvage value at the end of its life\t L |L | The life in periods\rSLN(30000, 7500, 10) = 2250",
         "SYD(C, S, L, N) \r  returns the depreciation of an asset for period N by the sum-of-years'-digits method.\r C |C | The cost of the asset\t S |S | The salvage value at the end of its life\t L |L | The life in periods\t N |N | The period\rSYD(30000, 7500, 10, 1) = 4090.909\tSYD(30000, 7500, 10, 10) = 409.0909",
         "TBILLEQ(S, M, D) \r  returns the bond-equivalent yield of a treasury bill.\r S |S | The settlement date\t M |M | The maturity date, within a year of S\t D |D | The discount rate\rTBILLEQ(DATE(2008, 3, 31), DATE(2008, 6, 1), 0.0914) = 0.094151",
         "TBILLYIELD(S, M, D) \r  returns the yield of a treasury bill.\r S |S | The settlement date\t M |M | The maturity date, within a year of S\t D |D | The price per 100 of face value\rTBILLYIELD(DATE(2008, 3, 31), DATE(2008, 6, 1), 98.45) = 0.091417",
         "TERM(P, R, FV) \r  returns the number of payments of P at the interest rate R per period that reach the future value FV.\r P |P | The payment per period\t R |R | The interest rate per period\t FV |FV | The future value\rTERM(100, 0.05, 1257.789) = 10",
         "VDB(C, S, L, S, E) \r  returns the depreciation of an asset from period S to period E by the double-declining balance method, changing to straight line when that gives more.\r C |C | The cost of the asset\t S |S | The salvage value at the end of its life\t L |L | The life in periods\t S |S | The starting period (0 for the beginning of the life)\t E |E | The ending period\rVDB(2400, 300, 10, 0, 1) = 480\tVDB(2400, 300, 10, 0, 0.5) = 240\tVDB(2400, 300, 10, 6, 10) = 329.1456",
         "XIRR(G, V, D) \r  returns the internal rate of return of cash flows on given dates.\r G |G | A first guess of the rate\t V |V | A range of cash flows\t D |D | A range of their dates, the first the earliest\rXIRR(0.1, A1..A5, B1..B5) = 0.373363, where A1 = -10000, A2 = 2750, A3 = 4250, A4 = 3250, A5 = 2750, B1 = 39448, B2 = 39508, B3 = 39751, B4 = 39859, and B5 = 39904",
         "XNPV(R, V, D) \r  returns the net present value of cash flows on given dates.\r R |R | The annual discount rate\t V |V | A range of cash flows\t D |D | A range of their dates, the first the earliest\rXNPV(0.09, A1..A5, B1..B5) = 2086.6476, where A1 = -10000, A2 = 2750, A3 = 4250, A4 = 3250, A5 = 2750, B1 = 39448, B2 = 39508, B3 = 39751, B4 = 39859, and B5 = 39904",
         "YIELD(S, M, R, PR, RD, F[, B]) \r  returns the yield of a security paying periodic interest.\r S |S | The settlement date\t M |M | The maturity date\t R |R | The annual coupon rate\t PR |PR | The price per 100 of face value\t RD |RD | The redemption value per 100 of face value\t F |F | The coupons per year: 1, 2 or 4\t B |B | (Optional) The day-count basis, 0 to 4\rYIELD(DATE(2008, 2, 15), DATE(2016, 11, 15), 0.0575, 95.04287, 100, 2, 0) = 0.065",
         "YIELDMAT(S, M, I, R, PR[, B]) \r  returns the annual yield of a security paying its interest at maturity.\r S |S | The settlement date\t M |M | The maturity date\t I |I | The issue date\t R |R | The interest rate at issue\t PR |PR | The price per 100 of face value\t B |B | (Optional) The day-count basis, 0 to 4\rYIELDMAT(DATE(2008, 3, 15), DATE(2008, 11, 3), DATE(2007, 11, 8), 0.0625, 100.0123, 0) = 0.060954",
     }},
    {"Date and Time Functions",
     {
         "DATE(Y, M, D) \r  returns the date serial (days since 30 December 1899) of the day D of month M of year Y; months and days past their ranges carry into the next year or month.\r Y |Y | The year\t M |M | The month, 1 to 12\t D |D | The day of the month\rDATE(2024, 3, 15) = 45366\tDATE(2024, 2, 30) = 45352",
         "DATEVALUE(S) \r  returns the date serial of a date written as a string, year first (\"2024-03-15\") or month first (\"3/15/2024\").\r S |S | A string holding a date\rDATEVALUE(\"2024-03-15\") = 45366\tDATEVALUE(\"3/15/2024\") = 45366",
         "DAYS360(S, E) \r  returns the number of days from date S to date E in a year of twelve 30-day months (US method).\r S |S | The start date\t E |E | The end date\rDAYS360(DATE(2024, 1, 30), DATE(2024, 3, 31)) = 60\tDAYS360(DATE(2024, 1, 1), DATE(2025, 1, 1)) = 360",
         "DAY(DT) \r  returns the day of the month, 1 to 31, of a date serial.\r DT |DT | A date serial\rDAY(DATE(2024, 3, 15)) = 15\tDAY(45366.75) = 15",
         "EDATE(S, M) \r  returns the date serial M months after the date S (before it for a negative M); the day is cut to the end of a shorter month.\r S |S | The start date\t M |M | The number of months\rEDATE(DATE(2024, 1, 31), 1) = 45351\tEDATE(DATE(2024, 3, 15), -12) = 45000",
         "EOMONTH(S, M) \r  returns the date serial of the last day of the month M months after the date S.\r S |S | The start date\t M |M | The number of months\rEOMONTH(DATE(2024, 1, 15), 1) = 45351\tEOMONTH(DATE(2024, 3, 15), 0) = 45382",
         "HOUR(DT) \r  returns the hour, 0 to 23, of a date serial or time fraction.\r DT |DT | A date serial or time fraction\rHOUR(0.75) = 18\tHOUR(45366.5) = 12",
         "MINUTE(DT) \r  returns the minute, 0 to 59, of a date serial or time fraction.\r DT |DT | A date serial or time fraction\rMINUTE(TIME(14, 35, 20)) = 35",
         "MONTH(DT) \r  returns the month, 1 to 12, of a date serial.\r DT |DT | A date serial\rMONTH(DATE(2024, 3, 15)) = 3",
         "NETWORKDAYS(S, E[, H]) \r  returns the number of working days (Monday to Friday) from date S to date E, both counted, leaving out the holidays H.\r S |S | The start date\t E |E | The end date\t H |H | (Optional) A range of holiday dates\rNETWORKDAYS(DATE(2024, 3, 1), DATE(2024, 3, 31)) = 21\tNETWORKDAYS(DATE(2024, 3, 1), DATE(2024, 3, 31), A1) = 20, where A1 = 45373",
         "NOW() \r  returns the date and time now as a date serial with the time as its fraction; it changes at every calculation.\r No parameters\rNOW() gives 45366.6042 at 14:30 on 15 March 2024",
         "SECOND(DT) \r  returns the second, 0 to 59, of a date serial or time fraction.\r DT |DT | A date serial or time fraction\rSECOND(TIME(14, 35, 20)) = 20",
         "TIME(H, M, S) \r  returns the time of day as a fraction of a day.\r H |H | The hour\t M |M | The minute\t S |S | The second\rTIME(12, 0, 0) = 0.5\tTIME(18, 30, 0) = 0.770833",
         "TIMEVALUE(S) \r  returns the time of day written as a string (\"18:30\", \"18:30:15\" or \"6:30 PM\") as a fraction of a day.\r S |S | A string holding a time\rTIMEVALUE(\"18:30\") = 0.770833\tTIMEVALUE(\"6:30 PM\") = 0.770833",
         "TODAY() \r  returns the date serial of today; it changes at every calculation.\r No parameters\rTODAY() gives 45366 on 15 March 2024",
         "WEEKDAY(D) \r  returns the day of the week of a date serial: 1 for Sunday to 7 for Saturday.\r D |D | A date serial\rWEEKDAY(DATE(2024, 3, 15)) = 6\tWEEKDAY(DATE(2024, 3, 17)) = 1",
         "WORKDAY(S, D[, H]) \r  returns the date serial D working days after the date S (before it for a negative D), leaving out weekends and the holidays H.\r S |S | The start date\t D |D | The number of working days\t H |H | (Optional) A range of holiday dates\rWORKDAY(DATE(2024, 3, 1), 10) = 45366\tWORKDAY(DATE(2024, 3, 1), 10, A1) = 45369, where A1 = 45363",
         "YEAR(DT) \r  returns the year of a date serial.\r DT |DT | A date serial\rYEAR(45366) = 2024",
         "YEARFRAC(S, E[, B]) \r  returns the fraction of a year between the dates S and E by a day-count basis.\r S |S | The start date\t E |E | The end date\t B |B | (Optional) The day-count basis: 0 or omitted US 30/360, 1 actual/actual, 2 actual/360, 3 actual/365, 4 European 30/360\rYEARFRAC(DATE(2024, 1, 1), DATE(2024, 7, 1)) = 0.5\tYEARFRAC(DATE(2024, 1, 1), DATE(2024, 7, 1), 1) = 0.497268",
     }},
    {"Miscellaneous Functions",
     {
         "CELLREF(N1, N2) \r  returns the value of the cell in column N1 and row N2 of the sheet.\r N1 |N1 | The column number, 1 for column A\t N2 |N2 | The row number\rCELLREF(2, 3) = 7, where B3 = 7",
         "CHOOSE(N, ...) \r  returns the Nth of the values that follow N.\r N |N | The position of the value to return, from 1\t ... |... | The values to choose from\rCHOOSE(2, \"a\", \"b\", \"c\") = \"b\"\tCHOOSE(1, 10, 20) = 10",
         "COL(C) \r  returns the column number of the cell reference C (of its top left cell for a range).\r C |C | A cell reference\rCOL(C4) = 3\tCOL(B2..D9) = 2",
         "COLS(R) \r  returns the number of columns of the range R.\r R |R | A range\rCOLS(A1..D3) = 4",
         "HLOOKUP(X, S, R) \r  looks for X in the first row of the table S and returns the value in row R of the column found: a number finds the last column whose first cell is not greater (the first row ascending), a string the column that holds it.\r X |X | The value to look for\t S |S | The table range\t R |R | The row of the table to return, 1 for the first\rHLOOKUP(2, A1..C2, 2) = 20, where A1 = 1, B1 = 2, C1 = 3, A2 = 10, B2 = 20, and C2 = 30\tHLOOKUP(2.5, A1..C2, 2) = 20, where A1 = 1, B1 = 2, C1 = 3, A2 = 10, B2 = 20, and C2 = 30",
         "INIT(X1, X2) \r  returns X1 at the first calculation of its cell and X2 at every later one, to start an iteration.\r X1 |X1 | The starting value\t X2 |X2 | The value of later calculations\rINIT(0, A1) starts at 0 and then follows A1",
         "INTERP2D(R1, R2, N) \r  returns the value at N of the line through the points whose X values are R1 and whose Y values are R2, interpolating between neighbouring points; #N/A outside the points.\r R1 |R1 | A range of X values, in order\t R2 |R2 | A range of Y values, as many as R1\t N |N | The X value to interpolate at\rINTERP2D(A1..A3, B1..B3, 1.5) = 15, where A1 = 1, A2 = 2, A3 = 3, B1 = 10, B2 = 20, and B3 = 30",
         "INTERP3D(R, X, Y) \r  returns the value at (X, Y) of a table interpolated in both directions: the first row of R holds the X values and its first column the Y values.\r R |R | The table range, with X values in its first row and Y values in its first column\t X |X | The X value to interpolate at\t Y |Y | The Y value to interpolate at\rINTERP3D(A1..C3, 1.5, 15) = 2.5, where A1 = 0, B1 = 1, C1 = 2, A2 = 10, B2 = 1, C2 = 2, A3 = 20, B3 = 3, and C3 = 4",
         "MATCH(V, R[, T]) \r  returns the position of V in the row or column R: with T 0 the first equal value; with T 1 or omitted the last value not greater (R ascending); with T -1 the last value not smaller (R descending).\r V |V | The value to look for\t R |R | A row or column range\t T |T | (Optional) The match type: 1, 0 or -1\rMATCH(20, A1..A3, 0) = 2, where A1 = 10, A2 = 20, and A3 = 30\tMATCH(25, A1..A3) = 2, where A1 = 10, A2 = 20, and A3 = 30",
         "N(R) \r  returns the number in the first cell of R, or 0 when it holds no number.\r R |R | A cell or range\rN(A1) = 5, where A1 = 5\tN(A1) = 0, where A1 = \"text\"",
         "RANGEREF(N1, N2, N3, N4) \r  returns the range from the cell in column N1 and row N2 to the cell in column N3 and row N4.\r N1 |N1 | The column number of the first corner\t N2 |N2 | The row number of the first corner\t N3 |N3 | The column number of the second corner\t N4 |N4 | The row number of the second corner\rSUM(RANGEREF(1, 1, 2, 2)) = 10, where A1 = 1, B1 = 2, A2 = 3, and B2 = 4",
         "ROW(C) \r  returns the row number of the cell reference C (of its top left cell for a range).\r C |C | A cell reference\rROW(C4) = 4\tROW(B2..D9) = 2",
         "ROWS(R) \r  returns the number of rows of the range R.\r R |R | A range\rROWS(A1..D3) = 3",
         "S(R) \r  returns the string in the first cell of R, or an empty string when it holds no string.\r R |R | A cell or range\rS(A1) = \"text\", where A1 = \"text\"\tS(A1) = \"\", where A1 = 5",
         "VLOOKUP(X, S, C) \r  looks for X in the first column of the table S and returns the value in column C of the row found: a number finds the last row whose first cell is not greater (the first column ascending), a string the row that holds it.\r X |X | The value to look for\t S |S | The table range\t C |C | The column of the table to return, 1 for the first\rVLOOKUP(2, A1..B3, 2) = \"b\", where A1 = 1, A2 = 2, A3 = 3, B1 = \"a\", B2 = \"b\", and B3 = \"c\"\tVLOOKUP(\"c\", A1..B3, 1) = \"c\", where A1 = \"a\", A2 = \"b\", A3 = \"c\", B1 = 1, B2 = 2, and B3 = 3",
         "EIGEN(M) \r  returns the eigenvalues of the square matrix M as a column, the largest first; #NUM! when some of them are complex.\r M |M | A square range of numbers\rEIGEN(A1..B2) = {3; 1}, where A1 = 2, B1 = 1, A2 = 1, and B2 = 2",
         "FFT(R) \r  returns the discrete Fourier transform of a series as two columns, the real and the imaginary parts; the series is a row or column of numbers, or two columns of real and imaginary parts.\r R |R | A range holding the series\rFFT(A1..A4) = {10, 0; -2, 2; -2, 0; -2, -2}, where A1 = 1, A2 = 2, A3 = 3, and A4 = 4",
         "FREQUENCY(R, B) \r  returns a column counting the numbers of R at or below the first bin of B, above it up to the second, and so on, and above the last bin.\r R |R | A range of data\t B |B | A range of bin limits\rFREQUENCY(A1..A5, B1..B2) = {2; 2; 1}, where A1 = 1, A2 = 2, A3 = 3, A4 = 4, A5 = 5, B1 = 2, and B2 = 4",
         "INVDFT(R) \r  returns the inverse discrete Fourier transform of a series by direct summation, as two columns of real and imaginary parts.\r R |R | A range holding the series: a row or column of numbers, or two columns of real and imaginary parts\rINVDFT(A1..B4) = {1, 0; 2, 0; 3, 0; 4, 0}, where A1 = 10, B1 = 0, A2 = -2, B2 = 2, A3 = -2, B3 = 0, A4 = -2, and B4 = -2",
         "INVERT(M) \r  returns the inverse of the square matrix M; #NUM! when it has none.\r M |M | A square range of numbers\rINVERT(A1..B2) = {-2, 1; 1.5, -0.5}, where A1 = 1, B1 = 2, A2 = 3, and B2 = 4",
         "INVFFT(R) \r  returns the inverse fast Fourier transform of a series, as two columns of real and imaginary parts.\r R |R | A range holding the series: a row or column of numbers, or two columns of real and imaginary parts\rINVFFT(A1..B4) = {1, 0; 2, 0; 3, 0; 4, 0}, where A1 = 10, B1 = 0, A2 = -2, B2 = 2, A3 = -2, B3 = 0, A4 = -2, and B4 = -2",
         "LINFIT(X, Y) \r  returns the least-squares straight line through the points (X, Y) as a column: the intercept, then the slope.\r X |X | A range of X values\t Y |Y | A range of Y values, as many as X\rLINFIT(A1..A3, B1..B3) = {1; 2}, where A1 = 1, A2 = 2, A3 = 3, B1 = 3, B2 = 5, and B3 = 7",
         "LLS(A, Y) \r  returns the least-squares solution X of the linear system A X = Y as a column.\r A |A | The matrix of the system, at least as many rows as columns\t Y |Y | A column of right-hand sides, one per row of A\rLLS(A1..B3, C1..C3) = {1; 2}, where A1 = 1, B1 = 1, A2 = 1, B2 = 2, A3 = 1, B3 = 3, C1 = 3, C2 = 5, and C3 = 7",
         "MMUL(M1, M2) \r  returns the matrix product of M1 and M2; M1 must have as many columns as M2 has rows.\r M1 |M1 | The first matrix\t M2 |M2 | The second matrix\rMMUL(A1..B2, C1..D2) = {19, 22; 43, 50}, where A1 = 1, B1 = 2, A2 = 3, B2 = 4, C1 = 5, D1 = 6, C2 = 7, and D2 = 8",
         "PLS(X, Y, d) \r  returns, as a column, the values at each X of the least-squares polynomial of degree d through the points (X, Y).\r X |X | A range of X values\t Y |Y | A range of Y values, as many as X\t d |d | The degree of the polynomial\rPLS(A1..A3, B1..B3, 1) = {1.5; 2; 2.5}, where A1 = 1, A2 = 2, A3 = 3, B1 = 1, B2 = 3, and B3 = 2",
         "POLYCOEF(X, Y, d) \r  returns, as a column, the coefficients of the least-squares polynomial of degree d through the points (X, Y), the constant term first.\r X |X | A range of X values\t Y |Y | A range of Y values, as many as X\t d |d | The degree of the polynomial\rPOLYCOEF(A1..A3, B1..B3, 2) = {1; 0; 1}, where A1 = 1, A2 = 2, A3 = 3, B1 = 2, B2 = 5, and B3 = 10",
         "TRANSPOSE(M) \r  returns the matrix M with its rows and columns exchanged: cell (i, j) of the result is cell (j, i) of M.\r M |M | A range\rTRANSPOSE(A1..B2) = {1, 3; 2, 4}, where A1 = 1, B1 = 2, A2 = 3, and B2 = 4",
         "TREND(NX, KX, KY) \r  returns the values at the new X values NX of the least-squares straight line through the known points (KX, KY), in the shape of NX.\r NX |NX | A range of new X values\t KX |KX | A range of known X values\t KY |KY | A range of known Y values, as many as KX\rTREND(A1..A2, B1..B3, C1..C3) = {9; 11}, where A1 = 4, A2 = 5, B1 = 1, B2 = 2, B3 = 3, C1 = 3, C2 = 5, and C3 = 7",
     }},
};

} // namespace

// Adds one entry per table row, eight in all, behind whatever the vector already holds. Nothing is
// cleared and no duplicate is looked for, so a second call on the same vector lists each category
// twice. Function names are not unique across the entries either: TRANSPOSE stands in both the
// mathematical and the miscellaneous category, so a lookup by name alone needs a rule for which
// one it takes.
void AppendFormulaCatalogue(std::vector<std::unique_ptr<CaFunction>>& catalogue)
{
    // The table's order becomes the catalogue's order. Moving a row changes the index of its
    // entry, and moving a text inside a row changes the index of that function, which matters to
    // code that remembers a position instead of a name.
    for (const CCategoryTexts& category : kCategories) {
        // Each pass makes its own entry. It is owned here until it is handed over below, so an
        // exception thrown while it is being filled releases it and leaves the vector without a
        // half-filled category.
        auto entry = std::make_unique<CaFunction>();
        entry->name = category.name;
        // The texts go in whole and uncut: name line, description, parameters and examples stay
        // together in one string. The functions below cut a piece out on demand, so the separators
        // must reach the catalogue unchanged. Trimming a text or converting its line breaks at
        // this point would make those functions count wrongly.
        entry->functions.assign(category.texts.begin(), category.texts.end());
        // The vector takes ownership, because a unique_ptr can be moved but not copied. The local
        // pointer is null afterwards, so any further filling of the entry has to come before this
        // line.
        catalogue.push_back(std::move(entry));
    }
}

namespace {

// The text cut at carriage returns: part 0 the name line, 1 the description, 2 the parameters,
// 3 the rest.
std::string Part(const std::string& text, int index)
{
    // The start of the wanted paragraph, moved forward one paragraph per turn of the loop. For
    // index 0 the loop does not run and it stays at the beginning, so part 0 exists for every
    // text, even an empty one. For "N\rD\rP\rE" and index 2 it goes from 0 to 2 and then to 4, the
    // place of "P".
    std::size_t begin = 0;
    for (int i = 0; i < index; ++i) {
        // The search starts at the paragraph just reached, not at the beginning of the text;
        // otherwise each turn would find the first carriage return again and the position would
        // never get past the description.
        const std::size_t cr = text.find('\r', begin);
        // A text with too few paragraphs gives an empty string, not an error. Callers can
        // therefore ask for a description or for parameters without testing the text first, but
        // they cannot tell a missing paragraph from an empty one.
        if (cr == std::string::npos)
            return std::string();
        // Steps over the separator so that it does not become the first character of the part.
        // When the carriage return is the last character, this equals the text's length, which
        // substr still accepts as a start and answers with an empty string; only a larger start
        // would throw.
        begin = cr + 1;
    }
    if (index == 3)
        return text.substr(begin);
    // The part ends before the next carriage return. In "N\rD\rP\rE" with the start at 4 this is
    // 5, so one character, "P", is returned. Tabs are not looked at, which is why a parameter
    // paragraph comes back in one piece with its tabs still between the parameters.
    const std::size_t end = text.find('\r', begin);
    // The last paragraph has no carriage return behind it and runs to the end of the text. The
    // length is worked out only when an end was found, because subtracting from npos would give a
    // number without meaning as a length.
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

// Turns the catalogue's separators into line breaks of carriage return and line feed. Tabs are
// always converted, since they separate parameters or examples that belong on lines of their own.
// Carriage returns are converted only on request; without it they pass through as they are. The
// input is expected to use bare carriage returns, as the table's texts do: a line feed already
// present is kept, so "a\r\nb" with the flag set gives "a\r\n\nb".
std::string WithWindowsBreaks(const std::string& text, bool carriageReturns)
{
    // A new string is built because each replaced character grows to two: "E1\tE2" has five
    // characters and comes out as "E1\r\nE2" with six. Replacing in place would shift the rest of
    // the text at every separator and could meet the carriage returns it had just written.
    std::string out;
    // The text is walked byte by byte. In UTF-8 a tab or carriage return byte never occurs inside
    // a longer character, so such characters pass through whole.
    for (char c : text) {
        // Each separator gives its own break, so two in a row leave an empty line;
        // FunctionHelpText relies on this for the gap below its heading. Blanks next to a
        // separator are kept, so a parameter written as "\t Y - ..." starts its new line with a
        // blank.
        if (c == '\t' || (carriageReturns && c == '\r'))
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

// Column number to letters, counting from 1: 1 is "A", 26 is "Z", 27 is "AA", 52 is "AZ", 703 is
// "AAA". This is not plain base 26, because there is no letter for zero: after "Z" comes "AA", so
// each step first takes one off the number. Zero and negative numbers give an empty string.
// RangeReferenceText calls it only when neither of its columns is above 26.
std::string ColumnLetters(int column)
{
    std::string letters;
    // Takes the letters from the last to the first, which is why each is inserted at the front.
    // For 28, 27 % 26 is 1 and gives "B", and 27 / 26 leaves 1; then 0 % 26 gives "A" and 0 / 26
    // ends the loop: "AB". The subtraction must be in both places: without it 26 would give
    // remainder 0, an "A", and leave 1 over for a further letter, instead of a single "Z".
    for (; column > 0; column = (column - 1) / 26)
        letters.insert(letters.begin(), char('A' + (column - 1) % 26));
    return letters;
}

} // namespace

// The text up to the first carriage return, such as "MOD(X, Y)". Nothing is trimmed: many table
// texts have a blank before the separator, so the line for SUM comes back as "SUM(...) " with the
// blank at its end. Code that compares name lines has to allow for it.
std::string FunctionNameLine(const std::string& text)
{
    const std::size_t cr = text.find('\r');
    // Without a carriage return the result is empty, whereas part 0 of the same text would be all
    // of it. A string that is not in the catalogue's form thus has no name line here, and
    // FunctionNameOf, which builds on this, gives it no name.
    return cr == std::string::npos ? std::string() : text.substr(0, cr);
}

// The second paragraph, exactly as the table has it. Depending on the category it is a full
// sentence ("This function returns ...") or starts with two blanks and a verb ("  returns the sum
// ..."), the name being expected in front of it. Those blanks are kept, so the text can be set
// directly behind a name. Empty when the text has no carriage return.
std::string FunctionDescription(const std::string& text)
{
    return Part(text, 1);
}

// The parameter names read from the brackets of the name line, in order and without the marks for
// optional ones: "RANK(E, R[, O]) " gives E, R and O. A function without parameters gives an empty
// list, as "PI()" does. An ellipsis counts as a name like any other, so "CAVG(..., C) " gives
// "..." and C; a caller that wants one field per argument has to treat "..." itself. Whether a
// parameter is optional cannot be told from the result.
std::vector<std::string> FunctionParameterNames(const std::string& text)
{
    std::vector<std::string> names;
    // Only the name line is searched, since descriptions and examples are full of brackets and
    // commas of their own. When there is no carriage return, find gives npos and substr takes the
    // whole string, so a bare "MOD(X, Y)" also yields its parameters, although FunctionNameLine
    // gives nothing for it.
    const std::string line = text.substr(0, text.find('\r'));
    const std::size_t open = line.find('(');
    // The first closing bracket ends the list. A name line therefore must not have brackets inside
    // its parameter list: "G(A(1), B)" would stop after "A(1" and lose B. Square brackets are
    // allowed and are taken out further down.
    const std::size_t close = line.find(')');
    // A line without a proper pair of brackets has no parameters. The order is tested as well
    // because the positions are unsigned: with the closing bracket in front, the length worked out
    // next would wrap round to a huge number and the rest of the line would be taken for
    // parameters.
    if (open == std::string::npos || close == std::string::npos || close < open)
        return names;
    // The text strictly between the brackets. In "PI()" the two are neighbours, so the length is 0
    // and the string is empty. In "ERF(L[, U]) " it is "L[, U]", with the square brackets still in
    // it.
    const std::string inside = line.substr(open + 1, close - open - 1);
    std::size_t begin = 0;
    // Goes from comma to comma. An empty list still makes one turn, which yields an empty piece
    // that is dropped. The start never gets beyond the length while the loop runs, so the substr
    // inside cannot throw.
    while (begin <= inside.size()) {
        std::size_t comma = inside.find(',', begin);
        // The last name has no comma behind it, so the end of the list stands in for one. The step
        // at the bottom then sets the start to one past the length, and this is what ends the
        // loop.
        if (comma == std::string::npos)
            comma = inside.size();
        std::string piece;
        // Blanks and square brackets are left out wherever they stand, not only at the ends. The
        // comma that introduces an optional parameter lies inside its bracket, so the marks fall
        // into two pieces: "R[, O]" is cut into "R[" and " O]", which become "R" and "O". A name
        // with a blank inside would be closed up: "first cell" would become "firstcell". The piece
        // cut out for the loop stays alive until the loop ends.
        for (char c : inside.substr(begin, comma - begin))
            if (c != ' ' && c != '[' && c != ']')
                piece += c;
        // Drops pieces in which no name was left. Besides the empty list this happens with
        // "RECEIVED(S, M, I, D, [, B]) ": the piece between the last two commas is " [", which
        // shrinks to nothing, so the result is S, M, I, D and B, not six names with a blank one
        // among them.
        if (!piece.empty())
            names.push_back(piece);
        // Continues behind the comma, so the comma itself never enters a name.
        begin = comma + 1;
    }
    return names;
}

// The help shown for a function: name line, description, the heading "Examples:", an empty line,
// then one example per line. The parameter paragraph is left out; FunctionParameterHelp gives it.
// For LOG10 the lines are the name line, the description, "Examples:", an empty one, "LOG10(1000)
// = 3" and "LOG10(0.01) = -2".
std::string FunctionHelpText(const std::string& text)
{
    // The pieces are joined with bare carriage returns, the separator of the table's texts, so
    // that one conversion at the end treats both alike. Writing finished line breaks here would
    // have their carriage returns converted again. A text without any carriage return still gets
    // its heading: all of it becomes the first line and the description line is empty.
    std::string help = Part(text, 0) + "\r" + Part(text, 1) + "\r" + "Examples:" + "\r";
    // The carriage return that ends the parameter paragraph, and the rest.
    const std::size_t first = text.find('\r');
    // Finds the end of the description. When there was no first carriage return, npos is handed on
    // and no search is made, so the last test has a single value to look at however early the
    // paragraphs run out.
    const std::size_t second = first == std::string::npos ? first : text.find('\r', first + 1);
    // Finds the end of the parameter paragraph. The test for npos is needed: npos + 1 wraps round
    // to 0, so for "N\rD", where the second search fails, a third one would start again at the
    // front, find the first carriage return and append the description as if it were an example.
    const std::size_t third = second == std::string::npos ? second : text.find('\r', second + 1);
    // Needs all three separators. The texts of functions without parameters meet this too, because
    // they carry a paragraph saying "No parameters"; a new text that left the paragraph out would
    // have its examples taken for parameters and show none here. The appended piece begins with
    // the third carriage return itself, which, following the one after the heading, makes the
    // empty line.
    if (third != std::string::npos)
        help += text.substr(third);
    // Converts once everything is joined. The flag is set because the paragraphs are separated by
    // carriage returns, while the tabs between the examples are converted in any case:
    // "N\rD\rP\rE1\tE2" ends as "N", "D", "Examples:", an empty line, "E1" and "E2".
    return WithWindowsBreaks(help, true);
}

// The third paragraph with one parameter per line. For MOD that is " X - The dividend" and " Y -
// The divisor, not 0", each with the blank the table puts in front. Texts that write a parameter
// as "S |S | A string" keep their bars, so a caller that wants columns has to split on them. A
// function without parameters gives " No parameters", and a text with fewer than two carriage
// returns gives an empty string.
std::string FunctionParameterHelp(const std::string& text)
{
    // The flag makes no difference to the result here, because a part stops before the next
    // carriage return and so contains none. Only the tabs between the parameters are there to
    // convert.
    return WithWindowsBreaks(Part(text, 2), false);
}

// The bare name, such as "ATAN2" from "ATAN2(X, Y)" or "SUM" from "SUM(...) ". It is the form
// JoinFormulaText needs, since that function adds brackets of its own; passing it a whole name
// line would give two pairs.
std::string FunctionNameOf(const std::string& text)
{
    const std::string line = FunctionNameLine(text);
    // Cuts at the first opening bracket, which also removes the blank some name lines have at
    // their end. A name line without a bracket is returned whole, because substr takes npos as "up
    // to the end". An empty name line gives an empty name.
    return line.substr(0, line.find('('));
}

// Writes the call of a function from its name and the argument texts, in the order given: "SUM"
// with "A1..B3" and "5" gives "SUM (A1..B3,5)". The arguments are put in as they are, with no
// quotes, trimming or check, so a string argument must arrive with its quotes and an argument with
// commas of its own reads as several. The number of values is not compared with the function's
// parameters.
std::string JoinFormulaText(const std::string& name, const std::vector<std::string>& values)
{
    // The blank before the bracket is part of the result. Code that compares formulas or searches
    // for "SUM(" has to expect it.
    std::string formula = name + " (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The comma goes in front of each value but the first, so none is left at the end. It
        // depends on the position and not on whether the value has text: "1", "" and "3" give
        // "(1,,3)", which keeps the third argument in third place when the second is empty.
        if (i)
            formula += ",";
        formula += values[i];
    }
    // The bracket is closed even when there are no values, so "PI" with an empty list becomes "PI
    // ()".
    return formula + ")";
}

// The text of a cell range for use in a formula: rows 1 to 3 and columns 1 to 2 give "A1..B3", the
// notation the catalogue's examples use. Passed to JoinFormulaText as the only value for SUM it
// makes "SUM (A1..B3)". Rows and columns count from 1. They are not checked: column 0 has no
// letter, so row 5 of it would come out as just "5".
std::string RangeReferenceText(int top, int left, int bottom, int right)
{
    // Single letters reach to Z, column 26. Beyond that the reference is written with numbers for
    // both row and column. The larger of the two columns decides, so both corners always use the
    // same form: row 1 from column 26 to 27 gives "R1C26..R1C27" and never a mixture with "Z1".
    // Testing both also covers a range whose corners come in reverse order.
    const bool r1c1 = std::max(left, right) > 26;
    // Writes one corner in the form chosen above. The choice is captured by value, so it is made
    // once for the reference and a corner cannot decide by its own column.
    auto corner = [r1c1](int row, int column) {
        // The two forms put their halves in opposite order: row 3 and column 2 are "R3C2" with the
        // row first, but "B3" with the column first. The parameters are always row, then column,
        // like the order of top and left in the outer function; swapping them would still compile
        // and point to a different cell.
        return r1c1 ? "R" + std::to_string(row) + "C" + std::to_string(column) : ColumnLetters(column) + std::to_string(row);
    };
    // A range of one cell is written as a plain cell reference: row 4 and column 3 in both corners
    // give "C4", not "C4..C4". Both the rows and the columns must agree; a range one row high,
    // such as "A1..C1", still needs its two corners.
    if (top == bottom && left == right)
        return corner(top, left);
    // The corners are written in the order given, without sorting, so a range dragged upwards
    // comes out with its larger corner first: from row 3, column 2 to row 1, column 1 the text is
    // "B3..A1". A caller that wants the top left corner first has to order the numbers before the
    // call.
    return corner(top, left) + ".." + corner(bottom, right);
}
