#ifndef SOLVERS_FINITEGAME_H
#define SOLVERS_FINITEGAME_H

// The solvers' refusal of games they cannot compute with.
//
// A double payoff can be infinite or undefined (the language's arithmetic
// can make one). No method gives meaningful results on such a game: the
// pivoting methods would compare NaNs and the minimisers chase infinities.
// Every driver calls RequireFinitePayoffs before any work, so such a game is
// refused with a clear error and the caller's solution list is untouched.

#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "games/efg.h"
#include "games/nfg.h"

// The error of a game holding a payoff that is not a finite number. The
// text names the first offending outcome and player.
class NonFinitePayoff : public gException {
 public:
  explicit NonFinitePayoff(const gText &text) : text_(text) {}
  ~NonFinitePayoff() override;
  gText Message() const override { return text_; }

 private:
  gText text_;
};

// Throws NonFinitePayoff when some outcome of the game has an infinite or
// NaN double payoff; exact payoffs are always finite.
void RequireFinitePayoffs(const Nfg &game);
void RequireFinitePayoffs(const FullEfg &game);
// The extensive form of a support (FullEfg is the one kind of game).
void RequireFinitePayoffs(const Efg &game);

#endif  // SOLVERS_FINITEGAME_H
