/*
 * Builds, copies and compares ordered sets of variables, keeping each number equal to its
 * position. Construction and growth share one append step, while copying makes fresh records that
 * keep the names.
 */
#include "poly/gspace.h"

#include <cassert>

#include "foundation/gstream.h"

void gSpace::AppendNamedByPosition() {
  // Taken before the append: with two variables present, the new one is n3 with number 3.
  const int position = Variables.Length() + 1;
  char digits[16];
  snprintf(digits, sizeof digits, "%d", position);
  Variable *v = new Variable{gText("n") + digits, position};
  Variables.Append(v);
}

gSpace::gSpace(int nvars) {
  assert(nvars >= 0);
  for (int i = 1; i <= nvars; i++) AppendNamedByPosition();
}

gSpace::gSpace(const gSpace &s) {
  for (int i = 1; i <= s.Dmnsn(); i++) Variables.Append(new Variable{s.Variables[i]->Name, i});
}

gSpace::~gSpace() {
  for (int i = 1; i <= Variables.Length(); i++) delete Variables[i];
}

void gSpace::AddVariables(int k) {
  for (int j = 1; j <= k; j++) AppendNamedByPosition();
}

gSpace gSpace::WithVariableAdded() const {
  gSpace result(*this);
  result.AddVariables(1);
  return result;
}

bool gSpace::operator==(const gSpace &s) const {
  // Records are compared by address, so separately built spaces with equal names differ, yet two
  // empty spaces are equal.
  if (Dmnsn() != s.Dmnsn()) return false;
  for (int i = 1; i <= Dmnsn(); i++)
    if (Variables[i] != s.Variables[i]) return false;
  return true;
}

void gSpace::Dump(gOutput &out) const {
  out << "No of Variable: " << Dmnsn() << "\n";
  for (int i = 1; i <= Dmnsn(); i++)
    out << "#" << Variables[i]->number << " is " << Variables[i]->Name << "\n";
}
