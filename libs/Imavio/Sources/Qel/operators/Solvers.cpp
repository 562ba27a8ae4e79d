#include "operators/Solvers.h"

#include "core/Errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace {

class Matrix {
public:
    Matrix(float* columns, unsigned int stride, unsigned int size)
        : columns_(columns), stride_(stride), size_(size)
    {
    }

    float& operator()(unsigned int row, unsigned int column) const
    {
        return columns_[column * stride_ + row];
    }
    unsigned int Size() const { return size_; }

    void SwapRows(unsigned int first, unsigned int second) const
    {
        for (unsigned int column = 0; column < size_; ++column)
            std::swap((*this)(first, column), (*this)(second, column));
    }

    void SwapColumns(unsigned int first, unsigned int second) const
    {
        for (unsigned int row = 0; row < size_; ++row)
            std::swap((*this)(row, first), (*this)(row, second));
    }

private:
    float* columns_;
    std::size_t stride_;
    unsigned int size_;
};

double Determinant(const float* u, const float* v, const float* w)
{
    const auto product = [&](int i, int j, int k) { return double{u[i]} * v[j] * w[k]; };
    return (product(0, 1, 2) + product(2, 0, 1) + product(1, 2, 0)) -
           (product(2, 1, 0) + product(0, 2, 1) + product(1, 0, 2));
}

bool FactorCholesky(const Matrix& a, std::vector<float>& diagonal)
{
    for (unsigned int i = 0; i < a.Size(); ++i) {
        for (unsigned int j = i; j < a.Size(); ++j) {
            double sum = a(i, j);
            for (unsigned int k = i; k-- > 0;)
                sum -= double{a(i, k)} * a(j, k);
            if (j > i)
                a(j, i) = static_cast<float>(sum / diagonal[i]);
            else if (sum > 0)
                diagonal[i] = static_cast<float>(std::sqrt(sum));
            else
                return false;
        }
    }
    return true;
}

struct Pivot {
    unsigned int row;
    unsigned int column;
};

std::optional<Pivot> FindLargestUnused(const Matrix& a, const std::vector<bool>& used)
{
    std::optional<Pivot> pivot;
    float largest = 0;
    for (unsigned int row = 0; row < a.Size(); ++row) {
        for (unsigned int column = 0; column < a.Size(); ++column) {
            if (!used[row] && !used[column] && std::abs(a(row, column)) > largest) {
                largest = std::abs(a(row, column));
                pivot = Pivot{row, column};
            }
        }
    }
    return pivot;
}

/// Clears column `pivot` with the diagonal element, and builds the inverse in the room that this frees.
void EliminateColumn(const Matrix& a, float* b, unsigned int pivot)
{
    const double reciprocal = 1.0 / a(pivot, pivot);
    a(pivot, pivot) = 1;
    for (unsigned int column = 0; column < a.Size(); ++column)
        a(pivot, column) = static_cast<float>(a(pivot, column) * reciprocal);
    b[pivot] = static_cast<float>(b[pivot] * reciprocal);

    for (unsigned int row = 0; row < a.Size(); ++row) {
        if (row == pivot)
            continue;
        const double factor = a(row, pivot);
        a(row, pivot) = 0;
        for (unsigned int column = 0; column < a.Size(); ++column)
            a(row, column) = static_cast<float>(a(row, column) - factor * a(pivot, column));
        b[row] = static_cast<float>(b[row] - factor * b[pivot]);
    }
}

bool ComputeRowScales(const Matrix& a, std::vector<float>& scales)
{
    for (unsigned int row = 0; row < a.Size(); ++row) {
        float largest = 0;
        for (unsigned int column = 0; column < a.Size(); ++column)
            largest = std::max(largest, std::abs(a(row, column)));
        if (largest == 0)
            return false;
        scales[row] = 1 / largest;
    }
    return true;
}

/// One step of Crout's method. Answers the row with the best pivot, if any has one.
std::optional<unsigned int> ReduceColumn(const Matrix& a, unsigned int column,
                                         const std::vector<float>& scales)
{
    std::optional<unsigned int> pivotRow;
    double best = 0;
    for (unsigned int row = 0; row < a.Size(); ++row) {
        double sum = a(row, column);
        for (unsigned int k = 0; k < std::min(row, column); ++k)
            sum -= double{a(row, k)} * a(k, column);
        a(row, column) = static_cast<float>(sum);

        const double merit = double{scales[row]} * std::abs(a(row, column));
        if (row >= column && merit > best) {
            best = merit;
            pivotRow = row;
        }
    }
    return pivotRow;
}

