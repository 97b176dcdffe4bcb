// The extensive-form built-ins: creating, loading and saving games, the
// queries on their trees, the edits, supports and bases, subgames, the
// candidate supports of Nash equilibria and action dominance (the
// sequence-form built-ins are in sfgfuncs.cc).
//
// After an edit the machine is told which of its variables went stale, in
// this order within each built-in: refusals first (nothing has changed),
// then the removal of variables holding objects about to be deleted (the
// walks compare and descend into live objects), then the model's edit,
// and the structural cleanup before or after it as each edit needs:
//  - structural cleanup: every support, basis and behaviour profile of the
//    game goes (their shape follows the tree);
//  - payoff refresh: profiles stay, their cached facts go;
//  - element removal: the variables holding a deleted element, or a list
//    holding it, go.
//
// Supports and bases given as arguments are never changed, except for a
// support's name by SetName: every add or remove works on a copy.

#include <memory>

#include "foundation/gmisc.h"
#include "foundation/gwatch.h"
#include "gamefuncs/gamefuncsreg.h"
#include "gamefuncs/gfuncs.h"
#include "gamefuncs/sfgfuncs.h"
#include "games/efbasis.h"
#include "games/efdom.h"
#include "games/efg.h"
#include "games/efgfile.h"
#include "games/efgutil.h"
#include "games/efsupport.h"
#include "games/nashsupport.h"
#include "language/formatvalues.h"
#include "language/portionconv.h"

