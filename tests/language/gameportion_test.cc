/*
 * Checks the language values that carry a game or a part of one: their texts and types, the game
 * they hold, and what their copies share. The fixture builds small games as raw pointers; a test
 * wraps them in values, and from then on the reference count decides how long a game lives, so no
 * test deletes a game itself. Value copies count as holders. Reference copies do not, but an
 * assignment through one reaches the value it came from. Tests that read raw element pointers
 * therefore keep some counted value of the game alive meanwhile.
 */
#include "language/gameportion.h"

#include <memory>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "games/behav.h"
#include "games/behavsol.h"
#include "games/efbasis.h"
#include "games/efg.h"
#include "games/efsupport.h"
#include "games/mixed.h"
#include "games/mixedsol.h"
#include "games/nfg.h"
#include "games/nfsupport.h"
#include "language/jorvel.h"
#include "language/listportion.h"

namespace {

std::string Str(const gText &t) { return std::string(t); }

// Goes through Output, the full text with address, name or contents. OutputString gives only the
// short label and is checked apart from it.
std::string Printed(const Portion &value) {
  gStringOutput out;
  value.Output(out);
  return Str(out.Text());
}

// Addresses are written by the stream's pointer output; match them by
// pattern.
const std::string addr = "(0x[0-9a-f]+|\\(nil\\))";

// regex_match has to cover the whole text, not a part of it, so stray output before or after the
// value fails too. Literal parentheses in a pattern need escaping.
void ExpectPrinted(const Portion &value, const std::string &pattern) {
  const std::string text = Printed(value);
  EXPECT_TRUE(std::regex_match(text, std::regex(pattern))) << text << " !~ " << pattern;
}

// The builders return a game that no value holds yet. The caller must wrap it in a value, which
// then takes over its lifetime.
class GameValueTest : public ::testing::Test {
 protected:
  // The print settings are static and shared by all values, so they are set before each test;
  // otherwise a layout test that changes them would alter the texts expected by the next one.
  void SetUp() override {
    Portion::SetWriteSolutionNames(false);
    Portion::SetWriteSolutionInfo(false);
    Portion::SetWriteDecimals(6);
  }
  void TearDown() override { Portion::SetWriteSolutionNames(true); }

  // Two players with two strategies each; the dimension array is indexed from 1. The strategies
  // get no names here, and print as their numbers.
  static Nfg *TwoByTwo() {
    gArray<int> dim(2);
    dim[1] = 2;
    dim[2] = 2;
    auto *n = new Nfg(dim);
    n->SetTitle("Matching");
    return n;
  }

