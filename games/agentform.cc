// The agent normal form, filled by the shared walk of the derived forms.

#include "games/agentform.h"

#include <memory>
#include <unordered_map>

#include "foundation/gmisc.h"
#include "games/lexicon.h"
#include "games/lexiconwalk.h"

// Makes each personal information set a player of a new strategic game, then fills the payoff
// table from one flattened walk of the tree. The cell count is checked before the game is
// allocated. E's agent form is replaced only once the table is full, so a failure on the way frees
// the unfinished game and leaves the earlier form in place.
Nfg *AgentForm(FullEfg &E) {
  const gBlock<Infoset *> sets = AllPlayerInfosets(E);
  const int agents = sets.Length();
  gArray<int> dim(agents);
  for (int k = 1; k <= agents; ++k) dim[k] = sets[k]->NumActions();
  if (NfgCellCount(dim) < 0) {
    throw NfgError("AgentForm: the agent form would have more than " + ToText(NfgMaxCells) +
                   " contingencies");
  }
  auto N = std::make_unique<Nfg>(dim);
  N->SetTitle(E.GetTitle() + " (Agent Form)");

  // Every set is a chooser with one local position; its strategy j is
  // action j.
  DerivedTableSpec spec;
  std::unordered_map<const Infoset *, int> agentOf;
  for (int k = 1; k <= agents; ++k) {
    const int width = sets[k]->NumActions();
    std::vector<int> acts(width);
    for (int j = 0; j < width; ++j) acts[j] = j + 1;
    spec.numStrats.push_back(width);
    spec.numLocal.push_back(1);
    spec.acts.push_back(std::move(acts));
    spec.payoffPlayer.push_back(sets[k]->GetPlayer()->GetNumber());
    spec.setChooser.push_back(k - 1);
    spec.setLocal.push_back(0);
    agentOf[sets[k]] = k - 1;
  }
  const FlatTree tree(E.RootNode());
  // Agents are numbered from 0 here, though the sets count from 1; -1 marks terminal and chance
  // nodes.
  spec.nodeSet.assign(tree.Size(), -1);
  for (int i = 0; i < tree.Size(); ++i) {
    const Infoset *s = tree.node[i]->GetInfoset();
    if (s && !s->IsChanceInfoset()) spec.nodeSet[i] = agentOf.at(s);
  }
  FillDerivedTable(E, tree, spec, *N);

  // This must come before SetAgentNfg, which overwrites the pointer that leads to the old form.
  if (Nfg *old = E.GetAgentNfg(); old && old->AssociatedEfg() == &E)
    NfgDerivedForms::Dissociate(*old);
  E.SetAgentNfg(N.get());
  NfgDerivedForms::Associate(*N, &E);
  return N.release();
}
