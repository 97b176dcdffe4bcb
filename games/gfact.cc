// The instances of gFact, and the three-valued rule of gFact<gTriBool>.

#include "games/gfact.h"

namespace {

bool IsDefinite(gTriBool b) { return b == T_NO || b == T_YES; }

}  // namespace

template <>
void gFact<gTriBool>::Set(const gTriBool &value) {
  if (!answer) {
    answer = new gTriBool(value);
    return;
  }
  const bool held = IsDefinite(*answer), given = IsDefinite(value);
  if (held && given) {
    if (*answer != value) throw Contradiction();
  } else if (given) {
    *answer = value;  // a definite answer replaces "don't know"
  }
  // Otherwise "don't know" adds nothing to what is held.
}

template class gFact<gTriBool>;
template class gFact<gNumber>;
template class gFact<gPVector<gNumber>>;