  // A root with one move of player 1 (two actions).
  static FullEfg *Tree() {
    // The names given here are the ones that the text patterns expect. The second action stays
    // without a name.
    auto *e = new FullEfg;
    e->SetTitle("Tree");
    EFPlayer *p = e->NewPlayer();
    p->SetName("Alice");
    // Appending the move gives the root two children and returns the new information set, whose
    // actions can then be named.
    Infoset *s = e->AppendNode(e->RootNode(), p, 2);
    s->SetName("I1");
    s->GetAction(1)->SetName("L");
    e->RootNode()->SetName("root");
    // The outcome is attached to no node; tests reach it by its index, 1.
    EFOutcome *o = e->NewOutcome();
    o->SetName("win");
    return e;
  }
};

// Four parallel arrays describe eight kinds of element: entry i of each one belongs to the same
// kind. The loop then checks both texts, the type and the owning game of each.
TEST_F(GameValueTest, ElementTexts) {
  FullEfg *e = Tree();
  Nfg *n = TwoByTwo();
  NFOutcome *no = n->NewOutcome();
  no->SetName("draw");
  n->Players()[1]->SetName("Bob");
  NfgPortion nv(n);  // keeps n alive while the element values are made
  EfgPortion ev(e);

  // The order matters: entries 0 to 4 belong to the tree and 5 to 7 to the normal form, and the
  // checks on the game split at i < 5. A new kind must go into the right group, with that split
  // and the loop bound moved to suit.
  std::unique_ptr<Portion> values[] = {
      std::make_unique<EfOutcomePortion>(e->GetOutcomeByIndex(1)),
      std::make_unique<EfPlayerPortion>(e->GetPlayer(1)),
      std::make_unique<InfosetPortion>(e->GetPlayer(1)->GetInfoset(1)),
      std::make_unique<NodePortion>(e->RootNode()),
      std::make_unique<ActionPortion>(e->GetPlayer(1)->GetInfoset(1)->GetAction(1)),
      std::make_unique<NfPlayerPortion>(n->Players()[1]),
      std::make_unique<StrategyPortion>(n->Strategies(1)[2]),
      std::make_unique<NfOutcomePortion>(no),
  };
  // ADDR is a placeholder that the loop replaces by the address pattern. The strategy was never
  // named, so its number 2 appears in place of a name.
  const char *patterns[] = {
      "\\(EFOutcome\\) ADDR \"win\"", "\\(EfPlayer\\) ADDR \"Alice\"",
      "\\(Infoset\\) ADDR \"I1\"",      "\\(Node\\) ADDR \"root\"",
      "\\(Action\\) ADDR \"L\"",        "\\(NfPlayer\\) ADDR \"Bob\"",
      "\\(Strategy\\) ADDR \"2\"",      "\\(NFOutcome\\) ADDR \"draw\"",
  };
  // These are not always the printed labels: a normal form outcome prints as "(NFOutcome)" but
  // gives "(Outcome)" here.
  const char *strings[] = {"(EFOutcome)", "(EfPlayer)", "(Infoset)", "(Node)",
                           "(Action)",    "(NfPlayer)", "(Strategy)", "(Outcome)"};
  const PortionType types[] = {porEFOUTCOME, porEFPLAYER, porINFOSET,  porNODE,
                               porACTION,    porNFPLAYER, porSTRATEGY, porNFOUTCOME};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(strings[i]);
    std::string pattern = patterns[i];
    pattern.replace(pattern.find("ADDR"), 4, addr);
    ExpectPrinted(*values[i], pattern);
    EXPECT_EQ(Str(values[i]->OutputString()), strings[i]);
    EXPECT_TRUE(values[i]->Spec() == PortionSpec(types[i]));
    EXPECT_EQ(values[i]->GameIsEfg(), i < 5);
    // Game() returns an untyped pointer, so the tree is converted to its Efg base first.
    // Converting to a base can change the address, and a direct conversion to void * could then
    // compare unequal.
    EXPECT_EQ(values[i]->Game(), i < 5 ? static_cast<void *>(static_cast<Efg *>(e))
                                       : static_cast<void *>(n));
  }
  EXPECT_EQ(Printed(nv), "(Nfg) \"Matching\"");
  EXPECT_EQ(Printed(ev), "(Efg) \"Tree\"");
  EXPECT_EQ(Str(nv.OutputString()), "(Nfg)");
  EXPECT_EQ(Str(ev.OutputString()), "(Efg)");
  // A null element prints its label and address only.
  ExpectPrinted(NodePortion(nullptr), "\\(Node\\) " + addr);
  ExpectPrinted(EfOutcomePortion(nullptr), "\\(EFOutcome\\) " + addr);
}

// Two counted values, the game and its root node, hold one tree. Deleting the first takes the
// count from 2 to 1 and the node stays readable; deleting the second ends the game.
TEST_F(GameValueTest, ElementValueKeepsItsGameAlive) {
  FullEfg *e = Tree();
  auto *game = new EfgPortion(e);
  auto *node = new NodePortion(e->RootNode());
  std::unique_ptr<Portion> ref(game->RefCopy());
  // A reference copy carries no game but still knows which form it refers to, so GameIsEfg cannot
  // be worked out from Game().
  EXPECT_EQ(ref->Game(), nullptr);
  EXPECT_TRUE(ref->GameIsEfg());
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 2);
  delete game;
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 1);
  EXPECT_EQ(Str(node->Value()->GetName()), "root");  // the game is still there
  delete node;  // the last value: the game goes (the sanitizer checks)
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 0);
  // The reference copy alone kept nothing; reading its text is safe.
  EXPECT_EQ(Str(ref->OutputString()), "(Efg)");

  Nfg *n = TwoByTwo();
  NfgPortion nv(n);
  std::unique_ptr<Portion> nref(nv.RefCopy());
  EXPECT_EQ(nref->Game(), nullptr);
  EXPECT_FALSE(nref->GameIsEfg());
  EXPECT_FALSE(nv.GameIsEfg());
}

