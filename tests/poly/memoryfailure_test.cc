// Running out of memory while a tree or a polynomial system is copied:
// every allocation of the copy fails in turn, and each failure leaves
// nothing behind (the block count here, the sanitizer build's leak checker
// as well) and goes on to the caller.

#include <gtest/gtest.h>

#include <functional>

#include "poly/gpolylst.h"
#include "poly/gtree.h"
#include "poly/polytest_util.h"
#include "support/failingnew.h"

namespace {

using namespace polytest;

TEST(MemoryFailure, CopiesLeakNothing) {
  gTree<int> tree(1);
  gTreeNode<int> *root = tree.RootNode();
  tree.InsertAt(2, root);
  tree.InsertAt(3, root);
  tree.InsertAt(4, root->GetEldest());
  tree.InsertAt(5, root->GetEldest()->GetEldest());

  gSpace space(2);
  term_order order(&space, lex);
  gList<gPoly<gDouble>> polys;
  polys.Append(Poly(space, order, {{1, {1, 0}}, {-2, {0, 1}}}));
  polys.Append(Poly(space, order, {{3, {2, 1}}, {1, {0, 0}}}));
  polys.Append(Poly(space, order, {{1, {0, 2}}}));
  const gPolyList<gDouble> system(&space, &order, polys);

  struct Case {
    const char *what;
    std::function<void()> build;
  };
  const Case cases[] = {
      {"tree", [&] { gTree<int> copy(tree); }},
      {"system from a list", [&] { gPolyList<gDouble> s(&space, &order, polys); }},
      {"system from a system", [&] { gPolyList<gDouble> s(system); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_GT(failingnew::FailEachAllocation(c.build), 3);
  }
}

}  // namespace
