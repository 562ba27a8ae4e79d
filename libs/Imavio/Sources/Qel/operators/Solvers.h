// Solvers of small dense systems A x = b.
//
// `a` holds A column by column, `stride` floats apart; `b` is replaced by x. A singular or unsuitable
// matrix gives error 1050. A success leaves the thread's error code as it was.
#pragma once

/// Cramer's rule. These two leave `a` alone, do not read `n`, and change nothing when they fail.
void Z2x2Solve(float* a, unsigned int stride, float* b, unsigned int n);
void Z3x3Solve(float* a, unsigned int stride, float* b, unsigned int n);

/// For a symmetric positive-definite A, given by its upper triangle. The factor L is left below the
/// diagonal. A failure leaves `b` alone.
void ZCholeskySolve(float* a, unsigned int stride, float* b, unsigned int n);

/// With full pivoting; `a` becomes the inverse of A. A failure leaves both partly eliminated.
void ZGaussJordanSolve(float* a, unsigned int stride, float* b, unsigned int n);

/// `a` becomes the LU factors of the row-permuted A. A failure leaves `b` alone.
void ZLUSolve(float* a, unsigned int stride, float* b, unsigned int n);