// Follows the counts of two games while a value moves between them. At first s and its value copy
// hold a; keepB holds b throughout, since ref points into b even after s is deleted.
TEST_F(GameValueTest, SetValueMovesTheGameAndPassesThroughReferences) {
  Nfg *a = TwoByTwo();
  Nfg *b = TwoByTwo();
  NfgPortion keepB(b);
  auto *s = new StrategyPortion(a->Strategies(1)[1]);
  std::unique_ptr<StrategyPortion> ref(static_cast<StrategyPortion *>(s->RefCopy()));
  std::unique_ptr<Portion> copy(s->ValCopy());
  EXPECT_EQ(Jorvel::GameRefCount(a), 2);
  // Moves s, not just ref: s gives up a, whose count drops from 2 to 1, and takes b.
  ref->SetValue(b->Strategies(2)[2]);  // through the reference copy
  EXPECT_EQ(s->Value(), b->Strategies(2)[2]);
  EXPECT_EQ(s->Game(), b);
  EXPECT_EQ(Jorvel::GameRefCount(a), 1);  // the value copy still holds a
  copy.reset();                            // and now a goes
  EXPECT_EQ(Jorvel::GameRefCount(a), 0);
  delete s;
  // The value is gone: the reference copy changes the shared cell only.
  ref->SetValue(b->Strategies(1)[1]);
  // The count of b stays at 1, for keepB alone: with its value gone, ref holds no game, whatever
  // it is set to.
  EXPECT_EQ(ref->Value(), b->Strategies(1)[1]);
  EXPECT_EQ(Jorvel::GameRefCount(b), 1);

  // A game value assigned another game.
  Nfg *c = TwoByTwo();
  // g is the only holder of c, so moving it to b through the reference ends c. The count of b
  // rises to 2, for keepB and g.
  auto *g = new NfgPortion(c);
  std::unique_ptr<NfgPortion> gref(static_cast<NfgPortion *>(g->RefCopy()));
  gref->SetValue(b);
  EXPECT_EQ(Jorvel::GameRefCount(c), 0);
  EXPECT_EQ(Jorvel::GameRefCount(b), 2);
  EXPECT_EQ(g->Value(), b);
  delete g;
}

TEST_F(GameValueTest, SupportsAreSharedByValueCopies) {
  Nfg *n = TwoByTwo();
  NfgPortion keep(n);
  NFSupport full(*n);
  auto *v = new NfSupportPortion(full);
  EXPECT_TRUE(v->Spec() == PortionSpec(porNFSUPPORT));
  // A value copy points to the same support object, so a strategy removed through the copy is gone
  // from v as well: v reads 1 strategy where player 1 had 2.
  std::unique_ptr<NfSupportPortion> copy(static_cast<NfSupportPortion *>(v->ValCopy()));
  EXPECT_EQ(&copy->Value(), &v->Value());
  EXPECT_FALSE(copy->IsReference());
  EXPECT_EQ(copy->Game(), n);
  copy->Value().RemoveStrategy(n->Strategies(1)[2]);
  EXPECT_EQ(v->Value().NumStrats(1), 1);
  // A support may print over several lines, so the pattern allows further lines after the first.
  ExpectPrinted(*v, "\\(NfSupport\\) " + addr + " [^\n]*(\n[^\n]*)*");
  EXPECT_EQ(Str(v->OutputString()), "(NfSupport)");
  delete v;
  EXPECT_EQ(copy->Value().NumStrats(1), 1);  // the copy keeps the support

  // Assignment in place gives the target a copy of the source's support.
  NfSupportPortion target(full);
  std::unique_ptr<Portion> ref(target.RefCopy());
  // Unlike ValCopy, assignment does not share. The target ends with the same contents in an object
  // of its own, so later edits to one do not show in the other, while ref still reads the target's
  // support.
  EXPECT_TRUE(zemAssignGameValue(*ref, *copy));
  EXPECT_EQ(target.Value().NumStrats(1), 1);
  EXPECT_NE(&target.Value(), &copy->Value());
  EXPECT_EQ(&static_cast<NfSupportPortion *>(ref.get())->Value(), &target.Value());
}