bool FactorLU(const Matrix& a, std::vector<unsigned int>& pivotRows)
{
    std::vector<float> scales(a.Size());
    if (!ComputeRowScales(a, scales))
        return false;
    for (unsigned int column = 0; column < a.Size(); ++column) {
        const std::optional<unsigned int> pivotRow = ReduceColumn(a, column, scales);
        if (!pivotRow)
            return false;
        a.SwapRows(*pivotRow, column);
        std::swap(scales[*pivotRow], scales[column]);
        pivotRows[column] = *pivotRow;

        const double reciprocal = 1.0 / a(column, column);
        for (unsigned int row = column + 1; row < a.Size(); ++row)
            a(row, column) = static_cast<float>(a(row, column) * reciprocal);
    }
    return true;
}

/// b[i] less the sum of weight(k) * b[k] for k in [first, end).
template <class Weight>
double Remainder(const float* b, unsigned int i, unsigned int first, unsigned int end, Weight weight)
{
    double sum = b[i];
    for (unsigned int k = first; k < end; ++k)
        sum -= double{weight(k)} * b[k];
    return sum;
}

} // namespace

void Z2x2Solve(float* a, unsigned int stride, float* b, unsigned int /*n*/)
{
    const auto determinant = [](const float* u, const float* v) {
        return double{u[0]} * v[1] - double{v[0]} * u[1];
    };
    const double divisor = determinant(a, a + stride);
    if (divisor == 0) {
        ZSetError(Z_ERROR_NO_SOLUTION);
        return;
    }
    const std::array solution{determinant(b, a + stride) / divisor, determinant(a, b) / divisor};
    std::ranges::copy(solution, b);
}

void Z3x3Solve(float* a, unsigned int stride, float* b, unsigned int /*n*/)
{
    const float* u = a;
    const float* v = u + stride;
    const float* w = v + stride;
    const double divisor = Determinant(u, v, w);
    if (divisor == 0) {
        ZSetError(Z_ERROR_NO_SOLUTION);
        return;
    }
    const std::array solution{Determinant(b, v, w) / divisor, Determinant(u, b, w) / divisor,
                              Determinant(u, v, b) / divisor};
    std::ranges::copy(solution, b);
}

void ZCholeskySolve(float* a, unsigned int stride, float* b, unsigned int n)
{
    const Matrix lower(a, stride, n);
    std::vector<float> diagonal(n);
    if (!FactorCholesky(lower, diagonal)) {
        ZSetError(Z_ERROR_NO_SOLUTION);
        return;
    }
    for (unsigned int i = 0; i < n; ++i)
        b[i] = static_cast<float>(Remainder(b, i, 0, i, [&](unsigned int k) { return lower(i, k); }) /
                                  diagonal[i]);
    for (unsigned int i = n; i-- > 0;)
        b[i] = static_cast<float>(Remainder(b, i, i + 1, n, [&](unsigned int k) { return lower(k, i); }) /
                                  diagonal[i]);
}

void ZGaussJordanSolve(float* a, unsigned int stride, float* b, unsigned int n)
{
    const Matrix matrix(a, stride, n);
    std::vector<bool> used(n);
    std::vector<Pivot> pivots;
    while (pivots.size() < n) {
        const std::optional<Pivot> pivot = FindLargestUnused(matrix, used);
        if (!pivot) {
            ZSetError(Z_ERROR_NO_SOLUTION);
            return;
        }
        used[pivot->column] = true;
        pivots.push_back(*pivot);
        matrix.SwapRows(pivot->row, pivot->column);
        std::swap(b[pivot->row], b[pivot->column]);
        EliminateColumn(matrix, b, pivot->column);
    }
    for (auto pivot = pivots.rbegin(); pivot != pivots.rend(); ++pivot)
        matrix.SwapColumns(pivot->row, pivot->column);
}

void ZLUSolve(float* a, unsigned int stride, float* b, unsigned int n)
{
    const Matrix factors(a, stride, n);
    std::vector<unsigned int> pivotRows(n);
    if (!FactorLU(factors, pivotRows)) {
        ZSetError(Z_ERROR_NO_SOLUTION);
        return;
    }
    for (unsigned int i = 0; i < n; ++i) {
        std::swap(b[i], b[pivotRows[i]]);
        b[i] = static_cast<float>(Remainder(b, i, 0, i, [&](unsigned int k) { return factors(i, k); }));
    }
    for (unsigned int i = n; i-- > 0;)
        b[i] = static_cast<float>(Remainder(b, i, i + 1, n, [&](unsigned int k) { return factors(i, k); }) /
                                  factors(i, i));
}
