// Extensive-form bases and their consistency test.

#include "games/efbasis.h"

#include "foundation/gconvert.h"
#include "foundation/gdpvector.h"
#include "foundation/gmatrix.h"
#include "foundation/gvector.h"
#include "games/efgstatus.h"
#include "pivoting/lpsolve.h"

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
      chosen.Remove(i);
      return true;
    }
  }
  return false;
}

bool EFBasis::IsConsistent() const {
  const Efg &e = *befg;
  const EFBasis all(e);
  gDPVector<int> actVar(all.NumActions()), nodeVar(all.NumNodes());
  actVar = 0;
  nodeVar = 0;

  // Variables: the actions left out, then the members not reachable.
  int numActs = 0, numNodes = 0;
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i)
      for (int k = 1; k <= p->GetInfoset(i)->NumActions(); ++k)
        if (!ActionNumber(p->GetInfoset(i)->GetAction(k))) actVar(pl, i, k) = ++numActs;
  }
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i)
      for (int m = 1; m <= p->GetInfoset(i)->NumMembers(); ++m)
        if (!IsReachable(p->GetInfoset(i)->GetMember(m))) nodeVar(pl, i, m) = ++numNodes;
  }
  auto actionVariable = [&](const Action *a) {
    const Infoset *s = a->BelongsTo();
    if (s->IsChanceInfoset()) return 0;
    return actVar(s->GetPlayer()->GetNumber(), s->GetNumber(), a->GetNumber());
  };

  // Rows, counted as they will be filled: per set, its actions, its
  // members, then its pairs of members.
  int numIneq = 0, numEq = 0;
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i) {
      const Infoset *s = p->GetInfoset(i);
      for (int k = 1; k <= s->NumActions(); ++k) numIneq += actVar(pl, i, k) != 0;
      for (int m = 1; m <= s->NumMembers(); ++m) numEq += nodeVar(pl, i, m) != 0;
      for (int a = 1; a <= s->NumMembers(); ++a)
        for (int b = a + 1; b <= s->NumMembers(); ++b) {
          const bool ca = NodeNumber(s->GetMember(a)) != 0, cb = NodeNumber(s->GetMember(b)) != 0;
          if (ca && cb)
            numEq += nodeVar(pl, i, a) != 0 || nodeVar(pl, i, b) != 0;
          else if (ca != cb)
            ++numIneq;
        }
    }
  }

  const int rows = numIneq + numEq, cols = numActs + numNodes;
  gMatrix<double> A(rows, cols);
  gVector<double> b(rows), c(cols);
  A = 0.0;
  b = 0.0;
  for (int j = 1; j <= numActs; ++j) c[j] = -1.0;
  for (int j = numActs + 1; j <= cols; ++j) c[j] = 0.0;
  int ineq = 0, eq = numIneq;
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i) {
      const Infoset *s = p->GetInfoset(i);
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
          for (const Node *n = s->GetMember(m); n->GetParent(); n = n->GetParent())
            if (const int w = actionVariable(n->GetAction())) A(eq, w) = -1.0;
        }
      for (int x = 1; x <= s->NumMembers(); ++x)
        for (int y = x + 1; y <= s->NumMembers(); ++y) {
          const bool cx = NodeNumber(s->GetMember(x)) != 0, cy = NodeNumber(s->GetMember(y)) != 0;
          const int vx = nodeVar(pl, i, x), vy = nodeVar(pl, i, y);
          if (cx && cy) {
            if (!vx && !vy) continue;
            ++eq;
            if (vx) A(eq, numActs + vx) = 1.0;
            if (vy) A(eq, numActs + vy) = -1.0;
          } else if (cx != cy) {
            ++ineq;
            const int chosen = cx ? vx : vy, other = cx ? vy : vx;
            if (chosen) A(ineq, numActs + chosen) = 1.0;
            if (other) A(ineq, numActs + other) = -1.0;
            b[ineq] = -1.0;
          }
        }
    }
  }

  LPSolve<double> lp(A, b, c, numEq, GameStatus());
  if (!lp.IsWellFormed()) gout << "\nLP not well formed";
  if (!lp.IsBounded()) gout << "\nLP not bounded";
  bool consistent = lp.IsFeasible();
  const gVector<double> &x = lp.OptimumVector();
  for (int j = 1; consistent && j <= numActs; ++j) consistent = x[j] > 0.0;
  if (consistent) {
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
    gout << "\nacts: " << acts << "\nnodes: " << nds;
  }
  return consistent;
}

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
