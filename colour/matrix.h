// A small double-precision matrix toolbox (solving a linear system, multiplying
// matrices) for the chromatic adaptation of the generated monitor profile. A matrix is
// its array of row pointers; its row and column counts sit in the same block before it.
#pragma once
#include <cstdint>

using Matrix = double**;

constexpr int kMatrixFillNone = -1;
constexpr int kMatrixFillZero = 0;
constexpr int kMatrixFillIdentity = 1;

// Values start at 0 whatever the fill; fill 1 gives the identity. None for sizes below 1
// or too large to allocate ("mat: malloc error" on the error stream).
Matrix MatrixCreate(int rows, int columns, int fill);
int MatrixFree(Matrix matrix);  // 1, or 0 for none
Matrix MatrixCopy(Matrix matrix);
int MatrixRows(Matrix matrix);
int MatrixColumns(Matrix matrix);

// In-place LU decomposition with partial pivoting; the row order goes into the n x 1
// permutation column. The number of row exchanges, or -1 for a zero pivot or sizes that
// do not fit.
int MatrixLuDecompose(Matrix matrix, Matrix permutation);
// Solves with a decomposed matrix for the right-hand column, into column `column` of the
// solution. 1, or 0 when the sizes or the permutation do not fit.
int MatrixBackSubstitute(Matrix lu, Matrix rightHand, Matrix solution, Matrix permutation, int column);
// The n x 1 solution of A x = b, or none for a singular A or sizes that do not fit.
Matrix MatrixSolve(Matrix a, Matrix b);
// A x B, or none when A's columns differ from B's rows.
Matrix MatrixMultiply(Matrix a, Matrix b);
