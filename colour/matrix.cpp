/*
 * Solves small linear systems by LU decomposition and multiplies matrices, with each matrix held
 * in a single allocated block. MatrixSolve copies its inputs, decomposes the copy with
 * MatrixLuDecompose and passes the factors and the row order to MatrixBackSubstitute. The factors
 * only make sense together with the permutation column of the same decomposition. Callers own each
 * matrix returned and release it with MatrixFree.
 */
#include "colour/matrix.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "base/memory.h"

namespace {

// The block: the two counts (padded to 16 bytes), the row pointers, then the values.
struct MatrixHead {
  int32_t rows;
  int32_t columns;
  int64_t pad;
};
static_assert(sizeof(MatrixHead) == 16, "matrix head keeps the values aligned");

// The product is formed in 64 bits and checked before the byte size is computed: 4096 x 4096 is
// just allowed and takes 128 MiB of values.
constexpr int64_t kLargestMatrix = int64_t{1} << 24;  // values

// Steps back over the 16-byte head, so it works only for a pointer that came from MatrixCreate.
MatrixHead* Head(Matrix m) { return reinterpret_cast<MatrixHead*>(m) - 1; }

bool IsSquare(Matrix m, int n) { return m && MatrixRows(m) == n && MatrixColumns(m) == n; }
bool IsColumn(Matrix m, int n) { return m && MatrixRows(m) == n && MatrixColumns(m) == 1; }

// The permutation entry of row i as an index, or -1 when it is not one.
int PermutationIndex(Matrix p, int i, int n) {
  const double v = p[i][0];
  // The range test is negated so that NaN, for which both comparisons are false, is refused before
  // the cast to int.
  if (!(v >= 0 && v < n) || v != std::floor(v)) return -1;
  return static_cast<int>(v);
}

}  // namespace

Matrix MatrixCreate(int rows, int columns, int fill) {
  if (rows < 1 || columns < 1) return nullptr;
  const int64_t values = static_cast<int64_t>(rows) * columns;
  if (values > kLargestMatrix) {
    std::fputs("mat: malloc error\n", stderr);
    return nullptr;
  }
  const size_t bytes = sizeof(MatrixHead) + sizeof(double*) * rows + sizeof(double) * values;
  auto* block = static_cast<unsigned char*>(MemAlloc(bytes));
  if (!block) {
    std::fputs("mat: malloc error\n", stderr);
    return nullptr;
  }
  std::memset(block, 0, bytes);
  auto* head = reinterpret_cast<MatrixHead*>(block);
  head->rows = rows;
  head->columns = columns;
  Matrix m = reinterpret_cast<Matrix>(head + 1);
  // The values follow the row pointers directly. With 8-byte pointers a 3 x 3 matrix takes 16 + 24
  // + 72 = 112 bytes.
  double* data = reinterpret_cast<double*>(m + rows);
  for (int r = 0; r < rows; ++r) m[r] = data + static_cast<int64_t>(r) * columns;
  if (fill == kMatrixFillIdentity) {
    for (int d = 0; d < rows && d < columns; ++d) m[d][d] = 1;
  }
  return m;
}

int MatrixFree(Matrix matrix) {
  if (!matrix) return 0;
  MemFree(Head(matrix));
  return 1;
}

int MatrixRows(Matrix matrix) { return matrix ? Head(matrix)->rows : 0; }
int MatrixColumns(Matrix matrix) { return matrix ? Head(matrix)->columns : 0; }

Matrix MatrixCopy(Matrix matrix) {
  if (!matrix) return nullptr;
  Matrix copy = MatrixCreate(MatrixRows(matrix), MatrixColumns(matrix), kMatrixFillZero);
  if (!copy) return nullptr;
  // Copies through the row pointers, because a decomposed matrix may have its rows exchanged and
  // out of storage order. The copy's storage follows the exchanged order.
  for (int r = 0; r < MatrixRows(matrix); ++r) std::memcpy(copy[r], matrix[r], sizeof(double) * MatrixColumns(matrix));
  return copy;
}

