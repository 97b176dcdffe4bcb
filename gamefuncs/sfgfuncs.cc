// The sequence-form built-ins: the payoffs of the sequence form as nested
// lists, a player's sequences as lists of actions, a player's constraint
// matrix, and the whole form as text on an output stream.
//
// Each call refuses a game without perfect recall before anything is
// built or written, then builds the sequence form of the game's full
// support, reads it and lets it go: the form depends on the tree, which
// any edit may change, so none is kept between calls.

#include "gamefuncs/sfgfuncs.h"

#include <memory>
#include <vector>

#include "gamefuncs/gfuncs.h"
#include "games/efg.h"
#include "games/efgutil.h"
#include "games/efsupport.h"
#include "games/sfg.h"

namespace {

FullEfg &EfgOf(Portion *p) { return *Val<EfgPortion>(p); }

void RequirePerfectRecall(const FullEfg &efg) {
  if (!IsPerfectRecall(efg))
    throw zemRuntimeError("Sequence form not defined for game of imperfect recall");
}

// The sequence form of the game's full support; refuses imperfect recall.
std::unique_ptr<Sfg> SequenceFormOf(const FullEfg &efg) {
  RequirePerfectRecall(efg);
  return std::make_unique<Sfg>(EFSupport(efg));
}

// The player argument of the per-player built-ins, which carry no
// same-game flag: a player of another game is refused as that check
// would refuse it. The number alone is used afterwards, so the chance
// player fails on the form's own index check.
int PlayerNumberOf(Portion **args, const char *function) {
  const EFPlayer *player = Val<EfPlayerPortion>(args[1]);
  if (player->GetGame() != &EfgOf(args[0])) throw SameGameError(function, 2);
  return player->GetNumber();
}

// SequenceForm[efg] =: NLIST(NUMBER). The payoff vectors are made in the
// order of an odometer over (sequence of player 1, ..., sequence of player
// n), first place fastest; so s(1) consecutive vectors form one list over
// player 1's sequences, s(2) consecutive such lists one over player 2's,
// and so on up to the outermost list over player n's sequences. The
// element at positions (j(n), ..., j(1)) holds the payoffs at (j(1), ...,
// j(n)).
Portion *SequenceForm(Portion **args) {
  const FullEfg &efg = EfgOf(args[0]);
  const int n = efg.NumPlayers();
  if (n == 0) {
    // No personal player: no sequence, no payoff.
    RequirePerfectRecall(efg);
    return TypedList(new ListPortion, porNUMBER);
  }
  const std::unique_ptr<Sfg> sfg = SequenceFormOf(efg);
  const gArray<int> &seq = sfg->NumSequences();

  std::vector<std::unique_ptr<ListPortion>> level;
  gArray<int> index(n);
  for (int pl = 1; pl <= n; ++pl) index[pl] = 1;
  for (bool more = true; more;) {
    gstatus.Get();
    auto payoffs = std::make_unique<ListPortion>();
    payoffs->SetDataType(porNUMBER);
    for (int pl = 1; pl <= n; ++pl) payoffs->Append(new NumberPortion(sfg->Payoff(index, pl)));
    level.push_back(std::move(payoffs));
    more = false;
    for (int pl = 1; pl <= n && !more; ++pl) {
      if (index[pl] < seq[pl]) {
        ++index[pl];
        more = true;
      } else {
        index[pl] = 1;
      }
    }
  }

  // Group the lists of one level into the lists of the next, player by
  // player; the last grouping leaves one list, the result.
  for (int pl = 1; pl <= n; ++pl) {
    std::vector<std::unique_ptr<ListPortion>> next;
    for (size_t k = 0; k < level.size(); k += static_cast<size_t>(seq[pl])) {
      auto group = std::make_unique<ListPortion>();
      for (int j = 0; j < seq[pl]; ++j) group->Append(level[k + static_cast<size_t>(j)].release());
      next.push_back(std::move(group));
    }
    level = std::move(next);
  }
  return level.front().release();
}

// SequenceFormStrats[efg, player] =: LIST(LIST(ACTION)): per sequence, in
// number order, its actions from the last back to the first.
Portion *SequenceFormStrats(Portion **args) {
  const int pl = PlayerNumberOf(args, "SequenceFormStrats");
  const std::unique_ptr<Sfg> sfg = SequenceFormOf(EfgOf(args[0]));
  const SFSequenceSet &sequences = sfg->Sequences(pl);
  auto result = std::make_unique<ListPortion>();
  for (int j = 1; j <= sfg->NumSequences(pl); ++j) {
    const Sequence *s = sequences.Find(j);
    if (!s) throw InternalError("SequenceFormStrats");
    const gList<const Action *> history = s->History();
    auto actions = std::make_unique<ListPortion>();
    actions->SetDataType(porACTION);
    for (int k = 1; k <= history.Length(); ++k)
      actions->Append(new ActionPortion(const_cast<Action *>(history[k])));
    result->Append(actions.release());
  }
  return TypedList(result.release(), porACTION);
}

// SequenceFormConstraints[efg, player] =: LIST(LIST(NUMBER)): the rows of
// the player's constraint matrix, first to last, each over its columns.
Portion *SequenceFormConstraints(Portion **args) {
  const int pl = PlayerNumberOf(args, "SequenceFormConstraints");
  const std::unique_ptr<Sfg> sfg = SequenceFormOf(EfgOf(args[0]));
  const gRectArray<gNumber> &e = sfg->Constraints(pl);
  auto result = std::make_unique<ListPortion>();
  for (int i = e.MinRow(); i <= e.MaxRow(); ++i) {
    auto row = std::make_unique<ListPortion>();
    row->SetDataType(porNUMBER);
    for (int j = e.MinCol(); j <= e.MaxCol(); ++j) row->Append(new NumberPortion(e(i, j)));
    result->Append(row.release());
  }
  return TypedList(result.release(), porNUMBER);
}

// WriteSequenceForm[output, efg] =: OUTPUT. Nothing is written when the
// form is refused.
Portion *WriteSequenceForm(Portion **args) {
  const std::unique_ptr<Sfg> sfg = SequenceFormOf(EfgOf(args[1]));
  sfg->Dump(Val<OutputPortion>(args[0]));
  return args[0]->ValCopy();
}

}  // namespace

