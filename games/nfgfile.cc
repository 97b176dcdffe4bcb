// The .nfg file format: Nfg::WriteNfgFile and ReadNfgFile.
//
// The reader is a hand-written recursive-descent parser over a small lexer.
// All its state lives in one NfgReader made per call, so reads may overlap
// and nothing survives a read. The grammar has a fixed nesting depth, so
// the parser needs no stack at all. Every failure is reported as a reason
// naming the line, and the game under construction is destroyed: a failed
// read leaves nothing behind and throws nothing.

#include <cctype>
#include <cmath>
#include <memory>
#include <new>

#include "foundation/gconvert.h"
#include "foundation/gmisc.h"
#include "games/nfg.h"

// ---------------------------------------------------------------- writer

namespace {

// Sets a stream's precision for the life of the object and restores the
// old one on every way out, exceptions included.
class PrecisionGuard {
 public:
  PrecisionGuard(gOutput &f, int decimals) : out(f), saved(f.Precision()) {
    out.SetPrecision(decimals);
  }
  ~PrecisionGuard() {
    try {
      out.SetPrecision(saved);
    } catch (...) {
      // Setting a precision writes nothing; no destructor throws.
    }
  }
  PrecisionGuard(const PrecisionGuard &) = delete;
  PrecisionGuard &operator=(const PrecisionGuard &) = delete;

 private:
  gOutput &out;
  int saved;
};

void WriteQuoted(gOutput &f, const gText &s) {
  f << '"' << EscapeQuotes(s) << '"';
}

}  // namespace

void Nfg::WriteNfgFile(gOutput &f, int decimals) const {
  PrecisionGuard guard(f, decimals);
  f << "NFG 1 R ";
  WriteQuoted(f, title);
  f << " { ";
  for (int pl = 1; pl <= players.Length(); ++pl) {
    WriteQuoted(f, players[pl]->name);
    f << ' ';
  }
  f << "}\n\n{ ";
  for (int pl = 1; pl <= players.Length(); ++pl) {
    f << "{ ";
    const gArray<Strategy *> &strats = players[pl]->strategies;
    for (int j = 1; j <= strats.Length(); ++j) {
      WriteQuoted(f, strats[j]->name);
      f << ' ';
    }
    f << "}\n";
  }
  f << "}\n";
  WriteQuoted(f, comment);
  f << "\n\n{\n";
  for (int k = 1; k <= outcomes.Length(); ++k) {
    const NFOutcome *o = outcomes[k];
    f << "{ ";
    WriteQuoted(f, o->name);
    f << ' ';
    for (int pl = 1; pl <= o->payoffs.Length(); ++pl) {
      if (pl > 1) f << ", ";
      f << o->payoffs[pl];
    }
    f << " }\n";
  }
  f << "}\n";
  for (const NFOutcome *o : table) {
    f << (o ? o->number : 0);
    f << ' ';
  }
  f << '\n';
  dirty = false;
}

// ---------------------------------------------------------------- reader

namespace {

enum class Tok { End, Text, Number, LBrace, RBrace, Comma, Word, Slash, Other, Bad };

// Thrown inside the reader only; Read turns it into the reason.
struct ReadFailure {
  gText reason;
};

}  // namespace

// Declared a friend of Nfg, for the cell setter that leaves the
// association alone and for the dirty flag.
class NfgFileReader {
 public:
  explicit NfgFileReader(gInput &f) : in(f) {}

  // The game read from the start of the input; throws ReadFailure or the
  // errors of the game model and the foundation.
  Nfg *Read();
  int Line() const { return line; }

 private:
  // ---- lexer
  bool Get(char &c) {
    if (!in.GetChar(c)) return false;
    if (c == '\n') ++line;
    return true;
  }
  void Unget(char c) {
    in.UngetChar(c);
    if (c == '\n') --line;
  }
  // Reads the next token into tok (and text or number).
  void Next();
  void SkipLineComment();
  void SkipBlockComment();
  void ReadText();
  void ReadNumber(char first);

  // ---- parser
  [[noreturn]] void Fail(const gText &why) { throw ReadFailure{"line " + ToText(line) + ": " + why}; }
  [[noreturn]] void SyntaxError();
  void Expect(Tok t) {
    if (tok != t) SyntaxError();
  }
  void ReadHeader();
  void ReadStrategyPart();
  void BuildGame();
  void ReadOutcomeForm();
  void ReadPayoffForm();
  int ToIntChecked(const gNumber &x, const char *what);

