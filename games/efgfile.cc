// The .efg file: the writer (FullEfg::WriteEfgFile) and the reader.
//
// The reader keeps all its state in one object per call, parses by hand
// with one token of lookahead and an explicit stack of the nodes still to
// be described, so neither deep trees nor hostile files reach the machine
// stack. It takes the whole input into memory first and reads names and
// numbers from there exactly as the stream's text and number readers
// would (same characters taken, same values, same failures). Sets are found through a table from (player, number in the file)
// to set, and the sorting pass runs once at the end, as in a copy; files
// written by the writer number their sets in preorder and read as if every
// node joined its set through AddMove.

#include "games/efgfile.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/gconvert.h"
#include "foundation/gmisc.h"
#include "foundation/gnumber.h"
#include "foundation/integer.h"
#include "foundation/rational.h"

// ------------------------------------------------------------ writer

namespace {

// Restores a stream's precision when the writer leaves, by any way.
class PrecisionKeeper {
 public:
  PrecisionKeeper(gOutput &out, int precision) : stream(out), saved(out.Precision()) {
    stream.SetPrecision(precision);
  }
  PrecisionKeeper(const PrecisionKeeper &) = delete;
  PrecisionKeeper &operator=(const PrecisionKeeper &) = delete;
  ~PrecisionKeeper() {
    try {
      stream.SetPrecision(saved);
    } catch (...) {
      // A destructor never throws; a stream that cannot take back its
      // precision has failed already.
    }
  }

 private:
  gOutput &stream;
  int saved;
};

void WriteName(gOutput &f, const gText &name) { f << '"' << EscapeQuotes(name) << '"'; }

}  // namespace

void FullEfg::WriteEfgFile(gOutput &f, int decimals) {
  PrecisionKeeper keep(f, decimals);
  f << "EFG 2 R ";
  WriteName(f, title);
  f << " { ";
  for (int i = 1; i <= players.Length(); ++i) {
    WriteName(f, players[i]->name);
    f << ' ';
  }
  f << "}\n";
  WriteName(f, comment);
  f << "\n\n";
  WriteEfgFile(f, root);
  // Saving is not an edit: solutions of the game keep what they know.
  dirty = false;
}

// The lines of n's subtree, in preorder.
void FullEfg::WriteEfgFile(gOutput &f, Node *n) const {
  std::vector<Node *> pre;
  Preorder(n, pre);
  for (const Node *m : pre) {
    const Infoset *s = m->infoset;
    if (!s) {
      f << "t ";
      WriteName(f, m->name);
      f << ' ';
    } else if (s->IsChanceInfoset()) {
      f << "c ";
      WriteName(f, m->name);
      f << ' ' << s->number << ' ';
      WriteName(f, s->name);
      f << ' ';
      s->PrintActions(f);
      f << ' ';
    } else {
      f << "p ";
      WriteName(f, m->name);
      f << ' ' << s->player->number << ' ' << s->number << ' ';
      WriteName(f, s->name);
      f << ' ';
      s->PrintActions(f);
      f << ' ';
    }
    if (const EFOutcome *o = m->outcome) {
      f << o->number << ' ';
      WriteName(f, o->name);
      f << " { ";
      for (int pl = 1; pl <= o->payoffs.Length(); ++pl) {
        f << o->payoffs[pl];
        f << (pl < o->payoffs.Length() ? ", " : " }");
      }
      if (o->payoffs.Length() == 0) f << '}';
      f << '\n';
    } else {
      f << "0\n";
    }
  }
}

// ------------------------------------------------------------ reader

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

enum class Tok { End, Name, Number, LBrace, RBrace, Comma, Letter, Other };

// A token of the reader. text holds the value of a name token and number
// that of a number token; for any other kind they hold nothing that is
// read, so assigning a token carries over only the one its kind uses.
struct Token {
  Token() = default;
  Token(Tok k, char c, int at) : kind(k), letter(c), line(at) {}
  Token(gText &&name, int at) : kind(Tok::Name), text(std::move(name)), line(at) {}
  Token(gNumber &&value, int at) : kind(Tok::Number), number(std::move(value)), line(at) {}
  Token(const Token &) = default;
  Token(Token &&) noexcept = default;
  Token &operator=(const Token &) = default;
  Token &operator=(Token &&t) noexcept {
    kind = t.kind;
    letter = t.letter;
    line = t.line;
    if (kind == Tok::Name)
      text = std::move(t.text);
    else if (kind == Tok::Number)
      number = std::move(t.number);
    return *this;
  }

