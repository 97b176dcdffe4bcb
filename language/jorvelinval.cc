// The walks that keep variables from pointing into a game a built-in has
// just edited: deleting the variables whose values the edit made wrong.
//
// Each walk visits the scopes from the current one down to the top level,
// and then the global variables ("$" and "$$" names), so that no variable
// anywhere keeps a removed element. A value is judged by what it stands
// for: a reference copy (a by-reference local of a user function, which
// carries no game of its own) through its referent. Within a table the
// values are first collected and then removed one by one, so removing
// never disturbs the walk.

#include <unordered_set>
#include <vector>

#include "games/behavsol.h"
#include "games/efg.h"
#include "games/mixedsol.h"
#include "language/gameportion.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"

namespace {

const Portion &Meant(const Portion &value) {
  return value.IsReference() ? *value.Referent() : value;
}

const ListPortion *AsList(const Portion &value) {
  return value.Spec().Depth > 0 ? dynamic_cast<const ListPortion *>(&value) : nullptr;
}

// Whether some value inside list, at any depth, holds an element for which
// wanted holds. An explicit stack: lists may nest to any depth.
template <class Wanted>
bool AnyElementIn(const ListPortion &list, Wanted wanted) {
  std::vector<const ListPortion *> todo{&list};
  while (!todo.empty()) {
    const ListPortion *l = todo.back();
    todo.pop_back();
    for (int k = 1; k <= l->Length(); ++k) {
      const Portion *e = (*l)[k];
      if (!e) continue;
      if (const ListPortion *sub = AsList(*e))
        todo.push_back(sub);
      else if (wanted(zemGameElementOf(*e)))
        return true;
    }
  }
  return false;
}

// Removes from table every value for which doomed holds.
template <class Test>
void RemoveWhere(RefHashTable &table, Test doomed) {
  std::vector<Portion *> victims;
  for (int b = 0; b < table.NumBuckets(); ++b) {
    const gList<Portion *> &values = table.BucketValues(b);
    for (int k = 1; k <= values.Length(); ++k)
      if (doomed(Meant(*values[k]))) victims.push_back(values[k]);
  }
  for (Portion *v : victims) table.RemoveValue(v);
}

}  // namespace

// The scopes are taken off the stack for the walk and put back in their
// order; then the globals are walked.
template <class Test>
static void WalkScopes(gStack<RefHashTable *> &scopes, RefHashTable &globals, Test doomed) {
  std::vector<RefHashTable *> taken;
  while (scopes.Depth() > 0) taken.push_back(scopes.Pop());
  for (RefHashTable *table : taken) RemoveWhere(*table, doomed);
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) scopes.Push(*it);
  RemoveWhere(globals, doomed);
}

void Jorvel::UnAssignGameType(void *game, bool, const PortionSpec &spec) {
  if (spec.Depth != 0) return;
  WalkScopes(Scopes, Globals, [&](const Portion &v) {
    if ((v.Spec().Type & spec.Type) == 0) return false;
    if (const ListPortion *list = AsList(v)) return list->BelongsToGame(game);
    return v.Game() == game;
  });
}

void Jorvel::UnAssignGameElement(void *game, const PortionSpec &spec, void *element) {
  WalkScopes(Scopes, Globals, [&](const Portion &v) {
    if ((v.Spec().Type & spec.Type) == 0) return false;
    if (const ListPortion *list = AsList(v)) return list->MatchGameElement(element);
    return v.Game() == game && zemGameElementOf(v) == element;
  });
}

// Gathers the subtree's nodes, and the information sets and actions of its
// non-terminal nodes, with an explicit stack; then one walk removes every
// variable holding any of them.
void Jorvel::UnAssignEfgSubTree(Efg *efg, Node *node) {
  std::unordered_set<const void *> nodes, infosetsAndActions;
  std::vector<Node *> todo{node};
  while (!todo.empty()) {
    Node *n = todo.back();
    todo.pop_back();
    nodes.insert(n);
    const gArray<Node *> &children = efg->Children(n);
    if (children.Length() > 0 && n->GetInfoset()) {
      Infoset *s = n->GetInfoset();
      infosetsAndActions.insert(s);
      for (int a = 1; a <= s->NumActions(); ++a) infosetsAndActions.insert(s->GetAction(a));
    }
    for (int i = children.Length(); i >= 1; --i) todo.push_back(children[i]);
  }
  auto held = [&](const void *e) {
    return e && (nodes.count(e) > 0 || infosetsAndActions.count(e) > 0);
  };
  const PortionType kinds = porNODE | porINFOSET | porACTION;
  WalkScopes(Scopes, Globals, [&](const Portion &v) {
    if ((v.Spec().Type & kinds) == 0) return false;
    if (const ListPortion *list = AsList(v)) return AnyElementIn(*list, held);
    return v.Game() == static_cast<void *>(efg) && held(zemGameElementOf(v));
  });
}

// Drops the cached facts of the single profile values of game in the
// scopes. The globals are left alone: their solutions notice the new
// revision of the game themselves.
void Jorvel::InvalidateGameProfile(void *game, bool isExtensive) {
  std::vector<RefHashTable *> taken;
  while (Scopes.Depth() > 0) taken.push_back(Scopes.Pop());
  for (RefHashTable *table : taken) {
    for (int b = 0; b < table->NumBuckets(); ++b) {
      const gList<Portion *> &values = table->BucketValues(b);
      for (int k = 1; k <= values.Length(); ++k) {
        Portion *v = values[k];
        if (v->Game() != game || v->GameIsEfg() != isExtensive) continue;
        if (!isExtensive && v->Spec() == PortionSpec(porMIXED))
          static_cast<MixedPortion *>(v)->Value().Invalidate();
        if (isExtensive && v->Spec() == PortionSpec(porBEHAV))
          static_cast<BehavPortion *>(v)->Value().Invalidate();
      }
    }
  }
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) Scopes.Push(*it);
}