TEST_F(GameValueTest, MixedLayouts) {
  Nfg *n = TwoByTwo();
  NfgPortion keep(n);
  NFSupport full(*n);
  // A new profile starts at the centroid, so player 1, who is not set here, prints as 1/2 1/2.
  MixedProfile<gRational> p(full);
  p(2, 1) = gRational(1);
  p(2, 2) = gRational(0);
  MixedPortion m(new MixedSolution(p));
  EXPECT_EQ(Printed(m), "(Mixed) { 1/2 1/2 }{ 1 0 }");
  Portion::SetWriteSolutionNames(true);
  // With names on, entries of probability 0 are left out: player 2's pair 1, 0 shrinks to "1=1".
  EXPECT_EQ(Printed(m), "(Mixed) { 1=1/2 2=1/2 }{ 1=1 }");
  EXPECT_EQ(Str(m.OutputString()), "(Mixed)");

  MixedProfile<double> d(full);
  d(2, 1) = 1.0;
  d(2, 2) = 0.0;
  // The number of decimals shows in floating-point entries, here 0.5 and 1.0; the rational profile
  // above printed as fractions with the setting at 6.
  Portion::SetWriteDecimals(1);
  Portion::SetWriteSolutionNames(false);
  EXPECT_EQ(Printed(MixedPortion(new MixedSolution(d))), "(Mixed) { 0.5 0.5 }{ 1.0 0.0 }");

  // With names on and each entry zero, nothing is left to print, but each player keeps a pair of
  // braces.
  MixedProfile<gRational> zero(full);
  for (int pl = 1; pl <= 2; ++pl)
    for (int s = 1; s <= 2; ++s) zero(pl, s) = gRational(0);
  Portion::SetWriteSolutionNames(true);
  EXPECT_EQ(Printed(MixedPortion(new MixedSolution(zero))), "(Mixed) { }{ }");

  // Equality of solutions and of values of one game.
  MixedPortion same(new MixedSolution(p));
  bool found = false;
  EXPECT_TRUE(PortionEqual(&m, &same, found));
  EXPECT_TRUE(found);
  // Two game values compare unequal even though both hold the same game.
  NfgPortion other(n);
  EXPECT_FALSE(PortionEqual(&keep, &other, found));
}

// The new solution q reaches m through ref, while the value copy keeps p. Value copies share a
// solution only until one of them is assigned another.
TEST_F(GameValueTest, MixedSetValueThroughAReference) {
  Nfg *n = TwoByTwo();
  NfgPortion keep(n);
  NFSupport full(*n);
  MixedProfile<gRational> p(full);
  MixedProfile<gRational> q(full);
  q(1, 1) = gRational(1);
  q(1, 2) = gRational(0);
  auto *m = new MixedPortion(new MixedSolution(p));
  std::unique_ptr<MixedPortion> ref(static_cast<MixedPortion *>(m->RefCopy()));
  std::unique_ptr<MixedPortion> copy(static_cast<MixedPortion *>(m->ValCopy()));
  // The value takes over the solution allocated here; the test does not delete it.
  ref->SetValue(new MixedSolution(q));
  EXPECT_EQ(Printed(*m), "(Mixed) { 1 0 }{ 1/2 1/2 }");
  EXPECT_EQ(Printed(*ref), Printed(*m));
  EXPECT_EQ(&ref->Value(), &m->Value());
  // The value copy still shares the old solution, which goes with it.
  EXPECT_EQ(Printed(*copy), "(Mixed) { 1/2 1/2 }{ 1/2 1/2 }");
  copy.reset();
  delete m;
  // With m deleted, ref can still read the solution last assigned, since it shares the cell that
  // holds it.
  EXPECT_EQ(Printed(*ref), "(Mixed) { 1 0 }{ 1/2 1/2 }");
  ref->SetValue(new MixedSolution(p));  // the value is gone: the copy's own rep
  EXPECT_EQ(Printed(*ref), "(Mixed) { 1/2 1/2 }{ 1/2 1/2 }");
  EXPECT_EQ(ref->Game(), nullptr);
}

