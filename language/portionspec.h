#ifndef LANGUAGE_PORTIONSPEC_H
#define LANGUAGE_PORTIONSPEC_H

// The type of a value of the language.
//
// A PortionSpec is a set of base-type bits, a list depth and a null-allowed
// flag. A value that is not a list has depth 0; a list nested n deep has
// depth n, and NLIST stands for a list of any depth (a parameter type only).
// A list carries the type bits of its innermost elements. Every value
// reports exactly one base bit; combinations occur in parameter types and in
// the NULL value's remembered type.
//
// The base types form one table whose row order governs the text form and
// its parser (PortionSpecToText, TextToPortionSpec): names are written and
// read in that order. Seven bits (0x80, 0x200, 0x800, 0x2000, 0x8000,
// 0x20000, 0x80000) carry no type; ANYTYPE is every bit at once.

#include "foundation/gstream.h"
#include "foundation/gtext.h"

using PortionType = unsigned int;  // 32 bits

constexpr PortionType porBOOLEAN = 0x1;
constexpr PortionType porPRECISION = 0x2;
constexpr PortionType porINTEGER = 0x4;
constexpr PortionType porNUMBER = 0x8;
constexpr PortionType porTEXT = 0x10;
constexpr PortionType porNFOUTCOME = 0x20;
constexpr PortionType porNFG = 0x40;
constexpr PortionType porEFG = 0x100;
constexpr PortionType porMIXED = 0x400;
constexpr PortionType porBEHAV = 0x1000;
constexpr PortionType porEFOUTCOME = 0x4000;
constexpr PortionType porINFOSET = 0x10000;
constexpr PortionType porNFSUPPORT = 0x40000;
constexpr PortionType porEFSUPPORT = 0x100000;
constexpr PortionType porEFBASIS = 0x200000;
constexpr PortionType porNFPLAYER = 0x400000;
constexpr PortionType porEFPLAYER = 0x800000;
constexpr PortionType porNODE = 0x1000000;
constexpr PortionType porACTION = 0x2000000;
constexpr PortionType porREFERENCE = 0x4000000;
constexpr PortionType porOUTPUT = 0x8000000;
constexpr PortionType porINPUT = 0x10000000;
constexpr PortionType porSTRATEGY = 0x20000000;
constexpr PortionType porNULL = 0x40000000;
constexpr PortionType porUNDEFINED = 0x80000000;
constexpr PortionType porANYTYPE = 0xFFFFFFFF;

// The depth of a list parameter that accepts lists of any depth.
constexpr unsigned int NLIST = 0x7fff;

class PortionSpec {
 public:
  PortionSpec(PortionType type = 0, unsigned int depth = 0, bool nullable = false)
      : Type(type), Depth(depth), Nullable(nullable) {}

  // Equal when all three fields are equal.
  bool operator==(const PortionSpec &) const = default;

  // Packed into one 64-bit word, so that a spec travels in one register
  // when a value reports it (the hottest call of the machine).
  PortionType Type;
  unsigned int Depth : 31;
  bool Nullable : 1;
};

static_assert(sizeof(PortionSpec) == 8, "PortionSpec is one machine word");

// The compatibility test of assignment and list insertion: equal specs, or
// intersecting type bits on two lists or on two non-lists. Beyond telling
// lists from non-lists the depths play no part, nor does Nullable.
bool PortionSpecMatch(const PortionSpec &a, const PortionSpec &b);

// The text form: the one row name equal to the type bits (with "*" when
// nullable), or else the blank-separated names of every set bit in table
// order; then "NLIST(...)" or one "LIST(...)" per level of depth. The empty
// type gives the empty text (wrapped when a list).
gText PortionSpecToText(const PortionSpec &spec);

// Reads a text form back. Leading "LIST(" levels each drop their last
// character whatever it is; "NLIST(" sets the depth to NLIST; names are then
// taken in table order, each optionally followed by "*" and one blank. Text
// left over is ignored. Throws zemRuntimeError with an empty text when
// nothing was recognised (no name and no list prefix).
PortionSpec TextToPortionSpec(const gText &text);

// Writes PortionSpecToText(spec).
gOutput &operator<<(gOutput &out, const PortionSpec &spec);

#endif  // LANGUAGE_PORTIONSPEC_H
