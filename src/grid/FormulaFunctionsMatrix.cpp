// Matrix, transform and fitting worksheet functions. Results that are matrices are computed
// matrices (no origin); vectors are columns.

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include <Eigen/Dense>

#include "grid/FormulaFunctionsCommon.h"

namespace formula {
namespace {

constexpr int kMaxCells = 1 << 20;

bool ToEigen(const V& value, Eigen::MatrixXd& matrix, V& error)
{
    std::vector<double> numbers;
    int rows, columns;
    if (!MatrixNumbers(value, numbers, rows, columns, error))
        return false;
    if (rows < 1 || columns < 1 || double(rows) * columns > kMaxCells) {
        error = Err(EFormulaError::Value);
        return false;
    }
    matrix.resize(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            matrix(r, c) = numbers[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
    return true;
}

V FromEigen(const Eigen::MatrixXd& matrix)
{
    std::vector<double> numbers;
    numbers.reserve(std::size_t(matrix.size()));
    for (int r = 0; r < matrix.rows(); ++r)
        for (int c = 0; c < matrix.cols(); ++c)
            numbers.push_back(matrix(r, c));
    return MakeMatrix(int(matrix.rows()), int(matrix.cols()), numbers);
}

#define KV_MATRIX_ARG(var, i)                                                                      \
    Eigen::MatrixXd var;                                                                           \
    {                                                                                              \
        V kvError;                                                                                 \
        if (!ToEigen(args[i], var, kvError))                                                       \
            return kvError;                                                                        \
    }

// A vector argument: a row or a column, as a column.
#define KV_VECTOR_ARG(var, i)                                                                      \
    KV_MATRIX_ARG(var##Matrix, i);                                                                 \
    if (var##Matrix.rows() != 1 && var##Matrix.cols() != 1)                                        \
        return Err(EFormulaError::Value);                                                          \
    const Eigen::VectorXd var = var##Matrix.reshaped();

V Det(Args args, Ctx)
{
    KV_MATRIX_ARG(m, 0);
    if (m.rows() != m.cols())
        return Err(EFormulaError::Value);
    return Num(m.partialPivLu().determinant());
}

V Invert(Args args, Ctx)
{
    KV_MATRIX_ARG(m, 0);
    if (m.rows() != m.cols())
        return Err(EFormulaError::Value);
    Eigen::FullPivLU<Eigen::MatrixXd> lu(m);
    if (!lu.isInvertible())
        return Err(EFormulaError::Num);
    return FromEigen(lu.inverse());
}

V MMul(Args args, Ctx)
{
    KV_MATRIX_ARG(a, 0);
    KV_MATRIX_ARG(b, 1);
    if (a.cols() != b.rows())
        return Err(EFormulaError::Value);
    return FromEigen(a * b);
}

V Transpose(Args args, Ctx)
{
    if (!args[0].IsMatrix())
        return args[0];
    const CFormulaMatrix& m = args[0].GetMatrix();
    CFormulaMatrix t;
    t.rows = m.columns;
    t.columns = m.rows;
    for (int r = 0; r < t.rows; ++r)
        for (int c = 0; c < t.columns; ++c)
            t.cells.push_back(m.At(c, r));
    return V::Matrix(std::move(t));
}

// The real eigenvalues of a square matrix, largest first; #NUM! when some are complex.
V EigenValues(Args args, Ctx)
{
    KV_MATRIX_ARG(m, 0);
    if (m.rows() != m.cols())
        return Err(EFormulaError::Value);
    std::vector<double> values;
    if (m.isApprox(m.transpose())) {
        Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(m, Eigen::EigenvaluesOnly);
        if (solver.info() != Eigen::Success)
            return Err(EFormulaError::Num);
        for (int i = 0; i < solver.eigenvalues().size(); ++i)
            values.push_back(solver.eigenvalues()(i));
    } else {
        Eigen::EigenSolver<Eigen::MatrixXd> solver(m, false);
        if (solver.info() != Eigen::Success)
            return Err(EFormulaError::Num);
        const double scale = std::max(1.0, m.cwiseAbs().maxCoeff());
        for (int i = 0; i < solver.eigenvalues().size(); ++i) {
            const std::complex<double> value = solver.eigenvalues()(i);
            if (std::fabs(value.imag()) > 1e-12 * scale)
                return Err(EFormulaError::Num);
            values.push_back(value.real());
        }
    }
    std::sort(values.begin(), values.end(), std::greater<>());
    return MakeMatrix(int(values.size()), 1, values);
}

// Transforms. A series is a row or a column of real numbers, or a matrix of two columns (real and
// imaginary parts) with more than one row; the result has the two columns.
bool ToSeries(const V& value, std::vector<std::complex<double>>& series, V& error)
{
    std::vector<double> numbers;
    int rows, columns;
    if (!MatrixNumbers(value, numbers, rows, columns, error))
        return false;
    if (numbers.empty() || numbers.size() > std::size_t(kMaxCells)) {
        error = Err(EFormulaError::Value);
        return false;
    }
    series.clear();
    if (columns == 2 && rows > 1) {
        for (int r = 0; r < rows; ++r)
            series.emplace_back(numbers[std::size_t(r) * 2], numbers[std::size_t(r) * 2 + 1]);
        return true;
    }
    if (rows != 1 && columns != 1) {
        error = Err(EFormulaError::Value);
        return false;
    }
    for (double x : numbers)
        series.emplace_back(x, 0);
    return true;
}

V FromSeries(const std::vector<std::complex<double>>& series)
{
    std::vector<double> numbers;
    for (const auto& z : series) {
        numbers.push_back(std::fabs(z.real()) < 1e-12 ? 0 : z.real());
        numbers.push_back(std::fabs(z.imag()) < 1e-12 ? 0 : z.imag());
    }
    return MakeMatrix(int(series.size()), 2, numbers);
}

// The discrete Fourier transform by its definition; sign -1 forward, +1 inverse (then divided by n).
std::vector<std::complex<double>> DirectTransform(const std::vector<std::complex<double>>& x, int sign)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0;
        for (std::size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, sign * 2 * std::numbers::pi * double((k * j) % n) / double(n));
        out[k] = sign > 0 ? sum / double(n) : sum;
    }
    return out;
}

std::vector<std::complex<double>> FastTransform(std::vector<std::complex<double>> x, int sign);

// Bluestein's chirp transform: a transform of any length as a convolution of power-of-two length.
std::vector<std::complex<double>> ChirpTransform(const std::vector<std::complex<double>>& x, int sign)
{
    const std::size_t n = x.size();
    std::size_t m = 1;
    while (m < 2 * n - 1)
        m <<= 1;
    std::vector<std::complex<double>> chirp(n), a(m), b(m);
    for (std::size_t k = 0; k < n; ++k) {
        // k*k taken modulo 2n keeps the angle exact for long series.
        const double angle = std::numbers::pi * double((k * k) % (2 * n)) / double(n);
        chirp[k] = std::polar(1.0, sign * angle);
        a[k] = x[k] * chirp[k];
        b[k] = std::conj(chirp[k]);
        if (k)
            b[m - k] = b[k];
    }
    a = FastTransform(a, -1);
    b = FastTransform(b, -1);
    for (std::size_t i = 0; i < m; ++i)
        a[i] *= b[i];
    a = FastTransform(a, 1);
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k)
        out[k] = a[k] * chirp[k] / (sign > 0 ? double(n) : 1.0);
    return out;
}

// Iterative radix-2 transform for lengths that are powers of two, the chirp transform otherwise.
std::vector<std::complex<double>> FastTransform(std::vector<std::complex<double>> x, int sign)
{
    const std::size_t n = x.size();
    if (n & (n - 1))
        return ChirpTransform(x, sign);
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    std::vector<std::complex<double>> twiddles;
    for (std::size_t length = 2; length <= n; length <<= 1) {
        // Each twiddle from its own angle: repeated products would lose digits on long series.
        twiddles.resize(length / 2);
        for (std::size_t k = 0; k < length / 2; ++k)
            twiddles[k] = std::polar(1.0, sign * 2 * std::numbers::pi * double(k) / double(length));
        for (std::size_t i = 0; i < n; i += length)
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> u = x[i + k], v = x[i + k + length / 2] * twiddles[k];
                x[i + k] = u + v;
                x[i + k + length / 2] = u - v;
            }
    }
    if (sign > 0)
        for (auto& z : x)
            z /= double(n);
    return x;
}

template <bool fast, int sign>
V Transform(Args args, Ctx)
{
    std::vector<std::complex<double>> series;
    V error;
    if (!ToSeries(args[0], series, error))
        return error;
    if (!fast && series.size() > 4096)
        return Err(EFormulaError::Num);
    return FromSeries(fast ? FastTransform(series, sign) : DirectTransform(series, sign));
}

// FREQUENCY(R, B): how many numbers of R fall at or below the first bin of B, above it up to the
// second, ..., and above the last: one more count than bins.
V Frequency(Args args, Ctx)
{
    std::vector<double> data, bins;
    V error;
    if (!CollectNumbers(args.first(1), data, error) || !CollectNumbers(args.subspan(1, 1), bins, error))
        return error;
    std::sort(bins.begin(), bins.end());
    std::vector<double> counts(bins.size() + 1, 0);
    for (double x : data)
        ++counts[std::size_t(std::lower_bound(bins.begin(), bins.end(), x) - bins.begin())];
    return MakeMatrix(int(counts.size()), 1, counts);
}

// Least squares: the x minimising |A x - y|.
bool LeastSquares(const Eigen::MatrixXd& a, const Eigen::VectorXd& y, Eigen::VectorXd& x)
{
    if (a.rows() != y.size() || a.rows() < a.cols())
        return false;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    if (qr.rank() < a.cols())
        return false;
    x = qr.solve(y);
    return true;
}

V Lls(Args args, Ctx)
{
    KV_MATRIX_ARG(a, 0);
    KV_VECTOR_ARG(y, 1);
    Eigen::VectorXd x;
    if (!LeastSquares(a, y, x))
        return Err(EFormulaError::Num);
    return FromEigen(x);
}

Eigen::MatrixXd Vandermonde(const Eigen::VectorXd& x, int degree)
{
    Eigen::MatrixXd a(x.size(), degree + 1);
    for (int i = 0; i < x.size(); ++i) {
        double power = 1;
        for (int k = 0; k <= degree; ++k) {
            a(i, k) = power;
            power *= x(i);
        }
    }
    return a;
}

bool PolynomialFit(const Eigen::VectorXd& x, const Eigen::VectorXd& y, double degreeNumber, Eigen::VectorXd& coefficients)
{
    const int degree = int(std::trunc(degreeNumber));
    if (degree < 0 || degree > 50 || x.size() != y.size() || x.size() <= degree ||
        double(x.size()) * (degree + 1) > kMaxCells)
        return false;
    return LeastSquares(Vandermonde(x, degree), y, coefficients);
}

// POLYCOEF(X, Y, d): the coefficients c0 ... cd of the least-squares polynomial of degree d;
// PLS(X, Y, d): the values of that polynomial at each X.
template <bool values>
V Polynomial(Args args, Ctx)
{
    KV_VECTOR_ARG(x, 0);
    KV_VECTOR_ARG(y, 1);
    KV_NUMBER_ARG(d, 2);
    Eigen::VectorXd c;
    if (!PolynomialFit(x, y, d, c))
        return Err(EFormulaError::Num);
    if (values)
        return FromEigen(Vandermonde(x, int(c.size()) - 1) * c);
    return FromEigen(c);
}

// LINFIT(X, Y): the intercept and slope of the least-squares line.
V LinFit(Args args, Ctx)
{
    KV_VECTOR_ARG(x, 0);
    KV_VECTOR_ARG(y, 1);
    Eigen::VectorXd c;
    if (!PolynomialFit(x, y, 1, c))
        return Err(EFormulaError::Num);
    return FromEigen(c);
}

// TREND(NX, KX, KY): the least-squares line through (KX, KY) at each new X, in NX's shape.
V Trend(Args args, Ctx)
{
    KV_MATRIX_ARG(nx, 0);
    KV_VECTOR_ARG(kx, 1);
    KV_VECTOR_ARG(ky, 2);
    Eigen::VectorXd c;
    if (!PolynomialFit(kx, ky, 1, c))
        return Err(EFormulaError::Num);
    return FromEigen((nx.array() * c(1) + c(0)).matrix());
}

const CFormulaFunction kFunctions[] = {
    {"DET", 1, 1, Det},
    {"TRANSPOSE", 1, 1, Transpose},
    {"EIGEN", 1, 1, EigenValues},
    {"FFT", 1, 1, Transform<true, -1>},
    {"FREQUENCY", 2, 2, Frequency},
    {"INVDFT", 1, 1, Transform<false, 1>},
    {"INVERT", 1, 1, Invert},
    {"INVFFT", 1, 1, Transform<true, 1>},
    {"LINFIT", 2, 2, LinFit},
    {"LLS", 2, 2, Lls},
    {"MMUL", 2, 2, MMul},
    {"PLS", 3, 3, Polynomial<true>},
    {"POLYCOEF", 3, 3, Polynomial<false>},
    {"TREND", 3, 3, Trend},
};

} // namespace

std::span<const CFormulaFunction> MatrixFunctions() { return kFunctions; }

} // namespace formula