// A chance move at the root; Alice moves (L, R) after its first action, Bob
// (l, r) after its second, and Bob again (a, b) after Alice's L. Bob's sets
// are numbered in the order of the tree: (a, b) first.
FullEfg *TwoPlayerTree() {
  auto *e = new FullEfg;
  EFPlayer *alice = e->NewPlayer(), *bob = e->NewPlayer();
  Node *root = e->RootNode();
  // The chance move gets no names and belongs to neither player, so its probabilities do not
  // appear in the printed profiles.
  e->AppendNode(root, e->Chance(), 2);
  Infoset *a1 = e->AppendNode(root->GetChild(1), alice, 2);
  Infoset *b1 = e->AppendNode(root->GetChild(2), bob, 2);
  // This is the node after Alice's L, which comes before b1 in the tree though it is made later.
  // So b2 is Bob's set 1 and b1 his set 2.
  Infoset *b2 = e->AppendNode(root->GetChild(1)->GetChild(1), bob, 2);
  const char *names[] = {"L", "R", "l", "r", "a", "b"};
  int k = 0;
  // Names go out in the order of this list, not by set number: L and R to a1, l and r to b1, a and
  // b to b2.
  for (Infoset *s : {a1, b1, b2})
    for (int a = 1; a <= 2; ++a) s->GetAction(a)->SetName(names[k++]);
  return e;
}

TEST_F(GameValueTest, BehavLayouts) {
  FullEfg *e = TwoPlayerTree();
  EfgPortion keep(e);
  BehavProfile<gRational> p{EFSupport(*e)};
  BehavPortion b(new BehavSolution(p));
  // The outer braces stand for players and the inner ones for information sets: one set for Alice,
  // two for Bob.
  EXPECT_EQ(Printed(b), "(Behav) { { 1/2 1/2 } }{ { 1/2 1/2 }{ 1/2 1/2 } }");
  EXPECT_EQ(Str(b.OutputString()), "(Behav)");
  EXPECT_EQ(b.Spec(), PortionSpec(porBEHAV));
  EXPECT_TRUE(b.GameIsEfg());

  Infoset *alice = e->Players()[1]->GetInfoset(1);
  // Changes the record inside b in place. Alice now plays L for certain, so the named layout drops
  // R, and Bob's (a, b) set prints before (l, r).
  b.Value().SetActionProb(alice->GetAction(1), gNumber(1));
  b.Value().SetActionProb(alice->GetAction(2), gNumber(0));
  Portion::SetWriteSolutionNames(true);
  EXPECT_EQ(Printed(b), "(Behav) { { L=1 } }{ { a=1/2 b=1/2 }{ l=1/2 r=1/2 } }");

  // Sets each action of both players to zero, to show that an empty set still prints its braces.
  BehavSolution zero(p);
  for (int pl = 1; pl <= e->NumPlayers(); ++pl)
    for (int i = 1; i <= e->Players()[pl]->NumInfosets(); ++i) {
      Infoset *s = e->Players()[pl]->GetInfoset(i);
      for (int a = 1; a <= s->NumActions(); ++a) zero.SetActionProb(s->GetAction(a), gNumber(0));
    }
  EXPECT_EQ(Printed(BehavPortion(new BehavSolution(zero))), "(Behav) { { } }{ { }{ } }");

  Portion::SetWriteSolutionNames(false);
  Portion::SetWriteDecimals(2);
  BehavProfile<double> d{EFSupport(*e)};
  EXPECT_EQ(Printed(BehavPortion(new BehavSolution(d))),
            "(Behav) { { 0.50 0.50 } }{ { 0.50 0.50 }{ 0.50 0.50 } }");

  // Equality of solutions: equal entries, whatever the record.
  BehavPortion same(new BehavSolution(b.Value()));
  BehavPortion other(new BehavSolution(p));
  bool found = false;
  EXPECT_TRUE(PortionEqual(&b, &same, found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(PortionEqual(&b, &other, found));
}

TEST_F(GameValueTest, BehavCopiesShareAndKeepTheGame) {
  FullEfg *e = TwoPlayerTree();
  auto *game = new EfgPortion(e);
  BehavProfile<gRational> p{EFSupport(*e)};
  // The creator given here marks the old record, so that the check on the copy's creator below can
  // tell it from the replacement, which is made without one.
  auto *b = new BehavPortion(new BehavSolution(p, EfgAlg_LcpEfg));
  std::unique_ptr<BehavPortion> copy(static_cast<BehavPortion *>(b->ValCopy()));
  std::unique_ptr<BehavPortion> ref(static_cast<BehavPortion *>(b->RefCopy()));
  EXPECT_EQ(&copy->Value(), &b->Value());  // one record for every value copy
  EXPECT_EQ(ref->Game(), nullptr);
  EXPECT_EQ(ref->Referent(), b);
  // The three holders are game, b and copy; ref is not counted.
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 3);

  // Through the reference copy the referent takes the new record; the old
  // one stays with the value copy alone.
  BehavSolution changed(p);
  // Bob's set 2 is (l, r), so the change shows in the last pair of braces.
  changed.SetActionProb(e->Players()[2]->GetInfoset(2)->GetAction(1), gNumber(1));
  changed.SetActionProb(e->Players()[2]->GetInfoset(2)->GetAction(2), gNumber(0));
  ref->SetValue(new BehavSolution(changed));
  EXPECT_EQ(Printed(*b), "(Behav) { { 1/2 1/2 } }{ { 1/2 1/2 }{ 1 0 } }");
  EXPECT_EQ(&ref->Value(), &b->Value());
  EXPECT_EQ(copy->Value().Creator(), EfgAlg_LcpEfg);

  delete game;
  delete b;
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 1);  // the copy keeps the game
  // b is gone, yet ref still reads the record that was assigned through it.
  EXPECT_EQ(Printed(*ref), "(Behav) { { 1/2 1/2 } }{ { 1/2 1/2 }{ 1 0 } }");
  copy.reset();  // the last value of the game: it goes (the sanitizer checks)
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 0);
}

