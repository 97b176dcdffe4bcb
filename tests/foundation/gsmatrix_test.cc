#include "foundation/gsmatrix.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

template <class T>
gSquareMatrix<T> Square(int n, std::initializer_list<double> values) {
  gSquareMatrix<T> m(n);
  auto it = values.begin();
  for (int i = 1; i <= n; i++)
    for (int j = 1; j <= n; j++) m(i, j) = T(*it++);
  return m;
}

template <class T>
void ExpectEntries(const gMatrix<T>& m, std::initializer_list<double> values) {
  auto it = values.begin();
  for (int i = m.MinRow(); i <= m.MaxRow(); i++)
    for (int j = m.MinCol(); j <= m.MaxCol(); j++) EXPECT_EQ(m(i, j), T(*it++)) << i << "," << j;
}

TEST(gSquareMatrixDouble, Message) {
  EXPECT_STREQ(static_cast<const char*>(gSquareMatrix<double>::MatrixSingular().Message()),
               "Attempted to invert a singular matrix");
}

TEST(gSquareMatrixDouble, InverseExamples) {
  struct Case {
    const char* name;
    std::initializer_list<double> in, out;
  };
  const Case cases[] = {
      // Column 1 takes row 2 as its pivot.
      {"swap", {0, 1, 1, 0}, {0, 1, 1, 0}},
      // Equal first-column magnitudes after scaling: row 1 stays the pivot.
      {"tie", {1, 1, -1, 1}, {0.5, -0.5, 0.5, 0.5}},
      {"identity", {1, 0, 0, 1}, {1, 0, 0, 1}},
      {"tiny", {1e-10, 0, 0, 1}, {1e10, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const gSquareMatrix<double> m = Square<double>(2, c.in);
    const gSquareMatrix<double> inv = m.Inverse();
    ExpectEntries<double>(inv, c.out);
    ExpectEntries<double>(m, c.in);
  }
}

TEST(gSquareMatrixDouble, SingularCases) {
  const std::initializer_list<double> singular[] = {
      {1, 2, 2, 4},  // scaled rows coincide; the second pivot is zero
      {1, 2, 0, 0},  // a zero row, found while scaling
      {0, 0, 0, 0},
  };
  for (const auto& in : singular) {
    const gSquareMatrix<double> m = Square<double>(2, in);
    EXPECT_THROW(m.Inverse(), gSquareMatrix<double>::MatrixSingular);
    ExpectEntries<double>(m, in);
  }
}

TEST(gSquareMatrixDouble, InverseTimesMatrixIsIdentity) {
  const gSquareMatrix<double> m = Square<double>(3, {2, -1, 0, -1, 2, -1, 0, -1, 2});
  const gSquareMatrix<double> inv = m.Inverse();
  const double expected[3][3] = {{0.75, 0.5, 0.25}, {0.5, 1, 0.5}, {0.25, 0.5, 0.75}};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) EXPECT_NEAR(inv(i, j), expected[i - 1][j - 1], 1e-15);
}

TEST(gSquareMatrixDouble, EmptyMatrixInvertsToEmpty) {
  const gSquareMatrix<double> m(0);
  EXPECT_EQ(m.Inverse().NumRows(), 0);
}

}  // namespace
