/*
 * Splits the text of one statement into tokens on demand. Reset loads the text, and the parser
 * then calls Next, which skips blanks and picks a path from the first character: words, numbers,
 * strings or operators. Characters pass through Get, and one read too far goes back through Unget,
 * so position and line number move together. A token's value is left in a member that a later
 * token of the same kind overwrites, so it must be copied before reading on. Describe reads those
 * same members to name the last token in an error message.
 */
#include "language/zemlexer.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Plain range tests keep the classes independent of the process locale. A byte outside ASCII is
// neither letter, digit nor space, so outside a string it ends up as tokChar.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

struct Keyword {
  const char *word;
  zemToken token;
  // Read only for tokBool entries; the 0 in the other rows has no meaning.
  int boolean;
};

// Word forms share a token with their symbols (AND with &&, NOT with !, MOD with %), so the parser
// cannot tell the spellings apart.
const Keyword keywords[] = {
    {"True", tokBool, 1},         {"False", tokBool, 0},
    {"Unknown", tokBool, 2},      {"StdOut", tokSTDOUT, 0},
    {"NullOut", tokNULLOUT, 0},   {"AND", tokAND, 0},
    {"OR", tokOR, 0},             {"NOT", tokNOT, 0},
    {"DIV", tokDIV, 0},           {"MOD", tokPERCENT, 0},
    {"If", tokIF, 0},             {"While", tokWHILE, 0},
    {"For", tokFOR, 0},           {"NewFunction", tokNEWFUNC, 0},
    {"DeleteFunction", tokDELFUNC, 0}, {"Float", tokFLOAT, 0},
    {"Rational", tokRATIONAL, 0}, {"Include", tokINCLUDE, 0},
};

// The character an escape stands for, or NUL when c starts no escape.
char Escape(char c) {
  switch (c) {
    case '"': return '"';
    case '\'': return '\'';
    case '?': return '?';
    case '\\': return '\\';
    case 'a': return 7;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return '\0';
  }
}

// The double of a constant's text, read in the C locale whatever the
// process locale is. A text beyond the double range reads as the C
// library's strtod would: HUGE_VAL, or 0 for a fraction too small.
double ToDouble(const std::string &digits) {
  double value = 0.0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  (void)end;
  // On a range error from_chars leaves value untouched, so the direction is judged from the digits
  // before the point. With no exponent in the text, a nonzero whole part can only be too large,
  // while "0" or nothing before the point can only mean too small.
  if (ec == std::errc::result_out_of_range) {
    const size_t point = digits.find('.');
    const std::string whole = digits.substr(0, point);
    value = whole.find_first_not_of('0') == std::string::npos ? 0.0 : HUGE_VAL;
  }
  return value;
}

}  // namespace

void zemLexer::Reset(const gText &t, int startLine) {
  source = t;
  pos = 0;
  line = startLine;
}

char zemLexer::Get() {
  if (pos >= source.Length()) return '\0';
  const char c = source[pos++];
  if (IsLineBreak(c)) ++line;
  return c;
}

// c must be the character Get has just returned, because the line count is undone from c and not
// from the text.
void zemLexer::Unget(char c) {
  if (c == '\0') return;  // the end was read: the position did not move
  --pos;
  if (IsLineBreak(c)) --line;
}

zemToken zemLexer::Next() {
  char c;
  do {
    c = Get();
  } while (IsSpace(c));

  if (c == '\0') return tokEnd;
  if (IsLetter(c)) {
    // Word takes its start from the read position, so the first letter has to be put back.
    Unget(c);
    return Word();
  }
  if (IsDigit(c)) return Number(c);
  if (c == '"') return String();

  char d;
  switch (c) {
    case '.':
      // One character of lookahead separates .5 from the operator; it is put back in both cases,
      // since Number reads the digits itself.
      d = Get();
      Unget(d);
      if (IsDigit(d)) return Number(c);
      return tokDOT;
    case '-':
      if ((d = Get()) == '>') return tokRARROW;
      Unget(d);
      return tokMINUS;
    case '=':
      if ((d = Get()) == ':') return tokTYPEARROW;
      Unget(d);
      return tokEQU;
    case '[':
      if ((d = Get()) == '[') return tokDBLLBRACK;
      Unget(d);
      return tokLBRACK;
    case '!':
      if ((d = Get()) == '=') return tokNEQ;
      Unget(d);
      return tokNOT;
    case '<':
      // The longest match wins even without blanks: a<-1 gives tokLARROW, so a less-than before a
      // minus sign needs a blank between them.
      d = Get();
      if (d == '=') return tokLEQ;
      if (d == '<') return tokWRITE;
      if (d == '-') {
        const char e = Get();
        if (e == '>') return tokDBLARROW;
        Unget(e);
        return tokLARROW;
      }
      Unget(d);
      return tokLTN;
    case '>':
      d = Get();
      if (d == '=') return tokGEQ;
      if (d == '>') return tokREAD;
      Unget(d);
      return tokGTN;
    case '&':
      if ((d = Get()) == '&') return tokAND;
      Unget(d);
      return tokAMPER;
    case '|':
      if ((d = Get()) == '|') return tokOR;
      // A lone | is no operator and leaves the switch to become tokChar, as a lone : does.
      Unget(d);
      break;
    case ':':
      if ((d = Get()) == '=') return tokASSIGN;
      Unget(d);
      break;
    case ',': return tokCOMMA;
    case ';': return tokSEMI;
    case '_': return tokUNDERSCORE;
    case '(': return tokLPAREN;
    case ')': return tokRPAREN;
    case '{': return tokLBRACE;
    case '}': return tokRBRACE;
    case '+': return tokPLUS;
    case '*': return tokSTAR;
    case '/': return tokSLASH;
    case '%': return tokPERCENT;
    case '#': return tokHASH;
    case '^': return tokCARET;
    case ']': return tokRBRACK;
    case '$': return tokDOLLAR;
    default: break;
  }
  other = c;
  return tokChar;
}