// Each kind of value is put into a list inside a list, to show that the searches by element and by
// game go down through nesting and compare addresses.
TEST_F(GameValueTest, ListSearchesOverEveryKind) {
  FullEfg *e = Tree();
  Nfg *n = TwoByTwo();
  NfgPortion keepN(n);
  EfgPortion keepE(e);
  NFOutcome *no = n->NewOutcome();
  NFSupport support(*n);
  auto *nfs = new NfSupportPortion(support);
  // A support is matched by the address of the support object the value holds, not by that of the
  // support it was built from, so the address is taken from the value.
  const void *held = &nfs->Value();

  const struct {
    Portion *value;
    const void *element;
  } cases[] = {
      {new EfPlayerPortion(e->GetPlayer(1)), e->GetPlayer(1)},
      {new InfosetPortion(e->GetPlayer(1)->GetInfoset(1)), e->GetPlayer(1)->GetInfoset(1)},
      {new NodePortion(e->RootNode()), e->RootNode()},
      {new ActionPortion(e->GetPlayer(1)->GetInfoset(1)->GetAction(2)),
       e->GetPlayer(1)->GetInfoset(1)->GetAction(2)},
      {new EfOutcomePortion(e->GetOutcomeByIndex(1)), e->GetOutcomeByIndex(1)},
      {new NfOutcomePortion(no), no},
      {new NfPlayerPortion(n->Players()[2]), n->Players()[2]},
      {new StrategyPortion(n->Strategies(2)[1]), n->Strategies(2)[1]},
      {nfs, held},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(Str(c.value->OutputString()));
    ListPortion outer;
    auto *inner = new ListPortion;
    // The inner list holds this very value, not a copy, and the test does not delete it. c.value
    // stays usable until the lists go at the end of the round.
    inner->Append(c.value);
    outer.Append(inner);
    EXPECT_TRUE(outer.MatchGameElement(c.element));
    // The root's first child is the element of no case, so this search has to fail for each kind.
    EXPECT_FALSE(outer.MatchGameElement(e->RootNode()->GetChild(1)));
    EXPECT_TRUE(outer.BelongsToGame(c.value->Game()));
    EXPECT_FALSE(outer.BelongsToGame(c.value->GameIsEfg() ? static_cast<void *>(n)
                                                          : static_cast<void *>(
                                                                static_cast<Efg *>(e))));
    // Equality of element values is identity.
    std::unique_ptr<Portion> copy(c.value->ValCopy());
    bool found = false;
    EXPECT_TRUE(PortionEqual(c.value, copy.get(), found));
  }
  // Two different nodes of one game are unequal; belonging to the same game is not enough.
  NodePortion a(e->RootNode()), b(e->RootNode()->GetChild(1));
  bool found = false;
  EXPECT_FALSE(PortionEqual(&a, &b, found));
}

