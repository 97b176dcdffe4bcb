#ifndef LANGUAGE_ZEMLEXER_H
#define LANGUAGE_ZEMLEXER_H

// The lexer of the language: splits one statement text into tokens.
//
// Invariants:
//  - the read position never passes the end of the text; reading there
//    yields NUL, which becomes the end-of-statement token;
//  - the line number counts every line feed and carriage return read, and
//    drops again when one is put back;
//  - the value fields (Text, Bool, Double, Integer, Char) hold the value of
//    the last token of their kind and are left alone by other tokens.
// Words are case-sensitive and whole identifiers only; operators are read
// longest first.

#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "foundation/integer.h"

enum zemToken {
  tokEnd,        // the end of the statement
  tokIdent,      // a name: Text()
  tokBool,       // True, False, Unknown: Bool() is 1, 0, 2
  tokInteger,    // digits: Integer()
  tokFloat,      // digits "." digits, digits ".", "." digits: Double()
  tokText,       // a string between double quotes: Text()
  tokBadString,  // a string the statement ends in; no production takes it
  tokChar,       // a character that is no token: Char()
  tokAND, tokOR, tokNOT,
  tokEQU, tokNEQ, tokLTN, tokLEQ, tokGTN, tokGEQ,
  tokPLUS, tokMINUS, tokSTAR, tokSLASH, tokPERCENT, tokDIV, tokDOT, tokCARET,
  tokHASH, tokUNDERSCORE, tokAMPER, tokWRITE, tokREAD,
  tokASSIGN, tokSEMI, tokCOMMA,
  tokLBRACK, tokDBLLBRACK, tokRBRACK, tokLBRACE, tokRBRACE, tokLPAREN, tokRPAREN,
  tokRARROW, tokLARROW, tokDBLARROW, tokTYPEARROW, tokDOLLAR,
  tokIF, tokWHILE, tokFOR, tokNEWFUNC, tokDELFUNC, tokINCLUDE,
  tokFLOAT, tokRATIONAL, tokSTDOUT, tokNULLOUT
};

class zemLexer {
 public:
  zemLexer() = default;
  // Starts reading text from its first character at line number line.
  zemLexer(const gText &statement, int startLine) { Reset(statement, startLine); }
  void Reset(const gText &text, int line);

  // Reads the next token.
  zemToken Next();

  int Line() const { return line; }
  const gText &Text() const { return text; }
  int Bool() const { return boolean; }
  double Double() const { return dbl; }
  const gInteger &Integer() const { return integer; }
  char Char() const { return other; }

  // Writes how error messages name token t, the last one read: its
  // description, with the value for identifiers, constants and strings
  // (a floating constant in out's current number format).
  void Describe(gOutput &out, zemToken t) const;

 private:
  char Get();
  void Unget(char c);
  zemToken Word();
  zemToken Number(char first);
  zemToken String();

  gText source;
  int pos = 0;
  int line = 0;

  gText text;
  int boolean = 0;
  double dbl = 0.0;
  gInteger integer;
  char other = '\0';
};

#endif  // LANGUAGE_ZEMLEXER_H
