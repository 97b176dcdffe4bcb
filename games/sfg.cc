// The sequence form: numbering, payoff array, constraint matrices, and the
// way back to behaviour strategies.

#include "games/sfg.h"

#include "poly/odometer.h"

// The sequences numbered, no table made yet. The public constructor
// delegates here, so that a failure while it builds the tables leaves
// through the destructor, which frees what was made.
Sfg::Sfg(const EFSupport &s, Numbering)
    : efg(&s.Game()), support(s), seq(s.Game().NumPlayers()),
      isetFlag(s.Game().NumInfosets()), isetRow(s.Game().NumInfosets()),
      infosets(s.Game().NumPlayers()) {
  const int np = efg->NumPlayers();
  for (int pl = 1; pl <= np; ++pl) seq[pl] = 1;
  isetFlag = 0;
  isetRow = 0;
  NumberSequences();
  isetFlag = 0;
}

Sfg::Sfg(const EFSupport &s) : Sfg(s, Numbering()) {
  const int np = efg->NumPlayers();
  // The limit is checked before anything of size is allocated.
  SF = new gNArray<gArray<gNumber> *>(seq);
  for (int k = 0; k < SF->NumElements(); ++k) SF->Flat(k) = new gArray<gNumber>(np);
  E = new gArray<gRectArray<gNumber> *>(np);
  for (int pl = 1; pl <= np; ++pl) (*E)[pl] = nullptr;
  for (int pl = 1; pl <= np; ++pl) {
    (*E)[pl] = new gRectArray<gNumber>(infosets[pl].Length() + 1, seq[pl]);
    (*(*E)[pl])(1, 1) = gNumber(1);
  }
  sequences = new gArray<SFSequenceSet *>(np);
  for (int pl = 1; pl <= np; ++pl) (*sequences)[pl] = nullptr;
  byNumber.resize(np + 1);
  for (int pl = 1; pl <= np; ++pl) {
    (*sequences)[pl] = new SFSequenceSet(efg->Players()[pl]);
    byNumber[pl].assign(seq[pl] + 1, nullptr);
    byNumber[pl][1] = (*sequences)[pl]->Elements()[1];
  }
  FillTables();
}

Sfg::~Sfg() { Release(); }

void Sfg::Release() {
  if (SF) {
    for (int k = 0; k < SF->NumElements(); ++k) delete SF->Flat(k);
    delete SF;
    SF = nullptr;
  }
  if (E) {
    for (int pl = 1; pl <= E->Length(); ++pl) delete (*E)[pl];
    delete E;
    E = nullptr;
  }
  if (sequences) {
    for (int pl = 1; pl <= sequences->Length(); ++pl) delete (*sequences)[pl];
    delete sequences;
    sequences = nullptr;
  }
}

// Depth first from the root, children in action order: each set of a
// player gets the next constraint row when first met, and its support
// actions count one sequence each then. Actions outside the support are
// not followed.
void Sfg::NumberSequences() {
  std::vector<const Node *> stack{efg->RootNode()};
  while (!stack.empty()) {
    const Node *n = stack.back();
    stack.pop_back();
    Infoset *s = n->GetInfoset();
    if (!s) continue;
    if (s->IsChanceInfoset()) {
      for (int i = n->NumChildren(); i >= 1; --i) stack.push_back(n->GetChild(i));
      continue;
    }
    const int pl = s->GetPlayer()->GetNumber(), k = s->GetNumber();
    const bool first = !isetFlag(pl, k);
    if (first) {
      infosets[pl].Append(s);
      isetFlag(pl, k) = 1;
      isetRow(pl, k) = infosets[pl].Length() + 1;
    }
    for (int i = s->NumActions(); i >= 1; --i) {
      if (!support.Contains(s->GetAction(i))) continue;
      if (first) ++seq[pl];
      stack.push_back(n->GetChild(i));
    }
  }
}

