/*
 * Checks the conversions between list values and numeric or game containers in both directions.
 * Going from lists, nested rows become matrices and flat lists become vectors, with null returned
 * where the shape or an element does not fit. Going to lists, the tests look at the resulting type
 * and depth, the printed text and the precision of single numbers. For game elements they also
 * follow the game's count, since the values made are what keeps the game alive and the last one
 * deletes it.
 */
#include "language/portionconv.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "games/efg.h"
#include "games/efsupport.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/gameportion.h"
#include "language/jorvel.h"
#include "language/listportion.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

Portion *Num(const gNumber &x) { return new NumberPortion(x); }

ListPortion *Row(std::initializer_list<int> values) {
  auto *l = new ListPortion;
  for (int v : values) l->Append(Num(gNumber(v)));
  return l;
}

// The outer list takes over the rows, so callers own and delete just the result.
ListPortion *Rows(std::initializer_list<ListPortion *> rows) {
  auto *l = new ListPortion;
  for (ListPortion *r : rows) l->Append(r);
  return l;
}

TEST(ListToContainer, Matrices) {
  // Having no elements is not a failure: an empty list gives a 0 by 0 matrix and three empty rows
  // give 3 by 0. Rows of unequal length, or bare numbers in place of rows, give null, and columns
  // is then not read.
  const struct {
    ListPortion *list;
    int rows, columns;  // -1: null
  } cases[] = {
      {Rows({Row({1, 2}), Row({3, 4})}), 2, 2},
      {Rows({Row({1, 2}), Row({3})}), -1, 0},
      {Rows({Row({}), Row({1, 2})}), -1, 0},
      {new ListPortion, 0, 0},
      {Rows({Row({}), Row({}), Row({})}), 3, 0},
      {Row({1, 2}), -1, 0},
      {[] {
         auto *l = Rows({Row({1}), Row({2})});
         // Lists count from 1, so this extends the second row to 2 and a null number.
         static_cast<ListPortion *>((*l)[2])->Append(new NullPortion(porNUMBER));
         return l;
       }(),
       -1, 0},
  };
  for (const auto &c : cases) {
    // Takes over the table's raw pointer, so the list is freed on the early continue too.
    std::unique_ptr<ListPortion> list(c.list);
    SCOPED_TRACE(Str(list->OutputString()));
    std::unique_ptr<gMatrix<double>> f(ListToMatrixFloat(*list));
    std::unique_ptr<gMatrix<gRational>> r(ListToMatrixRational(*list));
    if (c.rows < 0) {
      EXPECT_EQ(f, nullptr);
      EXPECT_EQ(r, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(f->NumRows(), c.rows);
    EXPECT_EQ(f->NumColumns(), c.columns);
    EXPECT_EQ(r->NumRows(), c.rows);
    EXPECT_EQ(r->NumColumns(), c.columns);
  }
  std::unique_ptr<ListPortion> m(Rows({Row({1, 2}), Row({3, 4})}));
  std::unique_ptr<gMatrix<double>> f(ListToMatrixFloat(*m));
  // Indices are row, then column: a transposed result would give 2 here and 3 below.
  EXPECT_EQ((*f)(2, 1), 3.0);
  EXPECT_EQ((*f)(1, 2), 2.0);
}

TEST(ListToContainer, Vectors) {
  // A number followed by a list: elements of mixed depth make no vector.
  std::unique_ptr<ListPortion> mixed(Row({1}));
  mixed->Append(Row({2}));
  EXPECT_EQ(ListToVectorFloat(*mixed), nullptr);
  EXPECT_EQ(ListToVectorRational(*mixed), nullptr);

  std::unique_ptr<ListPortion> withNull(Row({1}));
  withNull->Append(new NullPortion(porNUMBER));
  EXPECT_EQ(ListToVectorFloat(*withNull), nullptr);

  // One exact and one double element, each read in both forms. 0.5 has an exact binary form and so
  // becomes exactly 1/2, while 1/3 is rounded as a double and needs the tolerant comparison.
  ListPortion l;
  l.Append(Num(gRational(1, 3)));
  l.Append(Num(gNumber(0.5)));
  std::unique_ptr<gVector<gRational>> r(ListToVectorRational(l));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((*r)[1], gRational(1, 3));
  EXPECT_EQ((*r)[2], gRational(1, 2));
  std::unique_ptr<gVector<double>> d(ListToVectorFloat(l));
  EXPECT_DOUBLE_EQ((*d)[1], 1.0 / 3.0);
  EXPECT_EQ((*d)[2], 0.5);

  ListPortion empty;
  std::unique_ptr<gVector<double>> none(ListToVectorFloat(empty));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Length(), 0);
}

TEST(ArrayToList, Numbers) {
  gArray<double> d(2);
  d[1] = 0.25;
  d[2] = 2.0;
  std::unique_ptr<ListPortion> dl(ArrayToList(d));
  EXPECT_TRUE(dl->Spec() == PortionSpec(porNUMBER, 1));
  EXPECT_EQ(static_cast<NumberPortion *>((*dl)[1])->Value().Precision(), precDOUBLE);
  gArray<gRational> r(1);
  r[1] = gRational(2, 3);
  std::unique_ptr<ListPortion> rl(ArrayToList(r));
  EXPECT_EQ(Str(rl->OutputString()), "{ 2/3 }");
  gArray<gNumber> n(2);
  // Precision is kept for each element: the whole number stays exact beside a double in the same
  // list.
  n[1] = gNumber(1);
  n[2] = gNumber(1.5);
  std::unique_ptr<ListPortion> nl(ArrayToList(n));
  EXPECT_EQ(static_cast<NumberPortion *>((*nl)[2])->Value().Precision(), precDOUBLE);
  EXPECT_EQ(static_cast<NumberPortion *>((*nl)[1])->Value().Precision(), precRATIONAL);
}

TEST(ArrayToList, ShapedVector) {
  gArray<int> groups(2);
  groups[1] = 2;
  groups[2] = 1;
  // Two groups, the first with parts of 2 and 3 entries, the second with one part of 2. The seven
  // entries are filled with 1 to 7 in index order, so the printed nesting shows both the grouping
  // and the order.
  gPVector<int> shape(groups);
  shape(1, 1) = 2;
  shape(1, 2) = 3;
  shape(2, 1) = 2;
  gDPVector<double> v(shape);
  double x = 1;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= groups[i]; ++j)
      for (int k = 1; k <= shape(i, j); ++k) v(i, j, k) = x++;
  std::unique_ptr<ListPortion> l(ArrayToList(v));
  EXPECT_EQ(Str(l->OutputString()), "{ { { 1.000000, 2.000000 }, { 3.000000, 4.000000, "
                                    "5.000000 } }, { { 6.000000, 7.000000 } } }");
  EXPECT_TRUE(l->Spec() == PortionSpec(porNUMBER, 3));

  gDPVector<gRational> rv(shape);
  rv = gRational(1, 2);
  std::unique_ptr<ListPortion> rl(ArrayToList(rv));
  EXPECT_EQ(Str(rl->OutputString()), "{ { { 1/2, 1/2 }, { 1/2, 1/2, 1/2 } }, { { 1/2, 1/2 } } }");
}

