// Extensive-form bases and their consistency test.

#include "games/efbasis.h"

#include "foundation/gconvert.h"
#include "foundation/gdpvector.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/efgstatus.h"
#include "pivoting/lpsolve.h"

// Keeps, beside a support's actions, a list of chosen member nodes for each personal information
// set, and tests by a linear program whether the two fit together. EFBasis owns one EFNodeSet per
// player, which owns one EFNodeArrays per set, so copies are deep and lookups go by player number,
// then set number. IsConsistent drives ConsistencyProgram in a fixed order: number the variables,
// count the rows, size the matrix, fill it, solve, read the solution. Each stage relies on
// counters left by the earlier ones.
EFNodeArrays::EFNodeArrays(const gArray<Node *> &all) {
  for (int i = 1; i <= all.Length(); ++i) nodes.Append(all[i]);
}

EFNodeSet::EFNodeSet(EFPlayer *p) : player(p), infosets(p->NumInfosets()) {
  for (int i = 1; i <= infosets.Length(); ++i)
    infosets[i] = new EFNodeArrays(p->GetInfoset(i)->Members());
}

EFNodeSet::EFNodeSet(const EFNodeSet &s) : player(s.player), infosets(s.infosets.Length()) {
  for (int i = 1; i <= infosets.Length(); ++i) infosets[i] = new EFNodeArrays(*s.infosets[i]);
}

EFNodeSet::~EFNodeSet() {
  for (int i = 1; i <= infosets.Length(); ++i) delete infosets[i];
}

// Players and nodes are compared as pointers, so a set from a copy of the game is unequal even
// when the trees match.
bool EFNodeSet::operator==(const EFNodeSet &s) const {
  if (player != s.player || infosets.Length() != s.infosets.Length()) return false;
  for (int i = 1; i <= infosets.Length(); ++i)
    if (infosets[i]->nodes != s.infosets[i]->nodes) return false;
  return true;
}

EFBasis::EFBasis(const Efg &e) : EFSupport(e), nodes(e.NumPlayers()) {
  for (int pl = 1; pl <= nodes.Length(); ++pl) nodes[pl] = new EFNodeSet(e.Players()[pl]);
}

EFBasis::EFBasis(const EFBasis &b) : EFSupport(b), nodes(b.nodes.Length()) {
  for (int pl = 1; pl <= nodes.Length(); ++pl) nodes[pl] = new EFNodeSet(*b.nodes[pl]);
}

EFBasis::~EFBasis() {
  for (int pl = 1; pl <= nodes.Length(); ++pl) delete nodes[pl];
}

bool EFBasis::operator==(const EFBasis &b) const {
  if (EFSupport::operator!=(b)) return false;
  if (nodes.Length() != b.nodes.Length()) return false;
  for (int pl = 1; pl <= nodes.Length(); ++pl)
    if (!(*nodes[pl] == *b.nodes[pl])) return false;
  return true;
}

int EFBasis::NumNodes(int pl, int iset) const { return nodes[pl]->Set(iset).nodes.Length(); }

// The vector is ragged: players with 2 and 3 sets give the shape (2, 3) and five entries. A
// repeated node counts each time, as the list's length is taken.
gPVector<int> EFBasis::NumNodes() const {
  gArray<int> shape(nodes.Length());
  for (int pl = 1; pl <= nodes.Length(); ++pl) shape[pl] = nodes[pl]->NumInfosets();
  gPVector<int> n(shape);
  for (int pl = 1; pl <= nodes.Length(); ++pl)
    for (int i = 1; i <= shape[pl]; ++i) n(pl, i) = NumNodes(pl, i);
  return n;
}

const gArray<Node *> &EFBasis::Nodes(int pl, int iset) const { return nodes[pl]->Set(iset).nodes; }

int EFBasis::NodeNumber(const Node *n) const {
  const Infoset *s = n->GetInfoset();
  // A node of another game could carry numbers that pick an unrelated list here, so it leaves
  // before the lookup, as does a terminal node, which has no set.
  if (!s || s->GetGame() != befg) return 0;
  const gBlock<Node *> &chosen = nodes[s->GetPlayer()->GetNumber()]->Set(s->GetNumber()).nodes;
  for (int i = 1; i <= chosen.Length(); ++i)
    if (chosen[i] == n) return i;
  return 0;
}

void EFBasis::AddNode(const Node *n) {
  const Infoset *s = n->GetInfoset();
  if (!s) return;
  nodes[s->GetPlayer()->GetNumber()]->Set(s->GetNumber()).nodes.Append(const_cast<Node *>(n));
}

bool EFBasis::RemoveNode(const Node *n) {
  const Infoset *s = n->GetInfoset();
  if (!s) return false;
  gBlock<Node *> &chosen = nodes[s->GetPlayer()->GetNumber()]->Set(s->GetNumber()).nodes;
  for (int i = 1; i <= chosen.Length(); ++i) {
    if (chosen[i] == n) {
      // Returning at once keeps the loop off a list whose later entries have moved down. Of a node
      // added twice one copy stays, so NodeNumber still finds it.
      chosen.Remove(i);
      return true;
    }
  }
  return false;
}