// A letter followed by letters and digits: a keyword or a name.
zemToken zemLexer::Word() {
  const int start = pos;
  char c;
  do {
    c = Get();
  } while (IsLetter(c) || IsDigit(c));
  Unget(c);
  // start counts from 0 but Mid takes a length and a position counted from 1. For "ab+" at the
  // start of the text, pos is 2 after the Unget, and Mid(2, 1) gives "ab".
  const gText word = source.Mid(pos - start, start + 1);
  for (const Keyword &k : keywords) {
    if (word == k.word) {
      if (k.token == tokBool) boolean = k.boolean;
      return k.token;
    }
  }
  text = word;
  return tokIdent;
}

// first is a digit, or a "." that a digit follows.
zemToken zemLexer::Number(char first) {
  std::string digits(1, first);
  bool isFloat = first == '.';
  char c;
  while (IsDigit(c = Get())) digits += c;
  // Only one point is taken: 1.2.3 reads as 1.2 and then .3. There is no exponent form either, so
  // 1e5 is the integer 1 followed by the name e5.
  if (!isFloat && c == '.') {
    isFloat = true;
    digits += c;
    while (IsDigit(c = Get())) digits += c;
  }
  Unget(c);
  if (isFloat) {
    dbl = ToDouble(digits);
    return tokFloat;
  }
  integer = TextToInteger(digits.c_str());
  return tokInteger;
}

// Reads up to the closing quote; the opening one has been read.
zemToken zemLexer::String() {
  text = "";
  std::string s;
  bool afterBackslash = false;  // the last character is a backslash read as such
  for (;;) {
    const char c = Get();
    if (c == '\0') {
      text = s.c_str();
      return tokBadString;
    }
    if (afterBackslash) {
      afterBackslash = false;
      if (const char e = Escape(c)) {
        // The backslash is already in s, so the escape overwrites it. An unknown escape such as \q
        // keeps both characters. After a doubled backslash the flag is clear, so a quote that
        // follows closes the string.
        s.back() = e;
        continue;
      }
      s += c;
      continue;
    }
    if (c == '"') break;
    s += c;
    afterBackslash = c == '\\';
  }
  text = s.c_str();
  return tokText;
}

void zemLexer::Describe(gOutput &out, zemToken t) const {
  switch (t) {
    case tokEnd:
    // An unclosed string has run into the end of the statement, so it is described the same way as
    // the end.
    case tokBadString: out << "carriage return"; return;
    case tokIdent: out << "identifier " << static_cast<const char *>(text); return;
    case tokBool: out << (boolean == 1 ? "True" : boolean == 0 ? "False" : "Unknown"); return;
    case tokInteger: out << "integer constant " << integer; return;
    case tokFloat: out << "floating-point constant " << dbl; return;
    case tokText: out << "text string " << static_cast<const char *>(text); return;
    case tokChar: {
      // Where char is signed, a byte of 128 or above would be negative; the conversion makes it
      // print as its value from 128 to 255.
      const unsigned char u = static_cast<unsigned char>(other);
      if (u > ' ' && u < 127)
        out << other;
      else
        out << "nonprinting character " << static_cast<int>(u);
      return;
    }
    default: break;
  }
  static const struct {
    zemToken token;
    const char *text;
  } names[] = {
      {tokAND, "AND or &&"}, {tokOR, "OR or ||"}, {tokNOT, "NOT or !"},
      {tokEQU, "="}, {tokNEQ, "!="}, {tokLTN, "<"}, {tokLEQ, "<="}, {tokGTN, ">"},
      {tokGEQ, ">="}, {tokPLUS, "+"}, {tokMINUS, "-"}, {tokSTAR, "*"}, {tokSLASH, "/"},
      {tokPERCENT, "%"}, {tokDIV, "DIV"}, {tokDOT, "."}, {tokCARET, "^"}, {tokHASH, "#"},
      {tokUNDERSCORE, "_"}, {tokAMPER, "&"}, {tokWRITE, "<<"}, {tokREAD, ">>"},
      {tokASSIGN, ":="}, {tokSEMI, ";"}, {tokCOMMA, ","}, {tokLBRACK, "["},
      {tokDBLLBRACK, "[["}, {tokRBRACK, "]"}, {tokLBRACE, "{"}, {tokRBRACE, "}"},
      {tokLPAREN, "("}, {tokRPAREN, ")"}, {tokRARROW, "->"}, {tokLARROW, "<-"},
      {tokDBLARROW, "<->"}, {tokTYPEARROW, "=:"}, {tokDOLLAR, "$"}, {tokIF, "If"},
      {tokWHILE, "While"}, {tokFOR, "For"}, {tokNEWFUNC, "NewFunction"},
      {tokDELFUNC, "DeleteFunction"}, {tokINCLUDE, "Include"}, {tokFLOAT, "Float"},
      {tokRATIONAL, "Rational"}, {tokSTDOUT, "StdOut"}, {tokNULLOUT, "NullOut"},
  };
  // A token without an entry prints nothing, so a new operator or keyword needs a row here too.
  for (const auto &n : names) {
    if (n.token == t) {
      out << n.text;
      return;
    }
  }
}