TEST(ArrayToList, GameElementsKeepTheirGame) {
  // Without elements the list has no type to take, which its output shows.
  gArray<Node *> none(0);
  std::unique_ptr<ListPortion> empty(ArrayToList(none));
  gStringOutput out;
  empty->Output(out);
  EXPECT_EQ(Str(out.Text()), "{ (UNDEFINED) }");

  auto *e = new FullEfg;
  EFPlayer *p = e->NewPlayer();
  e->AppendNode(e->RootNode(), p, 2);
  gList<Node *> nodes;
  nodes.Append(e->RootNode()->GetChild(1));
  nodes.Append(e->RootNode()->GetChild(2));
  std::unique_ptr<ListPortion> l(ArrayToList(nodes));
  EXPECT_TRUE(l->Spec() == PortionSpec(porNODE, 1));
  std::unique_ptr<ListPortion> actions(ArrayToList(p->GetInfoset(1)->Actions()));
  EXPECT_TRUE(actions->Spec() == PortionSpec(porACTION, 1));
  EXPECT_EQ(actions->Length(), 2);
  std::unique_ptr<ListPortion> players(ArrayToList(e->Players()));
  EXPECT_EQ(players->Length(), 1);
  // Two nodes, two actions and one player make 5. The count is looked up by address, hence the
  // cast to the base pointer type.
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 5);
  gList<EFSupport> efsupports;
  efsupports.Append(EFSupport(*e));
  std::unique_ptr<ListPortion> efl(ArrayToList(efsupports));
  EXPECT_TRUE(efl->Spec() == PortionSpec(porEFSUPPORT, 1));
  // Dropping the lists lowers the count step by step; after players goes, e and p must not be
  // used.
  efl.reset();
  l.reset();
  actions.reset();
  players.reset();  // the last values: the game goes (sanitizer build)

  gArray<int> dim(2);
  dim[1] = 2;
  dim[2] = 3;
  auto *n = new Nfg(dim);
  gList<NFSupport> supports;
  supports.Append(NFSupport(*n));
  std::unique_ptr<ListPortion> sl(ArrayToList(supports));
  std::unique_ptr<ListPortion> strategies(ArrayToList(n->Strategies(2)));
  std::unique_ptr<ListPortion> nplayers(ArrayToList(n->Players()));
  EXPECT_TRUE(sl->Spec() == PortionSpec(porNFSUPPORT, 1));
  // The value holds its own copy of the support, not the element in the caller's list.
  EXPECT_NE(&static_cast<NfSupportPortion *>((*sl)[1])->Value(), &supports[1]);
  EXPECT_EQ(strategies->Length(), 3);
  // Empties the list while the game still exists: at the end of the scope the values, declared
  // later, go before supports and take the game with them.
  supports.Flush();
}

}  // namespace