  Tok kind = Tok::End;
  char letter = 0;
  gText text;
  gNumber number;
  int line = 1;
};

// Why a read stopped: syntax errors are also announced on gout.
struct ReadFailure {
  gText reason;
  bool syntax;
};

gText LineText(int line) { return "line " + ToText(line) + ": "; }

gText Describe(const Token &t) {
  switch (t.kind) {
    case Tok::End: return "the end of the file";
    case Tok::Name: return "a name";
    case Tok::Number: return "a number";
    case Tok::LBrace: return "'{'";
    case Tok::RBrace: return "'}'";
    case Tok::Comma: return "','";
    case Tok::Letter: return gText("'") + t.letter + "'";
    case Tok::Other: return t.letter ? gText("'") + t.letter + "'" : gText("a character");
  }
  return "a token";
}

// Elements found by (owner, number): numbers from 0 up to a bound that
// grows with the file are looked up by position, any others (negative or
// huge numbers, which only a hand-made file holds) in a map. The owner is
// a player number (0 for chance) or always 0.
template <class E>
class NumberTable {
 public:
  explicit NumberTable(size_t bound) : direct(bound) {}

  E *Find(int owner, int number) const {
    if (Direct(owner, number)) {
      if (static_cast<size_t>(owner) >= rows.size()) return nullptr;
      const std::vector<E *> &row = rows[owner];
      return static_cast<size_t>(number) < row.size() ? row[number] : nullptr;
    }
    const auto found = other.find({owner, number});
    return found == other.end() ? nullptr : found->second;
  }
  // Enters e under (owner, number), which must not be entered yet.
  void Add(int owner, int number, E *e) {
    if (Direct(owner, number)) {
      if (rows.size() <= static_cast<size_t>(owner)) rows.resize(owner + 1);
      std::vector<E *> &row = rows[owner];
      if (row.size() <= static_cast<size_t>(number)) row.resize(number + 1, nullptr);
      row[number] = e;
    } else {
      other.emplace(std::make_pair(owner, number), e);
    }
  }

 private:
  bool Direct(int owner, int number) const {
    return owner >= 0 && owner <= 64 && number >= 0 && static_cast<size_t>(number) < direct;
  }

  size_t direct;
  std::vector<std::vector<E *>> rows;
  std::map<std::pair<int, int>, E *> other;
};

}  // namespace

class EfgFileReader {
 public:
  explicit EfgFileReader(gInput &f) : in(f), sets(0), outcomes(0) {}

  FullEfg *Read(gText *reason);

 private:
  // One stack entry per node still to be described on the path from the
  // root: the node and its position among its parent's children; a null
  // node once its last sibling is done.
  struct Frame {
    Node *node;
    int index;
  };

  [[noreturn]] void Syntax(const Token &t) {
    throw ReadFailure{LineText(t.line) + "syntax error at " + Describe(t), true};
  }
  [[noreturn]] void Fail(const Token &t, const gText &why) {
    throw ReadFailure{LineText(t.line) + why, false};
  }

  bool Get(char &c) {
    if (pos >= text.size()) return false;
    c = text[pos++];
    if (c == '\n') ++line;
    return true;
  }
  void Unget(char c) {
    if (c == '\n') --line;
    --pos;
  }
  // The quoted name at pos (its opening quote included), as the text
  // reader gives it; gFileInput::ReadFailed when it never closes.
  gText ReadName();
  // The number at pos (a digit or '-'), as the number reader gives it;
  // gFileInput::ReadFailed (or the rational's error for a zero
  // denominator) when there is none.
  gNumber ReadNumber();
  // The decimal starting at start, as the stream reads a double.
  double ReadDecimal(size_t start);