void RegisterSequenceFormFunctions(Jorvel *machine) {
  zemFunction *f = new zemFunction("WriteSequenceForm", 1);
  SetSig(f, 0, WriteSequenceForm, PortionSpec(porOUTPUT), 2, 0);
  SetPar(f, 0, 0, "output", PortionSpec(porOUTPUT), nullptr, true);
  SetPar(f, 0, 1, "efg", PortionSpec(porEFG));
  AddBuiltin(machine, f);

  f = new zemFunction("SequenceForm", 1);
  SetSig(f, 0, SequenceForm, PortionSpec(porNUMBER, NLIST), 1, sigLISTABLE);
  SetPar(f, 0, 0, "efg", PortionSpec(porEFG));
  AddBuiltin(machine, f);

  f = new zemFunction("SequenceFormStrats", 1);
  SetSig(f, 0, SequenceFormStrats, PortionSpec(porACTION, 2), 2, sigLISTABLE);
  SetPar(f, 0, 0, "efg", PortionSpec(porEFG));
  SetPar(f, 0, 1, "player", PortionSpec(porEFPLAYER));
  AddBuiltin(machine, f);

  f = new zemFunction("SequenceFormConstraints", 1);
  SetSig(f, 0, SequenceFormConstraints, PortionSpec(porNUMBER, 2), 2, sigLISTABLE);
  SetPar(f, 0, 0, "efg", PortionSpec(porEFG));
  SetPar(f, 0, 1, "player", PortionSpec(porEFPLAYER));
  AddBuiltin(machine, f);
}
