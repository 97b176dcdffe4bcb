/*
 * Keeps a two-way record of tableau rows and the labels they hold. labelOfRow answers by row,
 * while rowOfColumn and rowOfSlack answer by label, with 0 meaning that no row holds it. The
 * constructor starts with each row holding its own slack, Pivot updates both directions together
 * and then refreshes the identity flag, and the blocked marks stay as they are through a pivot.
 */
#include "pivoting/basis.h"

#include "foundation/gstream.h"

gText Basis::BadIndex::Message() const { return "Bad index in Basis"; }

Basis::Basis(int firstRow, int lastRow, int firstCol, int lastCol)
    : labelOfRow(firstRow, lastRow),
      rowOfColumn(firstCol, lastCol),
      rowOfSlack(firstRow, lastRow),
      columnBlocked(firstCol, lastCol),
      slackBlocked(firstRow, lastRow),
      isIdentity(true) {
  for (int j = firstCol; j <= lastCol; j++) {
    rowOfColumn[j] = 0;
    columnBlocked[j] = false;
  }
  for (int i = firstRow; i <= lastRow; i++) {
    labelOfRow[i] = -i;
    rowOfSlack[i] = i;
    slackBlocked[i] = false;
  }
}

// With rows 1..2 and columns 1..3, Pivot(2, 3) on a new basis sets rowOfColumn[3] to 2,
// rowOfSlack[2] to 0 and labelOfRow[2] to 3, then returns -2. The entering label is recorded
// before the leaving one is cleared, so the two must differ.
int Basis::Pivot(int row, int label) {
  int leaving = labelOfRow[row];  // a bad row throws here, nothing changed
  if (IsSlackLabel(label))
    rowOfSlack[-label] = row;
  else if (IsColumnLabel(label))
    rowOfColumn[label] = row;
  else
    throw BadIndex();

  // The leaving label was placed by the constructor or an earlier pivot, so
  // it is always a label.
  if (IsSlackLabel(leaving))
    rowOfSlack[-leaving] = 0;
  else if (IsColumnLabel(leaving))
    rowOfColumn[leaving] = 0;
  else
    throw BadIndex();
  labelOfRow[row] = label;

  CheckBasis();
  return leaving;
}

bool Basis::IsBasic(int label) const {
  if (IsSlackLabel(label)) return rowOfSlack[-label] != 0;
  if (IsColumnLabel(label)) return rowOfColumn[label] != 0;
  return false;
}

int Basis::Find(int label) const {
  if (IsSlackLabel(label)) return rowOfSlack[-label];
  if (IsColumnLabel(label)) return rowOfColumn[label];
  throw BadIndex();
}

void Basis::Block(int label) {
  if (IsSlackLabel(label))
    slackBlocked[-label] = true;
  else if (IsColumnLabel(label))
    columnBlocked[label] = true;
}

void Basis::Unblock(int label) {
  if (IsSlackLabel(label))
    slackBlocked[-label] = false;
  else if (IsColumnLabel(label))
    columnBlocked[label] = false;
}

bool Basis::IsBlocked(int label) const {
  if (IsSlackLabel(label)) return slackBlocked[-label];
  if (IsColumnLabel(label)) return columnBlocked[label];
  return false;
}

// The scan stops at the first row that does not hold its own slack; an empty row range counts as
// the identity.
void Basis::CheckBasis() {
  isIdentity = true;
  for (int i = MinRow(); i <= MaxRow(); i++) {
    if (labelOfRow[i] != -i) {
      isIdentity = false;
      break;
    }
  }
}

void Basis::Dump(gOutput &out) const {
  out << "{";
  // Rows 1 and 2 holding -1 and 3 print as "{  -1  3 }".
  for (int i = MinRow(); i <= MaxRow(); i++) out << "  " << labelOfRow[i];
  out << " }";
}

gOutput &operator<<(gOutput &out, const Basis &basis) {
  basis.Dump(out);
  return out;
}