namespace {

// These accessors unwrap a portion into the object it stands for, and the type in the name must be
// the portion's actual type. A null argument is a portion of another class, so a built-in that
// accepts null has to test IsNullArg, or switch on the type, before it calls one of them. EfgOf,
// SupportOf and BasisOf give references to the held object rather than copies, which is why the
// built-ins that add or remove actions and nodes copy first.
FullEfg &EfgOf(Portion *p) { return *Val<EfgPortion>(p); }
Node *NodeOf(Portion *p) { return Val<NodePortion>(p); }
Infoset *InfosetOf(Portion *p) { return Val<InfosetPortion>(p); }
Action *ActionOf(Portion *p) { return Val<ActionPortion>(p); }
EFPlayer *PlayerOf(Portion *p) { return Val<EfPlayerPortion>(p); }
EFOutcome *OutcomeOf(Portion *p) { return Val<EfOutcomePortion>(p); }
EFSupport &SupportOf(Portion *p) { return Val<EfSupportPortion>(p); }
EFBasis &BasisOf(Portion *p) { return Val<EfBasisPortion>(p); }

// The mask names only supports, bases and behaviour profiles. Variables holding nodes, information
// sets, actions, players or outcomes stay, so an edit that deletes one of those must also call
// RemoveElement or UnAssignEfgSubTree.
void StructuralCleanup(FullEfg &efg) {
  Machine().UnAssignGameType(&efg, true, PortionSpec(porEFSUPPORT | porEFBASIS | porBEHAV));
}
// Meant for edits that alter payoffs, outcomes or chance probabilities but not the tree: a profile
// still has the right dimensions then, and only values computed from the old numbers are wrong.
void PayoffRefresh(FullEfg &efg) { Machine().InvalidateGameProfile(&efg, true); }
// The element travels as an untyped pointer, so the compiler cannot check that kind matches it. An
// Action must come with porACTION, a Node with porNODE, and so on.
void RemoveElement(FullEfg &efg, PortionType kind, void *element) {
  Machine().UnAssignGameElement(&efg, PortionSpec(kind), element);
}

// The null result still carries the type porNODE. The cast on the first branch is needed because
// the two portion classes are different pointer types, and the conditional needs one common type.
Portion *NodeOrNull(Node *n) { return n ? static_cast<Portion *>(new NodePortion(n)) : new NullPortion(porNODE); }

// ---------------------------------------------------------------- creation and files

Portion *NewEfg(Portion **args) {
  // The default for this parameter is an empty list, which passes this test; the loop then runs
  // zero times and the game is made without named players.
  if (!ListArg(args[0])) throw zemRuntimeError("Invalid list of players");
  const ListPortion &names = *ListArg(args[0]);
  // Held by a unique_ptr until the portion takes it, so a throw inside the loop frees the
  // half-built game.
  auto efg = std::make_unique<FullEfg>();
  for (int i = 1; i <= names.Length(); ++i) {
    const Portion *name = names[i];
    // The signature already asks for a list of texts, so an element of another type is an internal
    // error and not a user's mistake. The static_cast below relies on this test.
    if (!name || name->Spec() != PortionSpec(porTEXT)) throw InternalError("NewEfg");
    efg->NewPlayer()->SetName(static_cast<const TextPortion *>(name)->Value());
  }
  return new EfgPortion(efg.release());
}

// The stream goes before the value is made, so the file is closed on
// every path; the reader leaves nothing behind when it refuses.
Portion *LoadEfg(Portion **args) {
  // Kept as a copy because the name is used again in the error text after the read.
  const gText file = Val<TextPortion>(args[0]);
  FullEfg *efg = nullptr;
  {
    const std::unique_ptr<gFileInput> in = OpenGameInput(file);
    efg = ReadEfgFile(*in);
    // The throw leaves the inner scope, so the input is closed here as well. No game exists at
    // this point, so nothing needs freeing.
    if (!efg) throw zemRuntimeError(file + " is not a valid .efg file");
  }
  return new EfgPortion(efg);
}

Portion *SaveEfg(Portion **args) {
  const gText file = Val<TextPortion>(args[1]);
  // The message is built before the open is tried, so it names the file. The output is owned by
  // this function and is closed when it returns or when the writer throws.
  const std::unique_ptr<gFileOutput> out =
      OpenGameOutput(file, "Cannot open file " + file + " for writing");
  // The number of decimals comes from the current format settings, so the same game can give
  // different text after those settings change.
  EfgOf(args[0]).WriteEfgFile(*out, FormatGameDecimals());
  return args[0]->ValCopy();
}

// ---------------------------------------------------------------- queries on a game

Portion *Players(Portion **args) { return TypedList(ArrayToList(EfgOf(args[0]).Players()), porEFPLAYER); }
// The chance player is wrapped like any other player, so it can be passed on to Infosets or Name.
// Its information sets are then told apart with IsChanceInfoset, as ChanceProb and SetChanceProbs
// do.
Portion *Chance(Portion **args) { return new EfPlayerPortion(EfgOf(args[0]).Chance()); }
Portion *RootNode(Portion **args) { return new NodePortion(EfgOf(args[0]).RootNode()); }

// Nodes fills a list given by the caller instead of returning one; Subgames is used in the same
// way in SubgameRoots.
Portion *AllNodes(Portion **args) {
  gList<Node *> list;
  Nodes(EfgOf(args[0]), list);
  return TypedList(ArrayToList(list), porNODE);
}

Portion *Outcomes(Portion **args) {
  return TypedList(ArrayToList(EfgOf(args[0]).Outcomes()), porEFOUTCOME);
}
Portion *Comment(Portion **args) { return new TextPortion(EfgOf(args[0]).Comment()); }
Portion *ConstSum(Portion **args) { return new BoolPortion(EfgOf(args[0]).IsConstSum()); }
Portion *PerfectRecall(Portion **args) { return new BoolPortion(IsPerfectRecall(EfgOf(args[0]))); }

// ---------------------------------------------------------------- queries on nodes

Portion *Children(Portion **args) { return TypedList(ArrayToList(NodeOf(args[0])->Children()), porNODE); }

// Null goes in and null comes out, so a script can climb with repeated Parent calls past the root
// without an error. The root itself gives null through NodeOrNull.
Portion *Parent(Portion **args) {
  if (IsNullArg(args[0])) return new NullPortion(porNODE);
  return NodeOrNull(NodeOf(args[0])->GetParent());
}

// n saturates, so a huge n is beyond the children like any other.
Portion *NthChild(Portion **args) {
  const Node *n = NodeOf(args[0]);
  const int i = IntArg(args[1]);
  // Children are numbered from 1. With three children, n = 3 gives the last one, while n = 0 and n
  // = 4 both give null instead of an error.
  if (i < 1 || i > n->NumChildren()) return new NullPortion(porNODE);
  return new NodePortion(n->GetChild(i));
}

Portion *PriorSibling(Portion **args) { return NodeOrNull(NodeOf(args[0])->PriorSibling()); }
Portion *NextSibling(Portion **args) { return NodeOrNull(NodeOf(args[0])->NextSibling()); }

Portion *PriorActionOf(Portion **args) {
  const Node *n = NodeOf(args[0]);
  // No action leads to the root, so an absent prior action becomes a typed null, not a failure.
  Action *a = PriorAction(*n->GetGame(), n);
  if (!a) return new NullPortion(porACTION);
  return new ActionPortion(a);
}

// The first argument is the candidate ancestor and the second the node below it. IsSuccessor takes
// its arguments in the same order but asks the opposite question, so the two calls must not be
// swapped.
Portion *IsPredecessor(Portion **args) {
  const Node *n = NodeOf(args[0]);
  return new BoolPortion(n->GetGame()->IsPredecessor(n, NodeOf(args[1])));
}

Portion *IsSuccessor(Portion **args) {
  const Node *n = NodeOf(args[0]);
  return new BoolPortion(n->GetGame()->IsSuccessor(n, NodeOf(args[1])));
}

// Two cases give null: a null node, and a node that has no information set because no move was
// made there, such as a terminal node. The null test has to come first, since NodeOf needs a real
// node portion.
Portion *InfosetOfNode(Portion **args) {
  if (IsNullArg(args[0]) || !NodeOf(args[0])->GetInfoset()) return new NullPortion(porINFOSET);
  return new InfosetPortion(NodeOf(args[0])->GetInfoset());
}

// A node need not have an outcome attached, so null is an ordinary answer here. Payoff accepts
// that null, which lets a script nest the two calls for any node.
Portion *OutcomeOfNode(Portion **args) {
  if (IsNullArg(args[0]) || !NodeOf(args[0])->GetOutcome()) return new NullPortion(porEFOUTCOME);
  return new EfOutcomePortion(NodeOf(args[0])->GetOutcome());
}

// ---------------------------------------------------------------- infosets, actions, players, outcomes

Portion *InfosetOfAction(Portion **args) {
  if (IsNullArg(args[0])) return new NullPortion(porINFOSET);
  return new InfosetPortion(ActionOf(args[0])->BelongsTo());
}

Portion *Members(Portion **args) {
  // A null information set gives an empty list. Such a list has no element to show its type, so
  // porNODE is stated explicitly.
  if (IsNullArg(args[0])) return TypedList(new ListPortion, porNODE);
  return TypedList(ArrayToList(InfosetOf(args[0])->Members()), porNODE);
}

Portion *PlayerOfInfoset(Portion **args) {
  if (IsNullArg(args[0])) return new NullPortion(porEFPLAYER);
  return new EfPlayerPortion(InfosetOf(args[0])->GetPlayer());
}

Portion *Infosets(Portion **args) { return TypedList(ArrayToList(PlayerOf(args[0])->Infosets()), porINFOSET); }

Portion *Payoff(Portion **args) {
  // A missing outcome pays zero to everyone, and the player argument is not looked at in this
  // case.
  if (IsNullArg(args[0])) return new NumberPortion(gNumber(0));
  const EFOutcome *o = OutcomeOf(args[0]);
  return new NumberPortion(o->GetGame()->Payoff(o, PlayerOf(args[1])));
}

Portion *ChanceProb(Portion **args) {
  const Action *a = ActionOf(args[0]);
  // The probability is stored with the chance player's information sets, so a personal player's
  // action has none to return and is refused before the game is asked.
  if (!a->BelongsTo()->IsChanceInfoset()) throw zemRuntimeError("Action must belong to the chance player");
  return new NumberPortion(a->BelongsTo()->GetGame()->ChanceProb(a));
}

Portion *GameOfElement(Portion **args) {
  // One function serves the four Game signatures in the table. A new row for another type needs a
  // case here too, or its calls end in the internal error.
  switch (args[0]->Spec().Type) {
    case porEFPLAYER:
      return new EfgPortion(PlayerOf(args[0])->GetGame());
    case porNODE:
      return new EfgPortion(NodeOf(args[0])->GetGame());
    case porEFOUTCOME:
      return new EfgPortion(OutcomeOf(args[0])->GetGame());
    case porINFOSET:
      return new EfgPortion(InfosetOf(args[0])->GetGame());
    default:
      throw InternalError("Game");
  }
}

Portion *Name(Portion **args) {
  Portion *x = args[0];
  // The starred rows for Name let null through whatever type was declared, so porNULL is a case of
  // its own and gives an empty text. Supports and games are handled here too, although they are
  // not elements of the tree.
  switch (x->Spec().Type) {
    case porNULL:
      return new TextPortion("");
    case porACTION:
      return new TextPortion(ActionOf(x)->GetName());
    case porINFOSET:
      return new TextPortion(InfosetOf(x)->GetName());
    case porNODE:
      return new TextPortion(NodeOf(x)->GetName());
    case porEFOUTCOME:
      return new TextPortion(OutcomeOf(x)->GetName());
    case porEFPLAYER:
      return new TextPortion(PlayerOf(x)->GetName());
    case porEFSUPPORT:
      return new TextPortion(SupportOf(x).GetName());
    case porEFG:
      return new TextPortion(EfgOf(x).GetTitle());
    default:
      throw zemRuntimeError("Unknown type passed to Name[]");
  }
}

// ---------------------------------------------------------------- tree edits

// A node that has children keeps them and gives its first child; a move
// is added only to a terminal node, and only then do the supports, bases
// and profiles of the game go.
Portion *AddMove(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  Node *n = NodeOf(args[1]);
  // A repeated call is therefore harmless: the second one finds the children of the first and
  // returns the same first child, without looking at the information set and without clearing any
  // variables.
  if (n->NumChildren() > 0) return new NodePortion(n->GetChild(1));
  FullEfg &efg = *n->GetGame();
  // Both the result of the edit and the presence of children are tested, because the last line
  // takes child 1 and needs it to exist. The cleanup comes after this test so that a refusal
  // leaves the user's supports and profiles alone.
  if (!efg.AddMove(s, n) || n->NumChildren() == 0)
    throw zemRuntimeError("Cannot add the move: the information set lies in another subgame");
  StructuralCleanup(efg);
  return new NodePortion(n->GetChild(1));
}

// A refusal at the root, which has no parent to give back, is an error
// before anything changes.
Portion *InsertMove(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  Node *n = NodeOf(args[1]);
  FullEfg &efg = *n->GetGame();
  // Read before the edit, because a successful insertion puts the new node between n and this
  // parent. Afterwards n->GetParent() is the inserted node, which is what the function returns;
  // for a refusal below the root it is still the old parent.
  Node *parent = n->GetParent();
  const bool inserted = efg.InsertMove(s, n) != nullptr;
  if (!inserted && !parent)
    throw zemRuntimeError("Cannot insert the move: the information set lies in another subgame");
  StructuralCleanup(efg);
  return new NodePortion(n->GetParent());
}

Portion *DeleteMove(Portion **args) {
  Node *n = NodeOf(args[0]);
  Node *keep = NodeOf(args[1]);
  // The kept child takes the place of n, so it must be a direct child; a deeper descendant is
  // refused before any variable is touched.
  if (keep->GetParent() != n) throw zemRuntimeError("keep is not a child of node");
  FullEfg &efg = *n->GetGame();
  StructuralCleanup(efg);
  // Only the branches that will be deleted lose their variables. With three children and keep as
  // the second, the subtrees under children 1 and 3 are walked and the one under child 2 is left.
  // The walk descends through live nodes, so it has to finish before the model deletes them.
  for (int i = 1; i <= n->NumChildren(); ++i)
    if (n->GetChild(i) != keep) Machine().UnAssignEfgSubTree(&efg, n->GetChild(i));
  // The node itself goes as well but its kept branch does not, so it is removed as a single
  // element and not as a subtree.
  RemoveElement(efg, porNODE, n);
  efg.DeleteMove(n, keep);
  return new NodePortion(keep);
}

Portion *CopyTree(Portion **args) {
  Node *from = NodeOf(args[0]);
  FullEfg &efg = *from->GetGame();
  // Copying adds nodes and deletes none, so clearing the variables whose shape follows the tree is
  // enough and no element has to be removed.
  StructuralCleanup(efg);
  return new NodePortion(efg.CopyTree(from, NodeOf(args[1])));
}

Portion *MoveTree(Portion **args) {
  Node *from = NodeOf(args[0]);
  FullEfg &efg = *from->GetGame();
  // Moved nodes stay alive, so variables that refer to them remain usable and only supports, bases
  // and profiles are cleared.
  StructuralCleanup(efg);
  return new NodePortion(efg.MoveTree(from, NodeOf(args[1])));
}

Portion *DeleteTree(Portion **args) {
  Node *n = NodeOf(args[0]);
  FullEfg &efg = *n->GetGame();
  StructuralCleanup(efg);
  // Must run while the subtree still exists, because it walks down from n to find the variables to
  // remove. The node n outlives the deletion, which is why it can be wrapped again as the result.
  Machine().UnAssignEfgSubTree(&efg, n);
  efg.DeleteTree(n);
  return new NodePortion(n);
}

// ---------------------------------------------------------------- infosets and actions

Portion *NewInfoset(Portion **args) {
  EFPlayer *p = PlayerOf(args[0]);
  const double x = Val<NumberPortion>(args[1]).ToDouble();
  // Written as a negation so that a NaN, for which every ordered comparison is false, is refused
  // too. The parameter is declared NUMBER and not INTEGER, so a value such as 0.5 can arrive and
  // is also stopped here.
  if (!(x >= 1)) throw zemRuntimeError("Information sets must have at least one action");
  int k;
  // Converting a double outside the range of int is undefined in C++, so the checked conversion
  // rejects a huge count before the game is asked to create anything.
  if (!gToIntChecked(x, k)) throw zemRuntimeError("Too many actions for an information set");
  FullEfg &efg = *p->GetGame();
  Infoset *s = efg.NewInfoset(p, k);
  StructuralCleanup(efg);
  return new InfosetPortion(s);
}

Portion *MoveToInfoset(Portion **args) {
  Node *n = NodeOf(args[0]);
  FullEfg &efg = *n->GetGame();
  // The node changes its information set but is not deleted, so variables holding it stay.
  // Supports and bases list actions and nodes by information set, so they are cleared after the
  // edit.
  efg.MoveToInfoset(n, InfosetOf(args[1]));
  StructuralCleanup(efg);
  return args[0]->ValCopy();
}

// A set without members has nothing to merge: nothing changes.
Portion *MergeInfosets(Portion **args) {
  Infoset *to = InfosetOf(args[0]);
  Infoset *from = InfosetOf(args[1]);
  // The test covers both sides, and it returns before the edit so that a merge with nothing to do
  // does not cost the user any supports or profiles.
  if (to->NumMembers() == 0 || from->NumMembers() == 0) return args[0]->ValCopy();
  FullEfg &efg = *to->GetGame();
  efg.MergeInfosets(to, from);
  StructuralCleanup(efg);
  return args[0]->ValCopy();
}

// The machine's same-game check does not look into lists: the players are
// held to the information set's game here.
Portion *Reveal(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  FullEfg &efg = *s->GetGame();
  if (!ListArg(args[1])) throw zemRuntimeError("Invalid list of players");
  const ListPortion &who = *ListArg(args[1]);
  // Filled completely before the edit: one bad player anywhere in the list stops the call while
  // the game is still unchanged.
  gArray<EFPlayer *> players(who.Length());
  for (int i = 1; i <= who.Length(); ++i) {
    const Portion *e = who[i];
    if (!e || e->Spec() != PortionSpec(porEFPLAYER)) throw InternalError("Reveal");
    players[i] = static_cast<const EfPlayerPortion *>(e)->Value();
    // Compares the addresses of the games, so a player with the same name or number in another
    // game is refused.
    if (players[i]->GetGame() != &efg) throw SameGameError("Reveal", 2);
  }
  efg.Reveal(s, players);
  StructuralCleanup(efg);
  return args[0]->ValCopy();
}

Portion *InsertAction(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  FullEfg &efg = *s->GetGame();
  // The new action changes how many actions the set has, and supports, bases and profiles are
  // sized by that number. They go before the edit, while they still agree with the game.
  StructuralCleanup(efg);
  return new ActionPortion(efg.InsertAction(s));
}

Portion *InsertActionAt(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  Action *at = ActionOf(args[1]);
  // Being in the same game is not enough: the place for the new action is given relative to an
  // action of this very set.
  if (at->BelongsTo() != s)
    throw zemRuntimeError("The action is not an action of the information set");
  FullEfg &efg = *s->GetGame();
  StructuralCleanup(efg);
  return new ActionPortion(efg.InsertAction(s, at));
}

Portion *DeleteAction(Portion **args) {
  Action *a = ActionOf(args[0]);
  Infoset *s = a->BelongsTo();
  // Keeps the rule that NewInfoset also enforces, that an information set has at least one action.
  if (s->NumActions() == 1) throw zemRuntimeError("Cannot delete the only action at an infoset.");
  FullEfg &efg = *s->GetGame();
  // Each member has one child per action, in the order of the actions. Deleting action 2 of a set
  // with three members therefore removes the second child of each, and three subtrees are walked.
  // This must come before the edit, which deletes those subtrees and renumbers the actions that
  // follow.
  for (int i = 1; i <= s->NumMembers(); ++i)
    Machine().UnAssignEfgSubTree(&efg, s->GetMember(i)->GetChild(a->GetNumber()));
  efg.DeleteAction(s, a);
  StructuralCleanup(efg);
  RemoveElement(efg, porACTION, a);
  return new InfosetPortion(s);
}

// Only a set without members is deleted; one that stays keeps its
// variables.
Portion *DeleteEmptyInfoset(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  if (s->NumMembers() > 0) return new BoolPortion(false);
  FullEfg &efg = *s->GetGame();
  StructuralCleanup(efg);
  // Deleting the set deletes its actions with it, so variables holding any of them go first, while
  // GetAction can still list them; the set itself follows.
  for (int i = 1; i <= s->NumActions(); ++i) RemoveElement(efg, porACTION, s->GetAction(i));
  RemoveElement(efg, porINFOSET, s);
  return new BoolPortion(efg.DeleteEmptyInfoset(s));
}

// ---------------------------------------------------------------- players, outcomes, payoffs, chance

Portion *NewPlayer(Portion **args) {
  FullEfg &efg = EfgOf(args[0]);
  EFPlayer *p = efg.NewPlayer();
  // Supports, bases and profiles are laid out per player, so even a player without information
  // sets makes the old ones the wrong shape.
  StructuralCleanup(efg);
  return new EfPlayerPortion(p);
}

// A new outcome is attached to no node yet, so no profile's values depend on it and no variables
// are cleared.
Portion *NewOutcome(Portion **args) { return new EfOutcomePortion(EfgOf(args[0]).NewOutcome()); }

Portion *DeleteOutcome(Portion **args) {
  EFOutcome *o = OutcomeOf(args[0]);
  FullEfg &efg = *o->GetGame();
  gList<Node *> all, used;
  // The nodes that use the outcome are collected before the deletion, because afterwards nothing
  // would show which ones they were. If two of five nodes hold it, the result lists those two; if
  // none does, the result is an empty list of nodes.
  Nodes(efg, all);
  for (int i = 1; i <= all.Length(); ++i)
    if (all[i]->GetOutcome() == o) used.Append(all[i]);
  PayoffRefresh(efg);
  RemoveElement(efg, porEFOUTCOME, o);
  efg.DeleteOutcome(o);
  return TypedList(ArrayToList(used), porNODE);
}

// Attaching an outcome is no edit of the model; the comment is set to
// itself so that the game's revision moves and every solution of the game,
// in lists too, finds its facts stale.
Portion *SetOutcome(Portion **args) {
  Node *n = NodeOf(args[0]);
  FullEfg &efg = *n->GetGame();
  // A null argument detaches the outcome from the node instead of being an error, and the result
  // is then a null of the outcome type.
  EFOutcome *o = IsNullArg(args[1]) ? nullptr : OutcomeOf(args[1]);
  n->SetOutcome(o);
  // A temporary copy is passed so that the game does not assign its comment from its own storage.
  efg.SetComment(gText(efg.Comment()));
  PayoffRefresh(efg);
  if (!o) return new NullPortion(porEFOUTCOME);
  return args[1]->ValCopy();
}

Portion *SetPayoff(Portion **args) {
  EFOutcome *o = OutcomeOf(args[0]);
  FullEfg &efg = *o->GetGame();
  // The game takes the player's number here, not the player, so the player must belong to the same
  // game as the outcome for the number to mean the right one.
  efg.SetPayoff(o, PlayerOf(args[1])->GetNumber(), Val<NumberPortion>(args[2]));
  PayoffRefresh(efg);
  return args[0]->ValCopy();
}

// Every check comes before the first probability is set.
Portion *SetChanceProbs(Portion **args) {
  Infoset *s = InfosetOf(args[0]);
  if (!s->IsChanceInfoset()) throw zemRuntimeError("Information set does not belong to chance player");
  if (!ListArg(args[1])) throw zemRuntimeError("Mismatching dimensionality");
  const ListPortion &probs = *ListArg(args[1]);
  // A shorter list is accepted and sets only the leading actions: two values at a set with three
  // actions set actions 1 and 2, and the third is not touched by the loop.
  if (probs.Length() > s->NumActions()) throw zemRuntimeError("Mismatching number of actions");
  for (int i = 1; i <= probs.Length(); ++i)
    if (!probs[i] || probs[i]->Spec() != PortionSpec(porNUMBER)) throw zemRuntimeError("Mismatching dimensionality");
  FullEfg &efg = *s->GetGame();
  for (int i = 1; i <= probs.Length(); ++i)
    efg.SetChanceProb(s, i, static_cast<const NumberPortion *>(probs[i])->Value());
  PayoffRefresh(efg);
  return args[0]->ValCopy();
}

// ---------------------------------------------------------------- names, comment, compression

Portion *SetName(Portion **args) {
  Portion *x = args[0];
  const gText &name = Val<TextPortion>(args[1]);
  // Names do not affect the shape of the tree or its payoffs, so no variables are cleared in any
  // case. The reference to the new name stays valid throughout, since it belongs to the second
  // argument.
  switch (x->Spec().Type) {
    case porACTION:
      ActionOf(x)->SetName(name);
      break;
    case porINFOSET:
      InfosetOf(x)->SetName(name);
      break;
    case porNODE:
      NodeOf(x)->SetName(name);
      break;
    case porEFOUTCOME:
      OutcomeOf(x)->SetName(name);
      break;
    case porEFPLAYER:
      PlayerOf(x)->SetName(name);
      break;
    case porEFSUPPORT:
      SupportOf(x).SetName(name);
      break;
    case porEFG:
      EfgOf(x).SetTitle(name);
      break;
    default:
      throw zemRuntimeError("Bad type passed to SetName[]");
  }
  return x->ValCopy();
}

Portion *SetComment(Portion **args) {
  EfgOf(args[0]).SetComment(Val<TextPortion>(args[1]));
  return args[0]->ValCopy();
}

Portion *Compress(Portion **args) {
  const EFSupport &s = SupportOf(args[0]);
  // The game is taken from the support itself, so the two always match and the script passes only
  // one argument.
  return new EfgPortion(CompressEfg(s.Game(), s));
}

// ---------------------------------------------------------------- supports and bases

Portion *FullSupport(Portion **args) { return new EfSupportPortion(new EFSupport(EfgOf(args[0]))); }
Portion *FullBasis(Portion **args) { return new EfBasisPortion(new EFBasis(EfgOf(args[0]))); }

Portion *AddActionSupport(Portion **args) {
  // The copy is owned here until the edit has succeeded, so it is freed if AddAction throws. The
  // script receives a new support and the variable it passed in keeps its old content.
  auto copy = std::make_unique<EFSupport>(SupportOf(args[0]));
  copy->AddAction(ActionOf(args[1]));
  return new EfSupportPortion(copy.release());
}

Portion *AddActionBasis(Portion **args) {
  auto copy = std::make_unique<EFBasis>(BasisOf(args[0]));
  copy->AddAction(ActionOf(args[1]));
  return new EfBasisPortion(copy.release());
}

Portion *RemoveActionSupport(Portion **args) {
  auto copy = std::make_unique<EFSupport>(SupportOf(args[0]));
  copy->RemoveAction(ActionOf(args[1]));
  return new EfSupportPortion(copy.release());
}

Portion *RemoveActionBasis(Portion **args) {
  auto copy = std::make_unique<EFBasis>(BasisOf(args[0]));
  copy->RemoveAction(ActionOf(args[1]));
  return new EfBasisPortion(copy.release());
}

// A chance node is never a basis node: it is refused here, before the
// basis's own check, with a clear text.
Portion *AddNode(Portion **args) {
  const Node *n = NodeOf(args[1]);
  // A terminal node has no information set, so that is tested before asking whether the set is
  // chance's. Refusing first also avoids making a copy that would only be thrown away.
  if (n->GetInfoset() && n->GetInfoset()->IsChanceInfoset())
    throw zemRuntimeError("Chance nodes cannot be basis nodes");
  auto copy = std::make_unique<EFBasis>(BasisOf(args[0]));
  copy->AddNode(n);
  return new EfBasisPortion(copy.release());
}

Portion *RemoveNode(Portion **args) {
  auto copy = std::make_unique<EFBasis>(BasisOf(args[0]));
  copy->RemoveNode(NodeOf(args[1]));
  return new EfBasisPortion(copy.release());
}

// The actions of s in the support (all of them at a chance set).
Portion *ActionsIn(Portion *infoset, const EFSupport &support) {
  if (IsNullArg(infoset)) return TypedList(new ListPortion, porACTION);
  const Infoset *s = InfosetOf(infoset);
  if (s->IsChanceInfoset()) return TypedList(ArrayToList(s->Actions()), porACTION);
  return TypedList(ArrayToList(support.Actions(s->GetPlayer()->GetNumber(), s->GetNumber())),
                   porACTION);
}

Portion *ActionsSupport(Portion **args) { return ActionsIn(args[0], SupportOf(args[1])); }
Portion *ActionsBasis(Portion **args) { return ActionsIn(args[0], BasisOf(args[1])); }

// A chance action is always in the support, at its own position.
int ActionNumberIn(const Action *a, const EFSupport &support) {
  if (a->BelongsTo()->IsChanceInfoset()) return a->GetNumber();
  return support.ActionNumber(a);
}

Portion *ActionNumberSupport(Portion **args) {
  return new NumberPortion(gNumber(ActionNumberIn(ActionOf(args[0]), SupportOf(args[1]))));
}
Portion *ActionNumberBasis(Portion **args) {
  return new NumberPortion(gNumber(ActionNumberIn(ActionOf(args[0]), BasisOf(args[1]))));
}

Portion *NodesOfBasis(Portion **args) {
  if (IsNullArg(args[0])) return TypedList(new ListPortion, porNODE);
  const Infoset *s = InfosetOf(args[0]);
  // At a chance set all members are listed, taken from the game and not from the basis.
  // NodeNumber, in contrast, gives 0 for each of those nodes.
  if (s->IsChanceInfoset()) return TypedList(ArrayToList(s->Members()), porNODE);
  return TypedList(ArrayToList(BasisOf(args[1]).Nodes(s->GetPlayer()->GetNumber(), s->GetNumber())),
                   porNODE);
}

// A chance node is never a basis node.
Portion *NodeNumber(Portion **args) {
  const Node *n = NodeOf(args[0]);
  if (n->GetInfoset() && n->GetInfoset()->IsChanceInfoset()) return new NumberPortion(gNumber(0));
  return new NumberPortion(gNumber(BasisOf(args[1]).NodeNumber(n)));
}

Portion *IsConsistent(Portion **args) { return new BoolPortion(BasisOf(args[0]).IsConsistent()); }

// ---------------------------------------------------------------- subgames

Portion *SubgameRoots(Portion **args) {
  gList<Node *> list;
  Subgames(EfgOf(args[0]), list);
  return TypedList(ArrayToList(list), porNODE);
}

Portion *MarkSubgame(Portion **args) {
  Node *n = NodeOf(args[0]);
  // The answer comes from the model, so a node that cannot start a subgame gives false to the
  // script instead of raising an error.
  return new BoolPortion(n->GetGame()->MarkSubgame(n));
}

Portion *UnMarkSubgame(Portion **args) {
  Node *n = NodeOf(args[0]);
  n->GetGame()->UnMarkSubgame(n);
  return args[0]->ValCopy();
}

Portion *MarkedSubgame(Portion **args) {
  const Node *n = NodeOf(args[0]);
  // A node is marked when it is the root of the subgame it lies in. For any other node
  // GetSubgameRoot gives a node further up, so the comparison fails.
  return new BoolPortion(n->GetSubgameRoot() == n);
}

// ---------------------------------------------------------------- candidates and dominance

Portion *PossibleNashSupportsEfg(Portion **args) {
  // The search starts from the support that holds every action of the game and reports its
  // progress through gstatus.
  const gList<const EFSupport> found = PossibleNashSupports(EFSupport(EfgOf(args[0])), gstatus);
  auto result = std::make_unique<ListPortion>();
  for (int i = 1; i <= found.Length(); ++i) result->Append(new EfSupportPortion(found[i]));
  return TypedList(result.release(), porEFSUPPORT);
}

// UnDominated[support, strong, conditional, time, traceFile, traceLevel]
// =: EFSUPPORT. The elimination writes nothing to traceFile.
Portion *UnDominatedEfg(Portion **args) {
  gWatch watch;
  const EFSupport &support = SupportOf(args[0]);
  // The elimination takes the players to consider as a list of numbers. Here it is simply
  // everyone: for three players the array holds 1, 2, 3.
  gArray<int> players(support.Game().NumPlayers());
  for (int pl = 1; pl <= players.Length(); ++pl) players[pl] = pl;
  EFSupport *result = UnDominated(support, BoolArg(args[1]), BoolArg(args[2]), players,
                                  Val<OutputPortion>(args[4]), gstatus);
  // A null result means there was nothing to eliminate, and a copy of the argument is returned so
  // the script always gets a support of its own. It is owned before the time is stored, so a throw
  // there does not leak it.
  std::unique_ptr<EFSupport> owned(result ? result : new EFSupport(support));
  // The elapsed time goes back to the script through the argument's own portion, which is why
  // SetDominancePars registers that parameter with the extra flag.
  static_cast<NumberPortion *>(args[3])->SetValue(gNumber(watch.Elapsed()));
  return new EfSupportPortion(owned.release());
}

// IsDominated[action, support, strong, conditional, time, traceFile,
// traceLevel] =: BOOLEAN. Registered without the same-game flag, so the
// games are compared here. A chance action is chosen by no player, so no
// action dominates it.
Portion *IsDominatedAction(Portion **args) {
  gWatch watch;
  const Action *a = ActionOf(args[0]);
  const EFSupport &support = SupportOf(args[1]);
  if (a->BelongsTo()->GetGame() != &support.Game()) throw SameGameError("IsDominated", 2);
  // The chance test stands first so that the dominance check is not run at all for a chance
  // action; the answer is then false and the time is still recorded.
  const bool answer = !a->BelongsTo()->IsChanceInfoset() &&
                      IsDominated(support, a, BoolArg(args[2]), BoolArg(args[3]));
  static_cast<NumberPortion *>(args[4])->SetValue(gNumber(watch.Elapsed()));
  return new BoolPortion(answer);
}

// The options shared by the dominance signatures, from parameter `first`
// on: strong, conditional, time, traceFile, traceLevel.
void SetDominancePars(zemFunction *f, int first) {
  int j = first;
  SetPar(f, 0, j++, "strong", PortionSpec(porBOOLEAN), new BoolPortion(false));
  SetPar(f, 0, j++, "conditional", PortionSpec(porBOOLEAN), new BoolPortion(false));
  SetPar(f, 0, j++, "time", PortionSpec(porNUMBER), new NumberPortion(gNumber(0.0)), true);
  SetPar(f, 0, j++, "traceFile", PortionSpec(porOUTPUT), new OutputPortion(&gNullOut), true);
  SetPar(f, 0, j++, "traceLevel", PortionSpec(porNUMBER), new NumberPortion(gNumber(0)));
}

// Several rows may carry one name, and the argument types then choose the function, as for the two
// forms of Infoset. A star after a type lets null through, so the function in that row must handle
// it before unwrapping the argument; adding a star without such a test breaks the call. The row of
// null pointers marks the end and must stay last.
const gfTableRow kEfgTable[] = {
    {"LoadEfg[file->TEXT] =: EFG", LoadEfg},
    {"SaveEfg[efg->EFG, file->TEXT] =: EFG", SaveEfg},
    {"Players[efg->EFG] =: LIST(EFPLAYER)", Players},
    {"Chance[efg->EFG] =: EFPLAYER", Chance},
    {"RootNode[efg->EFG] =: NODE", RootNode},
    {"Nodes[efg->EFG] =: LIST(NODE)", AllNodes},
    {"Outcomes[efg->EFG] =: LIST(EFOUTCOME)", Outcomes},
    {"Comment[efg->EFG] =: TEXT", Comment},
    {"IsConstSum[efg->EFG] =: BOOLEAN", ConstSum},
    {"IsPerfectRecall[efg->EFG] =: BOOLEAN", PerfectRecall},
    {"Children[node->NODE] =: LIST(NODE)", Children},
    {"Parent[node->NODE*] =: NODE", Parent},
    {"NthChild[node->NODE, n->INTEGER] =: NODE", NthChild},
    {"PriorSibling[node->NODE] =: NODE", PriorSibling},
    {"NextSibling[node->NODE] =: NODE", NextSibling},
    {"PriorAction[node->NODE] =: ACTION", PriorActionOf},
    {"IsPredecessor[node->NODE, of->NODE] =: BOOLEAN", IsPredecessor},
    {"IsSuccessor[node->NODE, from->NODE] =: BOOLEAN", IsSuccessor},
    {"Infoset[node->NODE*] =: INFOSET", InfosetOfNode},
    {"Outcome[node->NODE*] =: EFOUTCOME", OutcomeOfNode},
    {"Infoset[action->ACTION*] =: INFOSET", InfosetOfAction},
    {"Members[infoset->INFOSET*] =: LIST(NODE)", Members},
    {"Player[infoset->INFOSET*] =: EFPLAYER", PlayerOfInfoset},
    {"Infosets[player->EFPLAYER] =: LIST(INFOSET)", Infosets},
    {"Payoff[outcome->EFOUTCOME*, player->EFPLAYER] =: NUMBER", Payoff},
    {"ChanceProb[action->ACTION] =: NUMBER", ChanceProb},
    {"Game[player->EFPLAYER] =: EFG", GameOfElement},
    {"Game[node->NODE] =: EFG", GameOfElement},
    {"Game[outcome->EFOUTCOME] =: EFG", GameOfElement},
    {"Game[infoset->INFOSET] =: EFG", GameOfElement},
    {"Name[x->ACTION*] =: TEXT", Name},
    {"Name[x->INFOSET*] =: TEXT", Name},
    {"Name[x->NODE*] =: TEXT", Name},
    {"Name[x->EFOUTCOME*] =: TEXT", Name},
    {"Name[x->EFPLAYER*] =: TEXT", Name},
    {"Name[x->EFSUPPORT*] =: TEXT", Name},
    {"Name[x->EFG*] =: TEXT", Name},
    {"AddMove[infoset->INFOSET, node->NODE] =: NODE", AddMove},
    {"InsertMove[infoset->INFOSET, node->NODE] =: NODE", InsertMove},
    {"DeleteMove[node->NODE, keep->NODE] =: NODE", DeleteMove},
    {"CopyTree[from->NODE, to->NODE] =: NODE", CopyTree},
    {"MoveTree[from->NODE, to->NODE] =: NODE", MoveTree},
    {"DeleteTree[node->NODE] =: NODE", DeleteTree},
    {"NewInfoset[player->EFPLAYER, actions->NUMBER] =: INFOSET", NewInfoset},
    {"MoveToInfoset[node->NODE, infoset->INFOSET] =: NODE", MoveToInfoset},
    {"MergeInfosets[to->INFOSET, from->INFOSET] =: INFOSET", MergeInfosets},
    {"Reveal[infoset->INFOSET, who->LIST(EFPLAYER)] =: INFOSET", Reveal},
    {"InsertAction[infoset->INFOSET] =: ACTION", InsertAction},
    {"InsertAction[infoset->INFOSET, at->ACTION] =: ACTION", InsertActionAt},
    {"DeleteAction[action->ACTION] =: INFOSET", DeleteAction},
    {"DeleteEmptyInfoset[infoset->INFOSET] =: BOOLEAN", DeleteEmptyInfoset},
    {"NewPlayer[efg->EFG] =: EFPLAYER", NewPlayer},
    {"NewOutcome[efg->EFG] =: EFOUTCOME", NewOutcome},
    {"DeleteOutcome[outcome->EFOUTCOME] =: LIST(NODE)", DeleteOutcome},
    {"SetOutcome[node->NODE, outcome->EFOUTCOME*] =: EFOUTCOME", SetOutcome},
    {"SetPayoff[outcome->EFOUTCOME, player->EFPLAYER, payoff->NUMBER] =: EFOUTCOME", SetPayoff},
    {"SetChanceProbs[infoset->INFOSET, probs->LIST(NUMBER)] =: INFOSET", SetChanceProbs},
    {"SetName[x->ACTION, name->TEXT] =: ACTION", SetName},
    {"SetName[x->INFOSET, name->TEXT] =: INFOSET", SetName},
    {"SetName[x->NODE, name->TEXT] =: NODE", SetName},
    {"SetName[x->EFOUTCOME, name->TEXT] =: EFOUTCOME", SetName},
    {"SetName[x->EFPLAYER, name->TEXT] =: EFPLAYER", SetName},
    {"SetName[x->EFSUPPORT, name->TEXT] =: EFSUPPORT", SetName},
    {"SetName[x->EFG, name->TEXT] =: EFG", SetName},
    {"SetComment[efg->EFG, comment->TEXT] =: EFG", SetComment},
    {"CompressEfg[support->EFSUPPORT] =: EFG", Compress},
    {"Support[efg->EFG] =: EFSUPPORT", FullSupport},
    {"Basis[efg->EFG] =: EFBASIS", FullBasis},
    {"AddAction[support->EFSUPPORT, action->ACTION] =: EFSUPPORT", AddActionSupport},
    {"AddAction[basis->EFBASIS, action->ACTION] =: EFBASIS", AddActionBasis},
    {"RemoveAction[support->EFSUPPORT, action->ACTION] =: EFSUPPORT", RemoveActionSupport},
    {"RemoveAction[support->EFBASIS, action->ACTION] =: EFBASIS", RemoveActionBasis},
    {"AddNode[basis->EFBASIS, node->NODE] =: EFBASIS", AddNode},
    {"RemoveNode[support->EFBASIS, node->NODE] =: EFBASIS", RemoveNode},
    {"Actions[infoset->INFOSET*, support->EFSUPPORT] =: LIST(ACTION)", ActionsSupport},
    {"Actions[infoset->INFOSET*, basis->EFBASIS] =: LIST(ACTION)", ActionsBasis},
    {"ActionNumber[action->ACTION, sup->EFSUPPORT] =: INTEGER", ActionNumberSupport},
    {"ActionNumber[action->ACTION, basis->EFBASIS] =: INTEGER", ActionNumberBasis},
    {"Nodes[infoset->INFOSET*, basis->EFBASIS] =: LIST(NODE)", NodesOfBasis},
    {"NodeNumber[node->NODE, basis->EFBASIS] =: INTEGER", NodeNumber},
    {"IsConsistent[basis->EFBASIS] =: BOOLEAN", IsConsistent},
    {"Subgames[efg->EFG] =: LIST(NODE)", SubgameRoots},
    {"MarkSubgame[node->NODE] =: BOOLEAN", MarkSubgame},
    {"UnMarkSubgame[node->NODE] =: NODE", UnMarkSubgame},
    {"MarkedSubgame[node->NODE] =: BOOLEAN", MarkedSubgame},
    {"PossibleNashSupports[efg->EFG] =: LIST(EFSUPPORT)", PossibleNashSupportsEfg},
    {nullptr, nullptr}};

}  // namespace