namespace {

// The program of the consistency test (see efbasis.h): its variables, the
// number of its rows and their filling.
class ConsistencyProgram {
 public:
  ConsistencyProgram(const EFBasis &of, const EFBasis &all)
      : basis(of), e(of.Game()), actVar(all.NumActions()), nodeVar(all.NumNodes()) {
    // Zero marks an action or member without a variable; real variables count from 1.
    actVar = 0;
    nodeVar = 0;
  }

  // Variables: the actions left out, then the members not reachable
  // (reachable(n) says whether the basis's actions reach node n).
  template <class Reachable>
  void NumberVariables(const Reachable &reachable) {
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i)
        for (int k = 1; k <= p->GetInfoset(i)->NumActions(); ++k)
          if (!basis.ActionNumber(p->GetInfoset(i)->GetAction(k))) actVar(pl, i, k) = ++numActs;
    }
    // Node variables are numbered from 1 again and sit behind the action columns: with 3 actions
    // left out, node variable 2 is column 3 + 2 = 5.
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i)
        for (int m = 1; m <= p->GetInfoset(i)->NumMembers(); ++m)
          if (!reachable(p->GetInfoset(i)->GetMember(m))) nodeVar(pl, i, m) = ++numNodes;
    }
  }

  // Rows, counted as they will be filled: per set, its actions, its
  // members, then its pairs of members.
  void CountRows() {
    // The matrix is sized from these counts, so each condition here must match its counterpart in
    // FillSet. The counters only grow, so this runs once per program.
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i) {
        const Infoset *s = p->GetInfoset(i);
        for (int k = 1; k <= s->NumActions(); ++k) numIneq += actVar(pl, i, k) != 0;
        for (int m = 1; m <= s->NumMembers(); ++m) numEq += nodeVar(pl, i, m) != 0;
        for (int a = 1; a <= s->NumMembers(); ++a)
          for (int b = a + 1; b <= s->NumMembers(); ++b) {
            const bool ca = basis.NodeNumber(s->GetMember(a)) != 0,
                       cb = basis.NodeNumber(s->GetMember(b)) != 0;
            if (ca && cb)
              numEq += nodeVar(pl, i, a) != 0 || nodeVar(pl, i, b) != 0;
            else if (ca != cb)
              ++numIneq;
          }
      }
    }
  }

  int Rows() const { return numIneq + numEq; }
  int Cols() const { return numActs + numNodes; }
  int NumEq() const { return numEq; }

  // A, b and c of the program: minimise -(sum of x) over the inequalities
  // (rows 1 to numIneq) and the equations after them.
  void Fill(gMatrix<double> &A, gVector<double> &b, gVector<double> &c) const {
    A = 0.0;
    b = 0.0;
    for (int j = 1; j <= numActs; ++j) c[j] = -1.0;
    for (int j = numActs + 1; j <= Cols(); ++j) c[j] = 0.0;
    // Both kinds of row are written in one pass over the sets, each with its own cursor: with 4
    // inequalities, ineq fills rows 1 to 4 and eq starts at row 5.
    int ineq = 0, eq = numIneq;
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i) FillSet(pl, i, A, b, ineq, eq);
    }
  }

  // Whether the optimum x is positive on every action variable.
  bool AllActionsPositive(const gVector<double> &x) const {
    bool consistent = true;
    for (int j = 1; consistent && j <= numActs; ++j) consistent = x[j] > 0.0;
    return consistent;
  }

  // The "\nacts: " and "\nnodes: " lines of the solution x.
  void Report(gOutput &out, const gVector<double> &x, const EFBasis &all) const {
    gDPVector<int> acts(all.NumActions()), nds(all.NumNodes());
    acts = 0;
    nds = 0;
    for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
      const EFPlayer *p = e.Players()[pl];
      for (int i = 1; i <= p->NumInfosets(); ++i) {
        for (int k = 1; k <= p->GetInfoset(i)->NumActions(); ++k)
          if (const int v = actVar(pl, i, k)) acts(pl, i, k) = gSaturateToInt(x[v]);
        for (int m = 1; m <= p->GetInfoset(i)->NumMembers(); ++m)
          if (const int v = nodeVar(pl, i, m)) nds(pl, i, m) = gSaturateToInt(x[numActs + v]);
      }
    }
    out << "\nacts: " << acts << "\nnodes: " << nds;
  }

 private:
  int ActionVariable(const Action *a) const {
    const Infoset *s = a->BelongsTo();
    // Chance actions have no slot in actVar, whose players start at 1 while chance is number 0, so
    // they must leave before the lookup.
    if (s->IsChanceInfoset()) return 0;
    return actVar(s->GetPlayer()->GetNumber(), s->GetNumber(), a->GetNumber());
  }

  // The rows of set i of player pl: (1) per action, (2) per member, then
  // (3) and (4) per pair of members.
  void FillSet(int pl, int i, gMatrix<double> &A, gVector<double> &b, int &ineq, int &eq) const {
    const Infoset *s = e.Players()[pl]->GetInfoset(i);
    for (int k = 1; k <= s->NumActions(); ++k)
      if (const int v = actVar(pl, i, k)) {
        ++ineq;
        A(ineq, v) = -1.0;
        b[ineq] = -1.0;
      }
    for (int m = 1; m <= s->NumMembers(); ++m)
      if (const int v = nodeVar(pl, i, m)) {
        ++eq;
        A(eq, numActs + v) = 1.0;
        // The climb stops at the root, where GetAction would throw for want of a parent. The
        // coefficient is assigned, not subtracted, so an action met twice on the path counts once.
        // With x_2 and x_5 on the path the row is y - x_2 - x_5 = 0.
        for (const Node *n = s->GetMember(m); n->GetParent(); n = n->GetParent())
          if (const int w = ActionVariable(n->GetAction())) A(eq, w) = -1.0;
      }
    for (int x = 1; x <= s->NumMembers(); ++x)
      for (int y = x + 1; y <= s->NumMembers(); ++y) {
        const bool cx = basis.NodeNumber(s->GetMember(x)) != 0,
                   cy = basis.NodeNumber(s->GetMember(y)) != 0;
        const int vx = nodeVar(pl, i, x), vy = nodeVar(pl, i, y);
        if (cx && cy) {
          // With both members reachable the equation would be 0 = 0, and CountRows leaves it out
          // too. With only one variable present, the row forces it to 0.
          if (!vx && !vy) continue;
          ++eq;
          if (vx) A(eq, numActs + vx) = 1.0;
          if (vy) A(eq, numActs + vy) = -1.0;
        } else if (cx != cy) {
          // This row is made even when neither member has a variable. It then reads 0 <= -1, which
          // nothing satisfies, so choosing one reachable member and leaving out another of the
          // same set makes the program infeasible.
          ++ineq;
          const int chosen = cx ? vx : vy, other = cx ? vy : vx;
          if (chosen) A(ineq, numActs + chosen) = 1.0;
          if (other) A(ineq, numActs + other) = -1.0;
          // Stored as y_chosen - y_other <= -1: with y_chosen = 1 the other must be at least 2.
          b[ineq] = -1.0;
        }
      }
  }

  const EFBasis &basis;
  const Efg &e;
  gDPVector<int> actVar, nodeVar;
  int numActs = 0, numNodes = 0, numIneq = 0, numEq = 0;
};

}  // namespace