// Supports and bases copy differently: value copies of a support share one object, while each
// value copy of a basis gets its own. Many of the checks below follow from this.
TEST_F(GameValueTest, ExtensiveSupportsAndBases) {
  FullEfg *e = Tree();
  auto *support = new EfSupportPortion(EFSupport(*e));
  auto *basis = new EfBasisPortion(new EFBasis(*e));
  EfgPortion *game = new EfgPortion(e);
  EXPECT_TRUE(support->GameIsEfg());
  // The holders are support, basis and game, so two remain after the delete that follows.
  EXPECT_EQ(Jorvel::GameRefCount(static_cast<Efg *>(e)), 3);
  delete game;  // the support and the basis keep the game

  // A value copy of a support shares it; of a basis copies it.
  std::unique_ptr<EfSupportPortion> scopy(static_cast<EfSupportPortion *>(support->ValCopy()));
  EXPECT_EQ(&scopy->Value(), &support->Value());
  std::unique_ptr<EfBasisPortion> bcopy(static_cast<EfBasisPortion *>(basis->ValCopy()));
  EXPECT_NE(&bcopy->Value(), &basis->Value());
  bool found = false;
  EXPECT_TRUE(PortionEqual(bcopy.get(), basis, found));
  EXPECT_TRUE(PortionEqual(scopy.get(), support, found));
  // Deleting the copy must leave the source's basis alone. Player 1's only information set has one
  // member, the root, hence the 1 below.
  bcopy.reset();
  EXPECT_EQ(basis->Value().NumNodes(1, 1), 1);  // the source's basis is intact

  // In this regex grammar [^] matches any character, newlines included, so the contents may run
  // over several lines.
  ExpectPrinted(*support, "\\(EfSupport\\) " + addr + " [^]*");
  ExpectPrinted(*basis, "\\(EfBasis\\) " + addr + " [^]*");
  EXPECT_EQ(Str(support->OutputString()), "(EfSupport)");
  EXPECT_EQ(Str(basis->OutputString()), "(EfBasis)");

  for (Portion *v : {static_cast<Portion *>(support), static_cast<Portion *>(basis)}) {
    ListPortion l;
    // The list gets a value copy. A support copy still has the address searched for and a basis
    // copy does not, though both belong to the game.
    l.Append(v->ValCopy());
    const void *held = v == support ? static_cast<const void *>(&support->Value())
                                    : static_cast<const void *>(&basis->Value());
    EXPECT_EQ(l.MatchGameElement(held), v == support);  // a basis copy is another basis
    EXPECT_TRUE(l.BelongsToGame(static_cast<Efg *>(e)));
  }

  // A reference copy of a basis outliving its value: the basis lives on
  // with the cell, and goes with the last holder.
  std::unique_ptr<EfBasisPortion> bref(static_cast<EfBasisPortion *>(basis->RefCopy()));
  EXPECT_TRUE(zemAssignGameValue(*bref, EfBasisPortion(new EFBasis(*e))));
  delete basis;
  EXPECT_EQ(bref->Value().NumNodes(1, 1), 1);
  // Replaces the basis with no value left behind the reference, so only the shared cell changes.
  bref->SetValue(new EFBasis(*e));
  std::unique_ptr<EfSupportPortion> sref(static_cast<EfSupportPortion *>(support->RefCopy()));
  // The support value had shared its object with scopy; assigning through sref gives it a separate
  // one.
  EXPECT_TRUE(zemAssignGameValue(*sref, *scopy));
  EXPECT_NE(&support->Value(), &scopy->Value());
  delete support;
  // Reference copies are not counted, so scopy is the last counted holder of the game here, and
  // sref and bref are released after it.
  scopy.reset();
  sref.reset();
  bref.reset();  // the last values: the game goes (sanitizer build)
}

TEST_F(GameValueTest, AssignmentOfElements) {
  FullEfg *e = Tree();
  EfgPortion keep(e);
  NodePortion target(e->RootNode());
  std::unique_ptr<Portion> ref(target.RefCopy());
  NodePortion source(e->RootNode()->GetChild(2));
  // The assignment goes through the reference copy, so target itself moves from the root to its
  // second child.
  EXPECT_TRUE(zemAssignGameValue(*ref, source));
  EXPECT_EQ(target.Value(), e->RootNode()->GetChild(2));
  BoolPortion t(true), f(false);
  // A result of false tells the caller that the target is no game value and that the assignment
  // has to be handled elsewhere.
  EXPECT_FALSE(zemAssignGameValue(t, f));
}

}  // namespace
