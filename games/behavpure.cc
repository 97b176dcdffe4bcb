/*
 * Evaluates play in which every personal set has one fixed action, so only chance splits the
 * probability. The constructor fills a table of actions indexed by player and set number, and both
 * tree walks look up each personal move there through Get. Walk adds weighted outcome payoffs for
 * the two Payoff methods, while InfosetProbs makes a similar walk to sum reach probabilities. No
 * result is cached, so a change made with Set shows in the next call.
 */
#include "games/behavpure.h"

#include <utility>
#include <vector>

template <class T>
PureBehavProfile<T>::PureBehavProfile(const FullEfg &e) : m_game(&e), m_choices(e.NumPlayers()) {
  for (int pl = 1; pl <= e.NumPlayers(); ++pl) {
    const EFPlayer *p = e.Players()[pl];
    for (int i = 1; i <= p->NumInfosets(); ++i) m_choices[pl].Append(p->GetInfoset(i)->GetAction(1));
  }
  const_cast<FullEfg &>(e).RefreshDoublePayoffs();
}

template <class T>
PureBehavProfile<T>::PureBehavProfile(const PureBehavProfile<T> &p)
    : m_game(p.m_game), m_choices(p.m_choices) {
  const_cast<FullEfg *>(m_game)->RefreshDoublePayoffs();
}

template <class T>
PureBehavProfile<T> &PureBehavProfile<T>::operator=(const PureBehavProfile<T> &p) {
  // The choices point at actions of one game, so they mean nothing in another.
  if (this != &p && m_game == p.m_game) m_choices = p.m_choices;
  return *this;
}

template <class T>
void PureBehavProfile<T>::Set(const Action *a) {
  const Infoset *s = a->BelongsTo();
  // Chance has no row in the table, so a must belong to a personal set.
  m_choices[s->GetPlayer()->GetNumber()][s->GetNumber()] = a;
}

template <class T>
const Action *PureBehavProfile<T>::Get(const Infoset *s) const {
  return m_choices[s->GetPlayer()->GetNumber()][s->GetNumber()];
}

template <class T>
T PureBehavProfile<T>::OutcomePayoff(const EFOutcome *o, int pl) const {
  if (!o) return T(0);
  return o->Payoffs()[pl];
}

template <class T>
void PureBehavProfile<T>::Walk(const Node *start, gArray<T> &payoff) const {
  std::vector<std::pair<const Node *, T>> stack;
  stack.emplace_back(start, T(1));
  while (!stack.empty()) {
    const Node *n = stack.back().first;
    const T x = stack.back().second;
    stack.pop_back();
    if (const EFOutcome *o = n->GetOutcome())
      for (int pl = 1; pl <= m_game->NumPlayers(); ++pl) payoff[pl] += x * OutcomePayoff(o, pl);
    const Infoset *s = n->GetInfoset();
    if (!s) continue;
    if (s->IsChanceInfoset()) {
      // Pushed last to first so that child 1 is popped first. Chances 1/4 and 3/4 on leaves paying
      // 8 and 4 add 2 + 3 = 5.
      for (int i = n->NumChildren(); i >= 1; --i)
        stack.emplace_back(n->GetChild(i), x * T(m_game->ChanceProb(s, i)));
    } else {
      stack.emplace_back(n->GetChild(Get(s)->GetNumber()), x);
    }
  }
}

template <class T>
T PureBehavProfile<T>::Payoff(const Node *n, int pl) const {
  gArray<T> payoff(m_game->NumPlayers());
  for (int i = 1; i <= payoff.Length(); ++i) payoff[i] = T(0);
  // The starting weight is 1, so the result is conditional on play reaching n.
  Walk(n, payoff);
  return payoff[pl];
}

template <class T>
void PureBehavProfile<T>::Payoff(gArray<T> &payoff) const {
  for (int i = payoff.First(); i <= payoff.Last(); ++i) payoff[i] = T(0);
  Walk(m_game->RootNode(), payoff);
}

template <class T>
void PureBehavProfile<T>::InfosetProbs(gPVector<T> &probs) const {
  probs = T(0);
  std::vector<std::pair<const Node *, T>> stack;
  stack.emplace_back(m_game->RootNode(), T(1));
  while (!stack.empty()) {
    const Node *n = stack.back().first;
    const T x = stack.back().second;
    stack.pop_back();
    const Infoset *s = n->GetInfoset();
    if (!s) continue;
    if (s->IsChanceInfoset()) {
      for (int i = n->NumChildren(); i >= 1; --i)
        stack.emplace_back(n->GetChild(i), x * T(m_game->ChanceProb(s, i)));
    } else {
      // Different chance moves can lead to members of one set, so their weights add up: 1/4 and
      // 1/2 give 3/4.
      probs(s->GetPlayer()->GetNumber(), s->GetNumber()) += x;
      stack.emplace_back(n->GetChild(Get(s)->GetNumber()), x);
    }
  }
}

template class PureBehavProfile<gNumber>;
