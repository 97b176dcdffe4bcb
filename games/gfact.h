#ifndef GAMES_GFACT_H
#define GAMES_GFACT_H

// gFact<T>: one cached answer of a solution record, either unset or set.
// A set answer is never silently changed: setting a different one raises
// Contradiction (the old answer stays), reading an unset one raises
// Unknown. Only Forget unsets it.
//
// In gFact<gTriBool> "don't know" (any value but 0 and 1) gives way to a
// definite answer: Set(0) or Set(1) replaces a held don't-know, Set of
// don't-know keeps a held 0 or 1; 0 against 1 contradicts.
//
// Invariant: answer is null exactly when the fact is unset; the fact owns
// it. Instantiated for gTriBool, gNumber and gPVector<gNumber>.

#include "foundation/gmisc.h"
#include "foundation/gnumber.h"
#include "foundation/gpvector.h"
#include "foundation/gtext.h"

template <class T>
class gFact {
 public:
  class Unknown : public gException {
   public:
    ~Unknown() override = default;
    gText Message() const override { return "Unknown information in gFact"; }
  };
  class Contradiction : public gException {
   public:
    ~Contradiction() override = default;
    gText Message() const override { return "Contradictory information in gFact"; }
  };

  gFact() : answer(nullptr) {}
  // Unset, then Set with f's answer when f is set.
  gFact(const gFact<T> &f) : answer(nullptr) {
    if (f.answer) Set(*f.answer);
  }
  // Set with f's answer when f is another, set fact; an unset f changes
  // nothing.
  gFact<T> &operator=(const gFact<T> &f) {
    if (this != &f && f.answer) Set(*f.answer);
    return *this;
  }
  virtual ~gFact() { delete answer; }

  bool IsKnown() const { return answer != nullptr; }
  T &Get() {
    if (!answer) throw Unknown();
    return *answer;
  }
  const T &Get() const {
    if (!answer) throw Unknown();
    return *answer;
  }
  // Stores value when unset; nothing when it equals the answer (T's own
  // equality); Contradiction, answer kept, when it differs.
  void Set(const T &value);
  void Forget() {
    delete answer;
    answer = nullptr;
  }

 private:
  T *answer;
};

template <class T>
void gFact<T>::Set(const T &value) {
  if (!answer) {
    answer = new T(value);
    return;
  }
  if (*answer != value) throw Contradiction();
}

template <>
void gFact<gTriBool>::Set(const gTriBool &value);

extern template class gFact<gTriBool>;
extern template class gFact<gNumber>;
extern template class gFact<gPVector<gNumber>>;

#endif  // GAMES_GFACT_H
