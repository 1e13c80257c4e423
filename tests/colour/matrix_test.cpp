/*
 * Checks creation, multiplication, LU decomposition and solving on small matrices whose answers
 * can be worked out by hand. A matrix is a handle read as m[row][column], and a call that cannot
 * give a result answers nullptr, 0 or -1. Results are new matrices, so the tests free them along
 * with the inputs, and one test compares heap block counts to prove that solving leaves nothing
 * behind.
 */
#include <gtest/gtest.h>

#include "base/memory.h"
#include "colour/matrix.h"

namespace {

// Values are taken row by row. The list must hold at least rows x columns numbers, because the
// iterator is not checked against its end.
Matrix Filled(int rows, int columns, std::initializer_list<double> values) {
  Matrix m = MatrixCreate(rows, columns, kMatrixFillNone);
  auto it = values.begin();
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) m[r][c] = *it++;
  }
  return m;
}

}  // namespace

TEST(Matrix, CreationZeroesValuesAndFillOneIsTheIdentity) {
  for (int fill : {-1, 0, 7}) {
    Matrix m = MatrixCreate(3, 4, fill);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(MatrixRows(m), 3);
    EXPECT_EQ(MatrixColumns(m), 4);
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_EQ(m[r][c], 0);
    }
    MatrixFree(m);
  }
  Matrix id = MatrixCreate(3, 3, 1);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(id[r][c], r == c ? 1 : 0);
  }
  EXPECT_EQ(MatrixFree(id), 1);
  EXPECT_EQ(MatrixFree(nullptr), 0);
  EXPECT_EQ(MatrixCreate(0, 3, 0), nullptr);
  EXPECT_EQ(MatrixCreate(3, -1, 0), nullptr);
  // Both dimensions are positive here, but their product is 2^30 cells, so the size itself has to
  // be refused.
  EXPECT_EQ(MatrixCreate(1 << 15, 1 << 15, 0), nullptr);
}

TEST(Matrix, SolvingWithTheIdentityGivesTheRightHandSide) {
  // Counted before the first allocation, so the comparison at the end covers the inputs, the
  // result and any scratch matrices of the solver.
  const int64_t blocks = GetHeapBlockCount();
  Matrix a = MatrixCreate(3, 3, 1);
  Matrix b = Filled(3, 1, {4, -2, 7.5});
  Matrix x = MatrixSolve(a, b);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x[0][0], 4);
  EXPECT_EQ(x[1][0], -2);
  EXPECT_EQ(x[2][0], 7.5);
  MatrixFree(x);
  MatrixFree(a);
  MatrixFree(b);
  EXPECT_EQ(GetHeapBlockCount(), blocks);
}

TEST(Matrix, SolvesAGeneralSystemWithRowExchanges) {
  // The first pivot is 0, so elimination cannot start without exchanging rows. Check for the first
  // row: 0*1 + 2*2 + 1*3 = 7.
  Matrix a = Filled(3, 3, {0, 2, 1, 1, 1, 1, 2, 1, 0});
  Matrix b = Filled(3, 1, {7, 6, 4});  // x = 1, 2, 3
  Matrix x = MatrixSolve(a, b);
  ASSERT_NE(x, nullptr);
  EXPECT_NEAR(x[0][0], 1, 1e-12);
  EXPECT_NEAR(x[1][0], 2, 1e-12);
  EXPECT_NEAR(x[2][0], 3, 1e-12);
  EXPECT_EQ(a[0][0], 0);  // the caller's matrix is untouched
  // The decomposition overwrites its matrix with the factors and fills p with the row order, so it
  // is given a copy.
  Matrix lu = MatrixCopy(a), p = MatrixCreate(3, 1, 0);
  EXPECT_GE(MatrixLuDecompose(lu, p), 1);
  MatrixFree(lu);
  MatrixFree(p);
  MatrixFree(x);
  MatrixFree(a);
  MatrixFree(b);
}

TEST(Matrix, SingularOrMismatchedInputsAnswerNone) {
  // The second row is twice the first, so the determinant is 1*4 - 2*2 = 0.
  Matrix singular = Filled(2, 2, {1, 2, 2, 4});
  Matrix p = MatrixCreate(2, 1, 0);
  Matrix lu = MatrixCopy(singular);
  EXPECT_EQ(MatrixLuDecompose(lu, p), -1);
  Matrix b = Filled(2, 1, {1, 1});
  EXPECT_EQ(MatrixSolve(singular, b), nullptr);
  Matrix wide = MatrixCreate(2, 3, 0);
  EXPECT_EQ(MatrixSolve(wide, b), nullptr);
  EXPECT_EQ(MatrixMultiply(wide, wide), nullptr);
  EXPECT_EQ(MatrixLuDecompose(wide, p), -1);
  // A permutation that names no row is refused.
  Matrix good = MatrixCreate(2, 2, 1);
  Matrix x = MatrixCreate(2, 1, 0);
  // Row 5 lies outside a matrix of two rows and 0.5 is no whole row number. Both values of the
  // last argument must refuse them.
  p[0][0] = 5;
  p[1][0] = 0.5;
  EXPECT_EQ(MatrixBackSubstitute(good, b, x, p, 0), 0);
  EXPECT_EQ(MatrixBackSubstitute(good, b, x, p, 1), 0);
  for (Matrix m : {singular, p, lu, b, wide, good, x}) MatrixFree(m);
}

TEST(Matrix, MultipliesRowsByColumns) {
  Matrix a = Filled(2, 3, {1, 2, 3, 4, 5, 6});
  Matrix b = Filled(3, 2, {7, 8, 9, 10, 11, 12});
  Matrix c = MatrixMultiply(a, b);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(MatrixRows(c), 2);
  EXPECT_EQ(MatrixColumns(c), 2);
  // Row 0 of a with column 0 of b: 1*7 + 2*9 + 3*11 = 58.
  EXPECT_EQ(c[0][0], 58);
  EXPECT_EQ(c[0][1], 64);
  EXPECT_EQ(c[1][0], 139);
  EXPECT_EQ(c[1][1], 154);
  for (Matrix m : {a, b, c}) MatrixFree(m);
}