// The second walk, depth first with explicit frames: each carries the
// probability of chance along the path, the current sequence number per
// player and the current sequence per player. Outcomes (interior ones
// included) add to the payoffs at the sequences in force at their node.
void Sfg::FillTables() {
  const int np = efg->NumPlayers();
  // First sequence number of each reachable set: 1 plus the support actions
  // of the player's reachable sets of lower number.
  std::vector<std::vector<int>> first(np + 1);
  for (int pl = 1; pl <= np; ++pl) {
    const int m = efg->Players()[pl]->NumInfosets();
    first[pl].assign(m + 1, 1);
    int count = 1;
    for (int k = 1; k <= m; ++k) {
      first[pl][k] = count;
      if (isetRow(pl, k) != 0) count += support.NumActions(pl, k);
    }
  }

  struct Frame {
    const Node *node;
    gNumber prob;
    gArray<int> current;
    gArray<const Sequence *> parents;
    gArray<int> next;  // the numbers given to the children (personal nodes)
    int child = 0;     // children started so far
    bool firstVisit = false;
    const Sequence *parent = nullptr;
  };
  std::vector<Frame> stack;
  // Adds the node's outcome and prepares its children; false for a
  // terminal node.
  auto enter = [&](Frame &f) {
    const Node *n = f.node;
    if (n->GetOutcome()) {
      gArray<gNumber> &v = *(*SF)[f.current];
      for (int i = 1; i <= np; ++i) v[i] += f.prob * efg->Payoff(n, efg->Players()[i]);
    }
    const Infoset *s = n->GetInfoset();
    if (!s) return false;
    f.next = f.current;
    if (!s->IsChanceInfoset()) {
      const int pl = s->GetPlayer()->GetNumber(), k = s->GetNumber();
      f.next[pl] = first[pl][k];
      (*(*E)[pl])(isetRow(pl, k), f.current[pl]) = gNumber(1);
      f.parent = f.parents[pl];
      f.firstVisit = !isetFlag(pl, k);
      isetFlag(pl, k) = 1;
    }
    return true;
  };

  gArray<const Sequence *> empty(np);
  gArray<int> ones(np);
  for (int pl = 1; pl <= np; ++pl) {
    empty[pl] = byNumber[pl][1];
    ones[pl] = 1;
  }
  stack.push_back({efg->RootNode(), gNumber(1), ones, empty, gArray<int>(0), 0, false, nullptr});
  if (!enter(stack.back())) stack.pop_back();
  while (!stack.empty()) {
    Frame &f = stack.back();
    const Node *n = f.node;
    const Infoset *s = n->GetInfoset();
    int i = f.child + 1;
    if (!s->IsChanceInfoset())
      while (i <= n->NumChildren() && !support.Contains(s->GetAction(i))) ++i;
    if (i > n->NumChildren()) {
      stack.pop_back();
      continue;
    }
    f.child = i;
    Frame c{n->GetChild(i), f.prob, f.next, f.parents, gArray<int>(0), 0, false, nullptr};
    if (s->IsChanceInfoset()) {
      c.prob = f.prob * efg->ChanceProb(s, i);
    } else {
      const int pl = s->GetPlayer()->GetNumber(), k = s->GetNumber();
      const int number = ++f.next[pl];
      c.current[pl] = number;
      Sequence *q = byNumber[pl][number];
      if (f.firstVisit) {
        q = new Sequence(s->GetPlayer(), s->GetAction(i), f.parent, number);
        (*sequences)[pl]->Add(q);
        byNumber[pl][number] = q;
      }
      // Another member of a set met before continues the sequence made at
      // the first member.
      c.parents[pl] = q;
      (*(*E)[pl])(isetRow(pl, k), number) = gNumber(-1);
    }
    stack.push_back(std::move(c));
    if (!enter(stack.back())) stack.pop_back();
  }
}

int Sfg::TotalNumSequences() const {
  int total = 0;
  for (int pl = 1; pl <= seq.Length(); ++pl) total += seq[pl];
  return total;
}

int Sfg::NumPlayerInfosets() const {
  int total = 0;
  for (int pl = 1; pl <= infosets.Length(); ++pl) total += infosets[pl].Length();
  return total;
}

gNumber Sfg::Payoff(const gArray<int> &index, int pl) const { return (*(*SF)[index])[pl]; }

const Sequence &Sfg::SequenceAt(int pl, int j) const {
  const std::vector<Sequence *> &v = byNumber.at(pl);
  if (j < 1 || j >= static_cast<int>(v.size()) || !v[j]) throw gArray<int>::BadIndex();
  return *v[j];
}

int Sfg::InfosetRowNumber(int pl, int j) const {
  if (j == 1) return 0;
  const Infoset *s = SequenceAt(pl, j).GetAction()->BelongsTo();
  return isetRow(pl, s->GetNumber());
}

const Infoset *Sfg::GetInfoset(int pl, int j) const {
  if (j == 1) return nullptr;
  return SequenceAt(pl, j).GetAction()->BelongsTo();
}

const Action *Sfg::GetAction(int pl, int j) const {
  if (j == 1) return nullptr;
  return SequenceAt(pl, j).GetAction();
}

int Sfg::ActionNumber(int pl, int j) const {
  if (j == 1) return 0;
  return support.ActionNumber(SequenceAt(pl, j).GetAction());
}

BehavProfile<gNumber> Sfg::ToBehav(const gPVector<double> &x) const {
  BehavProfile<gNumber> b(support);
  static_cast<gDPVector<gNumber> &>(b) = gNumber(0);
  for (int pl = 1; pl <= seq.Length(); ++pl) {
    const gArray<Sequence *> &all = (*sequences)[pl]->Elements();
    for (int j = 2; j <= seq[pl]; ++j) {
      const Sequence &s = *all[j];
      const double parent = x(pl, s.Parent()->GetNumber());
      const gNumber value = parent > 0.0 ? gNumber(x(pl, s.GetNumber()) / parent) : gNumber(0);
      const Action *a = s.GetAction();
      b(pl, a->BelongsTo()->GetNumber(), support.ActionNumber(a)) = value;
    }
  }
  return b;
}

void Sfg::Dump(gOutput &out) const {
  out << "\nseq: " << seq;
  out << "\nSequence Form: \n";
  if (SF->NumElements() > 0) {
    gIndexOdometer index(seq);
    while (index.Advance()) {
      const gArray<int> v = index.CurrentIndices();
      out << "\nrow " << v << ": " << *(*SF)[v];
    }
  }
  out << "\nConstraint matrices: \n";
  for (int pl = 1; pl <= seq.Length(); ++pl) {
    out << "\nPlayer " << pl << ":\n ";
    (*E)[pl]->Dump(out);
  }
}