  Token Next();
  // The next token, or the end token when what follows cannot be read:
  // used where the file may be complete, since the rest is then not read.
  Token NextOrEnd();
  Token Expect(Tok kind) {
    Token t = Next();
    if (t.kind != kind) Syntax(t);
    return t;
  }
  int ToInt(const Token &t, const char *what);

  void ReadHeader();
  // Reads the rest of a node line whose letter was kind, for the node on
  // top of the stack; returns the token after the line.
  Token ReadNodeLine(char kind);
  // Reads the set part of a 'p' or 'c' line from the token look on, for
  // player p and the file's set number; returns the set, existing or new.
  Infoset *ReadSet(EFPlayer *p, const Token &numberToken, Token &look);
  // Reads the outcome part from its number token on; returns the token
  // after the line.
  Token ReadOutcome(Node *n, const Token &numberToken);
  // Moves the stack to the node the next line describes.
  void Advance(bool terminal);

  gInput &in;
  std::string text;  // the whole input
  size_t pos = 0;    // the next character of text to read
  int line = 1;
  std::unique_ptr<FullEfg> game;
  std::vector<Frame> stack;
  // (player number, set number in the file) -> set; outcome number -> outcome.
  NumberTable<Infoset> sets;
  NumberTable<EFOutcome> outcomes;
  // The lists of the line being read, kept from line to line.
  std::vector<gText> actions;
  std::vector<gNumber> probs, payoffs;
};

Token EfgFileReader::Next() {
  char c;
  for (;;) {
    if (!Get(c)) return Token(Tok::End, 0, line);
    if (IsBlank(c)) continue;
    if (c != '/') break;
    char d;
    if (!Get(d)) return Token(Tok::Other, '/', line);
    if (d == '/') {
      while (Get(c) && c != '\n') {
      }
    } else if (d == '*') {
      // After each '*' one more character is read; the comment ends when it
      // is '/'.
      bool closed = false;
      while (!closed && Get(c)) {
        if (c == '*') {
          if (!Get(c)) break;
          closed = c == '/';
        }
      }
    } else {
      Unget(d);
      return Token(Tok::Other, '/', line);
    }
  }
  const int at = line;
  if (IsLetter(c)) return Token(Tok::Letter, c, at);
  switch (c) {
    case '"': {
      --pos;
      Token t(ReadName(), at);
      for (int i = 0; i < t.text.Length(); ++i)
        if (t.text[i] == '\n') ++line;
      return t;
    }
    case '{': return Token(Tok::LBrace, 0, at);
    case '}': return Token(Tok::RBrace, 0, at);
    case ',': return Token(Tok::Comma, 0, at);
    default: break;
  }
  if (IsDigit(c) || c == '-') {
    --pos;
    Token t(ReadNumber(), at);
    if (t.number.Precision() == precDOUBLE && !std::isfinite(t.number.ToDouble()))
      Fail(t, "a number too large for a double");
    return t;
  }
  return Token(Tok::Other, c, at);
}

// name := '"' ( '\"' | '\\' | '\' other | other )* '"'
// A backslash keeps the character after it, and itself too unless that is a
// quote or a backslash.
gText EfgFileReader::ReadName() {
  gText name;
  ++pos;  // the opening quote
  for (;;) {
    if (pos >= text.size()) throw gFileInput::ReadFailed();
    const char c = text[pos++];
    if (c == '"') return name;
    if (c != '\\') {
      name += c;
      continue;
    }
    if (pos >= text.size()) throw gFileInput::ReadFailed();
    const char d = text[pos++];
    if (d != '"' && d != '\\') name += '\\';
    name += d;
  }
}

namespace {

// The value of the count decimal digits at digits (0 for none), as
// TextToInteger gives it; up to 18 digits fit a long.
gInteger WholeNumber(const char *digits, size_t count) {
  if (count > 18) return TextToInteger(std::string(digits, count).c_str(), 10);
  long v = 0;
  for (size_t i = 0; i < count; ++i) v = v * 10 + (digits[i] - '0');
  return gInteger(v);
}

}  // namespace