// Signatures that can be written as plain text come from the table. The three built by hand need
// default values, which a table row has no place for.
void InitEfgFunctions(Jorvel *machine) {
  RegisterTable(machine, kEfgTable);

  zemFunction *f = new zemFunction("UnDominated", 1);
  // The count must equal the parameters set afterwards: one support plus five shared options make
  // 6. IsDominated has two of its own before the same five and so states 7.
  SetSig(f, 0, UnDominatedEfg, PortionSpec(porEFSUPPORT), 6, sigLISTABLE);
  SetPar(f, 0, 0, "support", PortionSpec(porEFSUPPORT));
  SetDominancePars(f, 1);
  AddBuiltin(machine, f);

  f = new zemFunction("IsDominated", 1);
  SetSig(f, 0, IsDominatedAction, PortionSpec(porBOOLEAN), 7, sigLISTABLE);
  SetPar(f, 0, 0, "action", PortionSpec(porACTION));
  SetPar(f, 0, 1, "support", PortionSpec(porEFSUPPORT));
  SetDominancePars(f, 2);
  AddBuiltin(machine, f);

  f = new zemFunction("NewEfg", 1);
  SetSig(f, 0, NewEfg, PortionSpec(porEFG), 1, sigLISTABLE);
  // An empty list has no element from which its type could be read, so it is marked as a list of
  // texts to agree with the declared parameter.
  ListPortion *none = new ListPortion;
  none->SetDataType(porTEXT);
  SetPar(f, 0, 0, "players", PortionSpec(porTEXT, 1), none);
  AddBuiltin(machine, f);

  RegisterSequenceFormFunctions(machine);
}