bool EFBasis::IsConsistent(gOutput *solution) const {
  // The full basis serves only for its shapes: it has a slot for every personal action and member,
  // whatever this basis has dropped.
  const EFBasis all(*befg);
  ConsistencyProgram program(*this, all);
  program.NumberVariables([this](const Node *n) { return IsReachable(n); });
  program.CountRows();

  gMatrix<double> A(program.Rows(), program.Cols());
  gVector<double> b(program.Rows()), c(program.Cols());
  program.Fill(A, b, c);

  LPSolve<double> lp(A, b, c, program.NumEq(), GameStatus());
  // These messages do not end the test; the verdict rests on feasibility and then on the action
  // values, which are looked at only when the program is feasible.
  if (!lp.IsWellFormed()) gout << "\nLP not well formed";
  if (!lp.IsBounded()) gout << "\nLP not bounded";
  bool consistent = lp.IsFeasible();
  const gVector<double> &x = lp.OptimumVector();
  if (consistent) consistent = program.AllActionsPositive(x);
  if (consistent && solution) program.Report(*solution, x, all);
  return consistent;
}

// A player A with one set s holding node n1 comes out as { "A" { "s" { "n1" } } } after the
// heading, and a set with no chosen node as "s" { }.
void EFBasis::Dump(gOutput &out) const {
  out << "\nActions: ";
  EFSupport::Dump(out);
  out << "\nNodes:   " << "{ ";
  for (int pl = 1; pl <= nodes.Length(); ++pl) {
    const EFPlayer *p = nodes[pl]->GetPlayer();
    out << '"' << p->GetName() << "\" { ";
    for (int i = 1; i <= nodes[pl]->NumInfosets(); ++i) {
      out << '"' << p->GetInfoset(i)->GetName() << "\" { ";
      const gBlock<Node *> &chosen = nodes[pl]->Set(i).nodes;
      for (int k = 1; k <= chosen.Length(); ++k) out << '"' << chosen[k]->GetName() << "\" ";
      out << "} ";
    }
    out << "} ";
  }
  out << "} ";
}

gOutput &operator<<(gOutput &out, const EFBasis &b) {
  b.Dump(out);
  return out;
}