// number := '-'? digit* ( '.' ... | '/' digit* )?  with a digit or a point
// after the sign; a point makes it a decimal, read again from its start.
gNumber EfgFileReader::ReadNumber() {
  const size_t start = pos;
  auto isDigit = [this](size_t at) { return at < text.size() && IsDigit(text[at]); };
  bool negative = false;
  if (text[pos] == '-') {
    negative = true;
    ++pos;
    // A lone '-' is not a number.
    if (!(isDigit(pos) || (pos < text.size() && text[pos] == '.'))) throw gFileInput::ReadFailed();
  }
  const size_t numerator = pos;
  while (isDigit(pos)) ++pos;
  const size_t numeratorDigits = pos - numerator;
  if (pos < text.size() && text[pos] == '.') return gNumber(ReadDecimal(start));
  gInteger num = WholeNumber(text.data() + numerator, numeratorDigits);
  if (negative) num.Negate();
  // Without a denominator the value is the integer itself, already in
  // lowest terms; so is "n/1". "n/" has no denominator digits: a zero
  // denominator, which gRational reports and refuses.
  if (pos >= text.size() || text[pos] != '/') return gNumber(num);
  const size_t denominator = ++pos;
  while (isDigit(pos)) ++pos;
  const size_t denominatorDigits = pos - denominator;
  if (denominatorDigits == 1 && text[denominator] == '1') return gNumber(gRational(num));
  return gNumber(gRational(num, WholeNumber(text.data() + denominator, denominatorDigits)));
}

// The plain forms [-]digits.digits[(e|E)[+-]digits] are converted here,
// as the stream's scan converts them (the C library's conversion in the C
// locale); anything else goes to the stream's own scan over a copy of the
// word, which takes as many characters and fails alike.
double EfgFileReader::ReadDecimal(size_t start) {
  size_t at = start, digits = 0;
  if (text[at] == '-') ++at;
  for (; at < text.size() && IsDigit(text[at]); ++at) ++digits;
  ++at;  // the point
  for (; at < text.size() && IsDigit(text[at]); ++at) ++digits;
  bool plain = digits > 0;
  if (plain && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t e = at + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) ++e;
      at = e;
    } else {
      plain = false;
    }
  }
  if (plain) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    if (c) {
      const std::string word = text.substr(start, at - start);
      char *end = nullptr;
      const double d = strtod_l(word.c_str(), &end, c);
      if (end == word.c_str() + word.size()) {
        pos = at;
        return d;
      }
    }
  }
  size_t stop = start;
  while (stop < text.size() && text[stop] != '\0' && !IsBlank(text[stop])) ++stop;
  const std::string word = text.substr(start, stop - start);
  gStringInput scan(word.c_str());
  double d;
  scan >> d;  // throws ReadFailed as the stream would
  pos = start + static_cast<size_t>(scan.Position());
  return d;
}

Token EfgFileReader::NextOrEnd() {
  try {
    return Next();
  } catch (const gException &) {
    Token t;
    t.line = line;
    return t;
  } catch (const ReadFailure &) {
    Token t;
    t.line = line;
    return t;
  }
}

int EfgFileReader::ToInt(const Token &t, const char *what) {
  int n = 0;
  bool ok = false;
  int64_t word;
  if (t.number.IsWordInteger(word)) {
    ok = word >= INT_MIN && word <= INT_MAX;
    n = static_cast<int>(word);
  } else if (t.number.IsInteger()) {
    if (t.number.Precision() == precDOUBLE) {
      ok = gToIntChecked(t.number.ToDouble(), n);
    } else {
      // ToLong saturates to 32 bits, which would let a huge number name
      // set INT_MAX: compare with the bounds first.
      const gInteger num = t.number.ToRational().Numerator();
      ok = num >= static_cast<long>(INT_MIN) && num <= static_cast<long>(INT_MAX) &&
           gToIntChecked(num.ToLong(), n);
    }
  }
  if (!ok) {
    gStringOutput written;
    written << t.number;
    Fail(t, gText(what) + " " + written.Text() + " is not an integer");
  }
  return n;
}

void EfgFileReader::ReadHeader() {
  const char *expect = "EFG 2 ";
  char c;
  for (int i = 0; i < 6; ++i)
    if (!Get(c) || c != expect[i]) throw ReadFailure{"line 1: not an .efg file header", false};
  if (!Get(c) || (c != 'D' && c != 'R'))
    throw ReadFailure{"line 1: the header must name D or R", false};
}

