// Builders shared by the pivoting tests: numbers, matrices and vectors in
// either arithmetic from integer literals, and the two halves of the
// Lemke-Howson tableau of a bimatrix game.
//
// Everything is a template over T = double or gRational and builds the same
// values in both, so that one typed test can run in each arithmetic.

#ifndef TESTS_PIVOTING_PIVOT_FIXTURES_H
#define TESTS_PIVOTING_PIVOT_FIXTURES_H

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "foundation/rational.h"
#include "pivoting/lhtableau.h"

// n / d in the arithmetic of T.
template <class T>
T Num(long n, long d = 1) {
  if constexpr (std::is_same_v<T, double>)
    return static_cast<double>(n) / static_cast<double>(d);
  else
    return gRational(n, d);
}

inline double AsDouble(double x) { return x; }
inline double AsDouble(const gRational &x) { return x.ToDouble(); }

// A matrix over rows 1..rows and columns firstCol..lastCol, filled row by
// row.
template <class T>
gMatrix<T> Matrix(int rows, int firstCol, int lastCol, std::initializer_list<long> entries) {
  gMatrix<T> A(1, rows, firstCol, lastCol);
  auto it = entries.begin();
  for (int i = 1; i <= rows; i++)
    for (int j = firstCol; j <= lastCol; j++) A(i, j) = Num<T>(*it++);
  return A;
}

// A rows x cols matrix (columns from 1), filled row by row.
template <class T>
gMatrix<T> Matrix(int rows, int cols, std::initializer_list<long> entries) {
  return Matrix<T>(rows, 1, cols, entries);
}

// A vector over first..first + size - 1.
template <class T>
gVector<T> Vector(int first, std::initializer_list<long> entries) {
  gVector<T> v(first, first + static_cast<int>(entries.size()) - 1);
  int i = first;
  for (long x : entries) v[i++] = Num<T>(x);
  return v;
}

// A vector over 1..size.
template <class T>
gVector<T> Vector(std::initializer_list<long> entries) {
  return Vector<T>(1, entries);
}

// The two halves of the Lemke-Howson tableau of the game with payoff
// matrices A (player 1) and B (player 2), m x n, given row by row: player
// 1's rows 1..m against player 2's columns m+1..m+n, and player 2's rows
// m+1..m+n against player 1's columns 1..m; right-hand sides -1.
template <class T>
struct Halves {
  gMatrix<T> A1, A2;
  gVector<T> b1, b2;
};

template <class T>
Halves<T> GameHalves(int m, int n, const std::vector<long> &A, const std::vector<long> &B) {
  Halves<T> h{gMatrix<T>(1, m, m + 1, m + n), gMatrix<T>(m + 1, m + n, 1, m), gVector<T>(1, m),
              gVector<T>(m + 1, m + n)};
  for (int i = 1; i <= m; i++)
    for (int j = 1; j <= n; j++) {
      h.A1(i, m + j) = Num<T>(A[(i - 1) * n + (j - 1)]);
      h.A2(m + j, i) = Num<T>(B[(i - 1) * n + (j - 1)]);
    }
  h.b1 = Num<T>(-1);
  h.b2 = Num<T>(-1);
  return h;
}

template <class T>
LHTableau<T> HalvesTableau(const Halves<T> &h) {
  return LHTableau<T>(h.A1, h.A2, h.b1, h.b2);
}

#endif  // TESTS_PIVOTING_PIVOT_FIXTURES_H