// Afterwards the matrix holds U on and above the diagonal and the multipliers of L below it; the
// ones on L's diagonal are not stored. Entry i of the permutation is the original row now at
// position i. After a -1 for a bad pivot the matrix may be partly reduced.
int MatrixLuDecompose(Matrix a, Matrix permutation) {
  const int n = MatrixRows(a);
  if (!IsSquare(a, n) || !IsColumn(permutation, n)) return -1;
  for (int i = 0; i < n; ++i) permutation[i][0] = i;
  int exchanges = 0;
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int row = col + 1; row < n; ++row) {
      if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
    }
    // The pivot is divided by below, so zero is refused, and isfinite turns away infinities and
    // NaN.
    if (!(a[pivot][col] != 0) || !std::isfinite(a[pivot][col])) return -1;
    if (pivot != col) {
      // Exchanging the row pointers moves the whole row, with the multipliers already stored in
      // it. The block itself stays put, so MatrixFree still finds its head.
      std::swap(a[pivot], a[col]);
      std::swap(permutation[pivot][0], permutation[col][0]);
      ++exchanges;
    }
    for (int row = col + 1; row < n; ++row) {
      // For rows (2, 1) and (4, 3) the pivot is 4 and the rows are exchanged; the multiplier is 2
      // / 4 = 0.5 and the remaining value 1 - 0.5 x 3 = -0.5.
      a[row][col] /= a[col][col];
      for (int j = col + 1; j < n; ++j) a[row][j] -= a[row][col] * a[col][j];
    }
  }
  return exchanges;
}

int MatrixBackSubstitute(Matrix lu, Matrix rightHand, Matrix solution, Matrix permutation, int column) {
  const int n = MatrixRows(lu);
  if (!IsSquare(lu, n) || !IsColumn(rightHand, n) || !IsColumn(permutation, n) || MatrixRows(solution) != n ||
      column < 0 || column >= MatrixColumns(solution)) {
    return 0;
  }
  // The whole permutation is checked before the first write, so a refusal leaves the solution as
  // it was.
  for (int i = 0; i < n; ++i) {
    if (PermutationIndex(permutation, i, n) < 0) return 0;
  }
  // Forward step: solves with L, taking the right-hand side in pivot order. In the example above,
  // with right-hand side (3, 7), this gives 7 and then 3 - 0.5 x 7 = -0.5.
  for (int i = 0; i < n; ++i) {
    double sum = rightHand[PermutationIndex(permutation, i, n)][0];
    for (int j = 0; j < i; ++j) sum -= lu[i][j] * solution[j][column];
    solution[i][column] = sum;
  }
  // Backward step: solves with U from the last row up, since each row needs the unknowns after it.
  // The example ends with -0.5 / -0.5 = 1 and (7 - 3 x 1) / 4 = 1.
  for (int i = n - 1; i >= 0; --i) {
    double sum = solution[i][column];
    for (int j = i + 1; j < n; ++j) sum -= lu[i][j] * solution[j][column];
    solution[i][column] = sum / lu[i][i];
  }
  return 1;
}

Matrix MatrixSolve(Matrix a, Matrix b) {
  const int n = MatrixRows(a);
  if (!IsSquare(a, n) || !IsColumn(b, n)) return nullptr;
  Matrix lu = MatrixCopy(a);
  Matrix rightHand = MatrixCopy(b);
  Matrix permutation = MatrixCreate(n, 1, kMatrixFillZero);
  Matrix solution = MatrixCreate(n, 1, kMatrixFillZero);
  // The decomposition overwrites its matrix, hence the copies. A missing allocation ends this test
  // early, and MatrixFree accepts none, so the cleanup below serves every outcome.
  const bool solved = lu && rightHand && permutation && solution && MatrixLuDecompose(lu, permutation) >= 0 &&
                      MatrixBackSubstitute(lu, rightHand, solution, permutation, 0);
  MatrixFree(lu);
  MatrixFree(rightHand);
  MatrixFree(permutation);
  if (!solved) {
    MatrixFree(solution);
    return nullptr;
  }
  return solution;
}

Matrix MatrixMultiply(Matrix a, Matrix b) {
  if (!a || !b || MatrixColumns(a) != MatrixRows(b)) return nullptr;
  const int rows = MatrixRows(a), columns = MatrixColumns(b), inner = MatrixColumns(a);
  Matrix product = MatrixCreate(rows, columns, kMatrixFillZero);
  if (!product) return nullptr;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      double sum = 0;
      for (int k = 0; k < inner; ++k) sum += a[r][k] * b[k][c];
      product[r][c] = sum;
    }
  }
  return product;
}