FullEfg *EfgFileReader::Read(gText *reason) {
  try {
    in.Seek(0);
    for (char chunk[1 << 16];;) {
      const size_t got = in.ReadChars(chunk, sizeof chunk);
      text.append(chunk, got);
      if (got < sizeof chunk) break;
    }
    ReadHeader();
    // A file cannot hold more sets or outcomes than it has characters.
    sets = NumberTable<Infoset>(text.size() + 1);
    outcomes = NumberTable<EFOutcome>(text.size() + 1);

    // file := title-name player-list [comment-name] node-line+
    const gText title = Expect(Tok::Name).text;
    Expect(Tok::LBrace);
    gBlock<gText> names;
    Token t = Next();
    for (; t.kind == Tok::Name; t = Next()) names.Append(t.text);
    if (t.kind != Tok::RBrace) Syntax(t);
    Token look = Next();
    gText comment;
    if (look.kind == Tok::Name) {
      comment = look.text;
      look = Next();
    }

    game = std::make_unique<FullEfg>();
    game->SetSortFlag(false);
    game->SetTitle(title);
    game->SetComment(comment);
    for (int i = 1; i <= names.Length(); ++i) game->NewPlayer()->SetName(names[i]);
    stack.push_back({game->RootNode(), 0});

    auto startsNode = [](const Token &tok) {
      return tok.kind == Tok::Letter && (tok.letter == 'p' || tok.letter == 'c' || tok.letter == 't');
    };
    if (!startsNode(look)) Syntax(look);
    // After a complete node line, anything that cannot start another one
    // ends the file; the rest is not read.
    do {
      if (!stack.back().node) Fail(look, "a node line after the last node of the tree");
      look = ReadNodeLine(look.letter);
    } while (startsNode(look));

    game->SetSortFlag(true);
    game->SortInfosets();
    game->Reindex();
    game->ClearDirty();
    return game.release();
  } catch (const ReadFailure &failure) {
    if (failure.syntax) gout << "parse error\n";
    if (reason) *reason = failure.reason;
  } catch (const std::bad_alloc &) {
    // A game too large for the memory left is no fault of the file.
    throw;
  } catch (const gException &e) {
    // What the number and text readers refuse (a bad number, a zero
    // denominator, a name that never closes).
    if (reason) *reason = LineText(line) + e.Message();
  }
  game.reset();
  return nullptr;
}

Token EfgFileReader::ReadNodeLine(char kind) {
  Node *n = stack.back().node;
  n->SetName(Expect(Tok::Name).text);
  Token look;
  if (kind == 't') {
    look = Next();
  } else {
    EFPlayer *p = game->Chance();
    if (kind == 'p') {
      const Token pt = Expect(Tok::Number);
      const int pl = ToInt(pt, "player");
      if (pl < 1 || pl > game->NumPlayers())
        Fail(pt, "player " + ToText(pl) + " in a game of " + ToText(game->NumPlayers()) +
                     " players");
      p = game->GetPlayer(pl);
    }
    const Token st = Expect(Tok::Number);
    look = Next();
    game->JoinAsMove(ReadSet(p, st, look), n);
  }
  if (look.kind != Tok::Number) Syntax(look);
  Token after = ReadOutcome(n, look);
  Advance(kind == 't');
  return after;
}