  gInput &in;
  int line = 1;
  Tok tok = Tok::End;
  gText text;
  gNumber number;
  char other = '\0';
  gText badReason;

  gText title, comment;
  gBlock<gText> playerNames;
  gBlock<gNumber> counts;
  gBlock<gText> strategyNames;
  gBlock<int> listCounts;  // strategies per player list, for the names form
  bool namesForm = false;
  std::unique_ptr<Nfg> game;
};

namespace {

bool IsSpaceChar(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
bool IsLetterChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

void NfgFileReader::SkipLineComment() {
  char c;
  while (Get(c))
    if (c == '\n') return;
}

// "/*" up to the next "*/", or to the end of the input.
void NfgFileReader::SkipBlockComment() {
  char c;
  bool star = false;
  while (Get(c)) {
    if (star && c == '/') return;
    star = (c == '*');
  }
}

void NfgFileReader::ReadText() {
  // The foundation's text reader takes the quoted string from the opening
  // quote on: \" is a quote, \\ a backslash, and a backslash before any
  // other character stays with it.
  Unget('"');
  try {
    in >> text;
  } catch (const gFileInput::ReadFailed &) {
    badReason = "a text is not closed before the end of the file";
    tok = Tok::Bad;
    return;
  }
  for (int i = 0; i < text.Length(); ++i)
    if (text[i] == '\n') ++line;
  tok = Tok::Text;
}

// number := ['-'] digits [ '/' digits ] | ['-'] digits '.' ...
// The form of the foundation's number reader: a '.' after the digits makes
// the whole number a decimal, read again from its first character by the
// stream's double input. Zero denominators, numbers the integers cannot
// hold and decimals that are not finite are refused here, as bad tokens.
void NfgFileReader::ReadNumber(char first) {
  const long start = in.Position() - 1;
  tok = Tok::Bad;
  std::string numerator, denominator;
  bool negative = false;
  char c = first;
  bool more = true;
  if (c == '-') {
    negative = true;
    more = Get(c);
    if (!more || !(IsDigitChar(c) || c == '.')) {
      if (more) Unget(c);
      badReason = "a '-' is not followed by a number";
      return;
    }
  }
  while (more && IsDigitChar(c)) {
    numerator += c;
    more = Get(c);
  }
  if (more && c == '.') {
    in.SetPosition(start);
    double d = 0.0;
    try {
      in >> d;
    } catch (const gException &) {
      badReason = "a decimal number cannot be read";
      return;
    }
    if (!std::isfinite(d)) {
      badReason = "a decimal number is too large";
      return;
    }
    number = gNumber(d);
    tok = Tok::Number;
    return;
  }
  bool fraction = false;
  if (more && c == '/') {
    fraction = true;
    more = Get(c);
    while (more && IsDigitChar(c)) {
      denominator += c;
      more = Get(c);
    }
  }
  if (more) Unget(c);
  if (fraction && denominator.find_first_not_of('0') == std::string::npos) {
    badReason = "the number " + gText(negative ? "-" : "") + gText(numerator.c_str()) + "/" +
                gText(denominator.c_str()) + " has a zero denominator";
    return;
  }
  try {
    gInteger num = TextToInteger(numerator.c_str(), 10);
    if (negative) num.Negate();
    if (fraction)
      number = gNumber(gRational(num, TextToInteger(denominator.c_str(), 10)));
    else
      number = gNumber(num);
  } catch (const gException &) {
    badReason = "a number is too large";
    return;
  }
  tok = Tok::Number;
}

void NfgFileReader::Next() {
  char c;
  for (;;) {
    if (!Get(c)) {
      tok = Tok::End;
      return;
    }
    if (IsSpaceChar(c)) continue;
    if (c == '/') {
      char d;
      if (!Get(d)) {
        tok = Tok::Slash;
        return;
      }
      if (d == '/') {
        SkipLineComment();
        continue;
      }
      if (d == '*') {
        SkipBlockComment();
        continue;
      }
      Unget(d);
      tok = Tok::Slash;
      return;
    }
    break;
  }
  if (c == '"') {
    ReadText();
  } else if (IsDigitChar(c) || c == '-') {
    ReadNumber(c);
  } else if (IsLetterChar(c)) {
    text = gText(c);
    char d;
    while (Get(d)) {
      if (!IsLetterChar(d)) {
        Unget(d);
        break;
      }
      text += d;
    }
    tok = Tok::Word;
  } else if (c == '{') {
    tok = Tok::LBrace;
  } else if (c == '}') {
    tok = Tok::RBrace;
  } else if (c == ',') {
    tok = Tok::Comma;
  } else {
    other = c;
    tok = Tok::Other;
  }
}

void NfgFileReader::SyntaxError() {
  if (tok == Tok::Bad) Fail(badReason);
  gText found;
  switch (tok) {
    case Tok::End: found = "the end of the file"; break;
    case Tok::Text: found = "a text"; break;
    case Tok::Number: found = "the number " + ToText(number); break;
    case Tok::LBrace: found = "\"{\""; break;
    case Tok::RBrace: found = "\"}\""; break;
    case Tok::Comma: found = "\",\""; break;
    case Tok::Word: found = "the word " + text.Left(20); break;
    case Tok::Slash: found = "\"/\""; break;
    default:
      if (static_cast<unsigned char>(other) >= 32 && static_cast<unsigned char>(other) < 127)
        found = "\"" + gText(other) + "\"";
      else
        found = "the character code " + ToText(static_cast<int>(static_cast<unsigned char>(other)));
      break;
  }
  gout << "parse error\n";
  Fail("syntax error at " + found);
}

// header := "NFG 1 " ('D' | 'R') text '{' text+ '}' strategy-part [text]
void NfgFileReader::ReadHeader() {
  in.Seek(0);
  static const char expected[] = "NFG 1 ";
  for (const char *p = expected; *p; ++p) {
    char c;
    if (!Get(c) || c != *p) Fail("the file does not start with \"NFG 1 D\" or \"NFG 1 R\"");
  }
  char c;
  if (!Get(c) || (c != 'D' && c != 'R'))
    Fail("the file does not start with \"NFG 1 D\" or \"NFG 1 R\"");

  Next();
  Expect(Tok::Text);
  title = text;
  Next();
  Expect(Tok::LBrace);
  Next();
  Expect(Tok::Text);
  while (tok == Tok::Text) {
    playerNames.Append(text);
    Next();
  }
  Expect(Tok::RBrace);
  Next();
  ReadStrategyPart();
  Next();
  if (tok == Tok::Text) {
    comment = text;
    Next();
  }
  if (tok == Tok::Bad) SyntaxError();
}

// strategy-part := '{' number+ '}' | '{' player-list+ '}'
// player-list   := '{' text+ '}'
void NfgFileReader::ReadStrategyPart() {
  Expect(Tok::LBrace);
  Next();
  if (tok == Tok::Number) {
    while (tok == Tok::Number) {
      counts.Append(number);
      Next();
    }
    Expect(Tok::RBrace);
    return;
  }
  Expect(Tok::LBrace);
  namesForm = true;
  while (tok == Tok::LBrace) {
    listCounts.Append(0);
    Next();
    Expect(Tok::Text);
    while (tok == Tok::Text) {
      strategyNames.Append(text);
      ++listCounts[listCounts.Last()];
      Next();
    }
    Expect(Tok::RBrace);
    Next();
  }
  Expect(Tok::RBrace);
}

int NfgFileReader::ToIntChecked(const gNumber &x, const char *what) {
  int value = 0;
  if (!gToIntChecked(x.ToDouble(), value)) Fail(gText(what) + " " + ToText(x) + " is out of range");
  return value;
}

void NfgFileReader::BuildGame() {
  const int players = playerNames.Length();
  const int given = namesForm ? listCounts.Length() : counts.Length();
  if (given != players) {
    Fail(ToText(players) + (players == 1 ? " player name but " : " player names but ") +
         ToText(given) + (namesForm ? " strategy lists" : " strategy counts"));
  }
  gArray<int> dim(players);
  for (int pl = 1; pl <= players; ++pl) {
    dim[pl] = namesForm ? listCounts[pl] : ToIntChecked(counts[pl], "the strategy count");
    if (dim[pl] < 1)
      Fail("player " + ToText(pl) + " has " + ToText(dim[pl]) + " strategies");
  }
  if (NfgCellCount(dim) < 0)
    Fail("the game would have more than " + ToText(NfgMaxCells) + " contingencies");
  game.reset(new Nfg(dim));
  for (int pl = 1; pl <= players; ++pl) game->Players()[pl]->SetName(playerNames[pl]);
  if (namesForm) {
    int k = 1;
    for (int pl = 1; pl <= players; ++pl)
      for (int j = 1; j <= dim[pl]; ++j) game->Strategies(pl)[j]->SetName(strategyNames[k++]);
  }
  game->SetTitle(title);
  game->SetComment(comment);
}

// body (outcome form) := '{' outcome* '}' number+
// outcome             := '{' text number ([','] number)* '}'
void NfgFileReader::ReadOutcomeForm() {
  Nfg &g = *game;
  const int players = g.NumPlayers();
  Next();
  while (tok == Tok::LBrace) {
    Next();
    Expect(Tok::Text);
    NFOutcome *o = g.NewOutcome();
    o->SetName(text);
    Next();
    Expect(Tok::Number);
    gBlock<gNumber> payoffs;
    for (;;) {
      payoffs.Append(number);
      Next();
      if (tok == Tok::Comma) {
        Next();
        Expect(Tok::Number);
      } else if (tok != Tok::Number) {
        break;
      }
    }
    Expect(Tok::RBrace);
    if (payoffs.Length() > players) {
      Fail(ToText(payoffs.Length()) + " payoffs for " + ToText(players) +
           (players == 1 ? " player" : " players"));
    }
    for (int pl = 1; pl <= payoffs.Length(); ++pl) g.SetPayoff(o, pl, payoffs[pl]);
    Next();
  }
  Expect(Tok::RBrace);
  Next();
  Expect(Tok::Number);
  const int cells = g.NumCells();
  for (int c = 1; tok == Tok::Number; ++c) {
    if (c > cells)
      Fail("more cell numbers than the " + ToText(cells) + " contingencies");
    if (number == gNumber(0)) {
      g.SetCell(c, nullptr);
    } else {
      int k = 0;
      if (!gToIntChecked(number.ToDouble(), k) || k < 1 || k > g.NumOutcomes()) {
        Fail("cell " + ToText(c) + " names outcome " + ToText(number) + ", but the game has " +
             ToText(g.NumOutcomes()) + (g.NumOutcomes() == 1 ? " outcome" : " outcomes"));
      }
      g.SetCell(c, g.Outcomes()[k]);
    }
    Next();
  }
  if (tok == Tok::Bad) SyntaxError();
}

// body (payoff form) := number+, the payoffs of players 1..n of each
// contingency in table order, each contingency its own unnamed outcome.
void NfgFileReader::ReadPayoffForm() {
  Nfg &g = *game;
  const int players = g.NumPlayers(), cells = g.NumCells();
  int c = 1, pl = 1;
  NFOutcome *o = nullptr;
  while (tok == Tok::Number) {
    if (pl > players) {
      ++c;
      pl = 1;
    }
    if (c > cells)
      Fail("more payoffs than the " + ToText(cells) + " contingencies hold");
    if (pl == 1) {
      o = g.NewOutcome();
      g.SetCell(c, o);
    }
    g.SetPayoff(o, pl, number);
    ++pl;
    Next();
  }
  if (tok == Tok::Bad) SyntaxError();
}

Nfg *NfgFileReader::Read() {
  ReadHeader();
  BuildGame();
  if (tok == Tok::LBrace)
    ReadOutcomeForm();
  else if (tok == Tok::Number)
    ReadPayoffForm();
  else
    SyntaxError();
  game->dirty = false;
  return game.release();
}

int ReadNfgFile(gInput &f, Nfg *&nfg, gText *reason) {
  gText why;
  if (nfg) {
    why = "internal error: ReadNfgFile needs an empty game pointer";
  } else {
    NfgFileReader reader(f);
    try {
      nfg = reader.Read();
      return 1;
    } catch (const ReadFailure &e) {
      why = e.reason;
    } catch (const std::bad_alloc &) {
      // A game too large for the memory left is no fault of the file.
      throw;
    } catch (const gException &e) {
      why = "line " + ToText(reader.Line()) + ": " + e.Message();
    }
    nfg = nullptr;
  }
  if (reason) *reason = why;
  return 0;
}
