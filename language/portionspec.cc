/*
 * Turns a PortionSpec into text and back, and tests two specs for compatibility. Writer and parser
 * both walk typeTable from the top. The parser passes over it once, eating names off the front of
 * the text, so it can read a combination back only when the names stand in row order.
 */
#include "language/portionspec.h"

#include <cstring>

#include "language/zemstatus.h"

namespace {

struct TypeRow {
  PortionType bit;
  const char *name;
};

// The order of the rows is that of the text form: do not sort.
constexpr TypeRow typeTable[] = {
    {porBOOLEAN, "BOOLEAN"},     {porINTEGER, "INTEGER"},     {porNUMBER, "NUMBER"},
    {porTEXT, "TEXT"},           {porNFOUTCOME, "NFOUTCOME"}, {porNFPLAYER, "NFPLAYER"},
    {porEFPLAYER, "EFPLAYER"},   {porNODE, "NODE"},           {porACTION, "ACTION"},
    {porSTRATEGY, "STRATEGY"},   {porREFERENCE, "REFERENCE"}, {porOUTPUT, "OUTPUT"},
    {porINPUT, "INPUT"},         {porNULL, "NULL"},           {porNFG, "NFG"},
    {porEFG, "EFG"},             {porEFOUTCOME, "EFOUTCOME"}, {porINFOSET, "INFOSET"},
    {porNFSUPPORT, "NFSUPPORT"}, {porEFSUPPORT, "EFSUPPORT"}, {porPRECISION, "PRECISION"},
    {porEFBASIS, "EFBASIS"},     {porMIXED, "MIXED"},         {porBEHAV, "BEHAV"},
    {porUNDEFINED, "UNDEFINED"}, {porANYTYPE, "ANYTYPE"},
};
// UNDEFINED and ANYTYPE must stay the last two rows, because numCombinableRows cuts them off by
// position.
constexpr int numRows = sizeof(typeTable) / sizeof(typeTable[0]);
// The rows that combinations of bits are spelt with: all but UNDEFINED and
// ANYTYPE.
constexpr int numCombinableRows = numRows - 2;

bool StartsWith(const gText &text, const char *prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// text without its first n characters.
gText DropFront(const gText &text, int n) { return text.Right(text.Length() - n); }
gText DropBack(const gText &text, int n) { return text.Left(text.Length() - n); }

}  // namespace

bool PortionSpecMatch(const PortionSpec &a, const PortionSpec &b) {
  // Needed for specs without type bits, which intersect nothing, not even themselves.
  if (a == b) return true;
  return (a.Type & b.Type) != 0 && (a.Depth > 0) == (b.Depth > 0);
}

gText PortionSpecToText(const PortionSpec &spec) {
  gText text;
  for (const TypeRow &row : typeTable) {
    // Whole-type matches come first, so ANYTYPE gets its own name instead of a list of every
    // combinable one.
    if (row.bit == spec.Type) {
      text = row.name;
      if (spec.Nullable) text += '*';
      break;
    }
  }
  if (text.Length() == 0) {
    // For example, 0xC has no row of its own and becomes "INTEGER NUMBER"; Nullable leaves no mark
    // here.
    for (int i = 0; i < numCombinableRows; ++i) {
      if (!(spec.Type & typeTable[i].bit)) continue;
      if (text.Length() > 0) text += ' ';
      text += typeTable[i].name;
    }
  }
  // Tested before the loop, which would otherwise wrap the text 32767 times.
  if (spec.Depth == NLIST) return "NLIST(" + text + ")";
  for (unsigned int level = 0; level < spec.Depth; ++level) text = "LIST(" + text + ")";
  return text;
}

PortionSpec TextToPortionSpec(const gText &source) {
  PortionSpec spec(0, 0, false);
  gText text = source;
  // "LIST(LIST(TEXT))" becomes "LIST(TEXT)" at depth 1, then "TEXT" at depth 2.
  while (StartsWith(text, "LIST(")) {
    ++spec.Depth;
    text = DropBack(DropFront(text, 5), 1);
  }
  if (StartsWith(text, "NLIST(")) {
    spec.Depth = NLIST;
    text = DropBack(DropFront(text, 6), 1);
  }
  for (const TypeRow &row : typeTable) {
    if (!StartsWith(text, row.name)) continue;
    spec.Type |= row.bit;
    text = DropFront(text, static_cast<int>(std::strlen(row.name)));
    if (StartsWith(text, "*")) {
      // One flag serves the whole spec, whichever name carried the star.
      spec.Nullable = true;
      text = DropFront(text, 1);
    }
    if (StartsWith(text, " ")) text = DropFront(text, 1);
  }
  // "LIST()" passes, since its depth is already 1.
  if (spec == PortionSpec(0, 0, false)) throw zemRuntimeError("");
  return spec;
}

gOutput &operator<<(gOutput &out, const PortionSpec &spec) {
  out << PortionSpecToText(spec);
  return out;
}