Infoset *EfgFileReader::ReadSet(EFPlayer *p, const Token &numberToken, Token &look) {
  const int number = ToInt(numberToken, "information set");
  Infoset *s = sets.Find(p->GetNumber(), number);
  auto whose = [p] { return p->IsChance() ? gText("chance") : "player " + ToText(p->GetNumber()); };
  if (look.kind != Tok::Name) {
    if (!s)
      Fail(numberToken, "information set " + ToText(number) + " of " + whose() + " is not defined");
    return s;
  }

  // set-name '{' name+ '}'  or, for chance,  set-name '{' (name number)+ '}'
  const Token nameToken(std::move(look.text), look.line);
  Expect(Tok::LBrace);
  actions.clear();
  probs.clear();
  Token t = Expect(Tok::Name);
  while (t.kind == Tok::Name) {
    actions.push_back(std::move(t.text));
    if (p->IsChance()) probs.push_back(Expect(Tok::Number).number);
    t = Next();
  }
  if (t.kind != Tok::RBrace) Syntax(t);
  look = Next();
  const int count = static_cast<int>(actions.size());

  if (s) {
    if (s->GetName() != nameToken.text)
      Fail(nameToken, "information set " + ToText(number) + " of " + whose() + " was named \"" +
                          s->GetName() + "\"");
    bool same = s->NumActions() == count;
    for (int i = 1; same && i <= count; ++i) {
      same = s->GetAction(i)->GetName() == actions[i - 1];
      if (same && p->IsChance()) same = game->ChanceProb(s, i) == probs[i - 1];
    }
    if (!same)
      Fail(nameToken, "information set " + ToText(number) + " of " + whose() +
                          " was given other actions");
    return s;
  }
  s = game->CreateInfoset(number, p, count);
  sets.Add(p->GetNumber(), number, s);
  s->SetName(nameToken.text);
  for (int i = 1; i <= count; ++i) {
    s->GetAction(i)->SetName(actions[i - 1]);
    if (p->IsChance()) game->SetChanceProb(s, i, probs[i - 1]);
  }
  return s;
}

Token EfgFileReader::ReadOutcome(Node *n, const Token &numberToken) {
  const int number = ToInt(numberToken, "outcome");
  EFOutcome *o = nullptr;
  if (number > 0) o = outcomes.Find(0, number);
  Token look = NextOrEnd();
  if (look.kind != Tok::Name) {
    if (number != 0 && !o) Fail(numberToken, "outcome " + ToText(number) + " is not defined");
    n->SetOutcome(o);
    return look;
  }

  // outcome-name '{' number ([','] number)* '}'
  const Token nameToken(std::move(look.text), look.line);
  Expect(Tok::LBrace);
  payoffs.clear();
  payoffs.push_back(Expect(Tok::Number).number);
  Token t = Next();
  for (;;) {
    if (t.kind == Tok::Comma) t = Expect(Tok::Number);
    if (t.kind == Tok::Number) {
      payoffs.push_back(std::move(t.number));
      t = Next();
    } else if (t.kind == Tok::RBrace) {
      break;
    } else {
      Syntax(t);
    }
  }
  const int count = static_cast<int>(payoffs.size());
  if (count != game->NumPlayers())
    Fail(nameToken, ToText(count) + " payoffs for " + ToText(game->NumPlayers()) +
                        " players");
  if (o) {
    if (o->GetName() != nameToken.text)
      Fail(nameToken, "outcome " + ToText(number) + " was named \"" + o->GetName() + "\"");
    for (int pl = 1; pl <= count; ++pl)
      if (o->Payoffs()[pl] != payoffs[pl - 1])
        Fail(nameToken, "outcome " + ToText(number) + " was given other payoffs");
  } else {
    o = game->CreateOutcomeByIndex(number);
    if (number > 0) outcomes.Add(0, number, o);
    o->SetName(nameToken.text);
    for (int pl = 1; pl <= count; ++pl) game->SetPayoff(o, pl, payoffs[pl - 1]);
  }
  n->SetOutcome(o);
  return NextOrEnd();
}

void EfgFileReader::Advance(bool terminal) {
  if (!terminal) {
    stack.push_back({stack.back().node->GetChild(1), 1});
    return;
  }
  auto toNextSibling = [](Frame &f) {
    const Node *parent = f.node->GetParent();
    if (parent && f.index < parent->NumChildren()) {
      f = {parent->GetChild(f.index + 1), f.index + 1};
    } else {
      f = {nullptr, 0};
    }
  };
  toNextSibling(stack.back());
  while (!stack.back().node && stack.size() > 1) {
    stack.pop_back();
    toNextSibling(stack.back());
  }
}

FullEfg *ReadEfgFile(gInput &f, gText *reason) {
  EfgFileReader reader(f);
  return reader.Read(reason);
}
