// Sequences and the sequence set of one player.

#include "games/sequence.h"

#include <memory>

gList<const Action *> Sequence::History() const {
  gList<const Action *> h;
  for (const Sequence *s = this; s && s->action; s = s->parent) h.Append(s->action);
  return h;
}

SFSequenceSet::SFSequenceSet(EFPlayer *p) : efp(p) { Add(new Sequence(p, nullptr, nullptr, 1)); }

SFSequenceSet::~SFSequenceSet() {
  for (int i = 1; i <= sequences.Length(); ++i) delete sequences[i];
}

void SFSequenceSet::Add(Sequence *s) {
  // Taken over at once: refused or not stored, it goes.
  std::unique_ptr<Sequence> owned(s);
  if (s->Player() != efp) throw WrongPlayer();
  sequences.Append(s);
  owned.release();
}

Sequence *SFSequenceSet::Find(int n) const {
  for (int i = 1; i <= sequences.Length(); ++i)
    if (sequences[i]->GetNumber() == n) return sequences[i];
  return nullptr;
}
