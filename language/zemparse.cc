#include "language/zemparse.h"

#include <memory>
#include <new>
#include <exception>
#include <vector>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/portion.h"
#include "language/zemexpr.h"
#include "language/zemlexer.h"
#include "language/zemparsedef.h"
#include "language/zemstatus.h"

namespace {

using Node = std::unique_ptr<zemExpression>;

// A subtree with its depth: how deep evaluating and deleting it recurse.
struct Parsed {
  Node node;
  int depth = 0;
};

// Thrown once a failure has been reported (or, for a nested definition,
// deliberately not reported); every owner on the way frees its nodes.
struct ParseFailure {};

// Operator levels, lowest first; 0 for a token that is no infix operator.
int InfixLevel(zemToken t) {
  switch (t) {
    case tokSEMI: return 1;
    case tokASSIGN: return 3;
    case tokWRITE:
    case tokREAD: return 4;
    case tokOR: return 5;
    case tokAND: return 6;
    case tokEQU:
    case tokNEQ:
    case tokLTN:
    case tokLEQ:
    case tokGTN:
    case tokGEQ: return 8;
    case tokPLUS:
    case tokMINUS:
    case tokAMPER: return 9;
    case tokSTAR:
    case tokSLASH:
    case tokPERCENT:
    case tokDIV:
    case tokDOT: return 10;
    case tokCARET: return 11;
    case tokHASH:
    case tokUNDERSCORE: return 13;
    default: return 0;
  }
}

const char *InfixFunction(zemToken t) {
  switch (t) {
    case tokWRITE: return "Write";
    case tokREAD: return "Read";
    case tokOR: return "Or";
    case tokAND: return "And";
    case tokEQU: return "Equal";
    case tokNEQ: return "NotEqual";
    case tokLTN: return "Less";
    case tokLEQ: return "LessEqual";
    case tokGTN: return "Greater";
    case tokGEQ: return "GreaterEqual";
    case tokPLUS: return "Plus";
    case tokMINUS: return "Minus";
    case tokAMPER: return "Concat";
    case tokSTAR: return "Times";
    case tokSLASH: return "Divide";
    case tokPERCENT: return "Modulus";
    case tokDIV: return "IntegerDivide";
    case tokDOT: return "Dot";
    case tokCARET: return "Power";
    case tokHASH: return "NthChild";
    case tokUNDERSCORE: return "NthElement";
    default: return "";
  }
}

bool StartsExpression(zemToken t) {
  switch (t) {
    case tokIdent: case tokBool: case tokInteger: case tokFloat: case tokText:
    case tokSTDOUT: case tokNULLOUT: case tokFLOAT: case tokRATIONAL: case tokDOLLAR:
    case tokLBRACE: case tokLPAREN: case tokWRITE: case tokNOT: case tokPLUS: case tokMINUS:
    case tokIF: case tokWHILE: case tokFOR: case tokNEWFUNC: case tokDELFUNC:
      return true;
    default:
      return false;
  }
}

// Reports an error raised while something of the statement ran, as the
// statement driver reports run-time errors. The quit exception passes.
void ReportRunError() {
  try {
    throw;
  } catch (zemQuitOccurred &) {
    throw;
  } catch (zemRuntimeError &e) {
    gout << "ERROR: " << e.Message() << "\n";
  } catch (gException &e) {
    gout << "EXCEPTION: " << e.Message() << "\n";
  } catch (std::bad_alloc &) {
    gout << "EXCEPTION: " << gNewFailed().Message() << "\n";
  } catch (std::exception &e) {
    gout << "EXCEPTION: " << e.what() << "\n";
  }
}

class zemParser {
 public:
  zemParser(const gText &text, const gText &file, int line, const gText &raw)
      : lex(text, line), fileName(file), rawText(raw) {}

  // statement: expression END
  Node Statement() {
    Advance();
    Parsed e = Expression(1);
    if (tok != tokEnd) Error();
    return std::move(e.node);
  }

  // Clears what a failed parse left of a pending definition.
  void ResetDefinition() { def.Reset(); }

 private:
  void Advance() { tok = lex.Next(); }

  // Writes the one message of a failed statement and fails.
  [[noreturn]] void Error(const char *message = "parse error") {
    gerr << message << " at line " << lex.Line() << " in file " << fileName << ": ";
    lex.Describe(gerr, tok);
    gerr << "\n";
    throw ParseFailure();
  }

  void Expect(zemToken t) {
    if (tok != t) Error();
  }

  // Counts the nesting of the construct being read.
  class Nest {
   public:
    explicit Nest(zemParser &p) : parser(p) {
      if (++parser.nesting > zemMaxNesting) parser.Error("parser stack overflow");
    }
    ~Nest() { --parser.nesting; }
    Nest(const Nest &) = delete;
    Nest &operator=(const Nest &) = delete;

   private:
    zemParser &parser;
  };

  // A node over children of the given greatest depth.
  Parsed Make(zemExpression *node, int childDepth) {
    Parsed p{Node(node), childDepth + 1};
    if (p.depth > zemMaxNesting) Error("parser stack overflow");
    return p;
  }

  Parsed Call(const char *name, Parsed a) {
    const int d = a.depth;
    return Make(new zemFunctionCall(name, a.node.release(), lex.Line(), fileName), d);
  }
  Parsed Call(const char *name, Parsed a, Parsed b) {
    const int d = std::max(a.depth, b.depth);
    zemExpression *left = a.node.get(), *right = b.node.get();
    auto *node = new zemFunctionCall(name, left, right, lex.Line(), fileName);
    a.node.release();
    b.node.release();
    return Make(node, d);
  }

  // expression: prefix-expression { infix-operator expression }, taking the
  // operators of level min and above; left, when given, is the first
  // operand, already read.
  Parsed Expression(int min, Parsed left = {}) {
    Nest nest(*this);
    if (!left.node) left = Prefix();
    bool comparison = false;  // left is a comparison built at this level
    for (;;) {
      const int level = InfixLevel(tok);
      if (level == 0 || level < min) return left;
      if (tok == tokSEMI) return Sequence(std::move(left));
      // Comparisons do not chain: the error names the second one.
      if (level == 8 && comparison) Error();
      const zemToken op = tok;
      Advance();
      if (op == tokASSIGN) {
        // e := e is an assignment; e := before what cannot start an
        // expression removes the variable.
        if (StartsExpression(tok)) {
          Parsed right = Expression(3);
          const int d = std::max(left.depth, right.depth);
          zemExpression *l = left.node.get(), *r = right.node.get();
          auto *node = new zemAssignment(l, r);
          left.node.release();
          right.node.release();
          left = Make(node, d);
        } else {
          const int d = left.depth;
          left = Make(new zemUnAssignment(left.node.release()), d);
        }
        comparison = false;
        continue;
      }
      left = Call(InfixFunction(op), std::move(left), Expression(level + 1));
      comparison = level == 8;
    }
  }

  // e1 ; e2 ; ... ; en, with trailing semicolons: a right-nested chain,
  // read in a loop so that its length costs no stack.
  Parsed Sequence(Parsed first) {
    std::vector<Parsed> items;
    items.push_back(std::move(first));
    while (tok == tokSEMI) {
      Advance();
      if (StartsExpression(tok)) items.push_back(Expression(2));
    }
    Parsed chain = std::move(items.back());
    for (int i = static_cast<int>(items.size()) - 2; i >= 0; --i) {
      const int d = std::max(items[i].depth + 1, chain.depth);
      zemExpression *a = items[i].node.get(), *b = chain.node.get();
      auto *node = new zemSemiExpr(a, b);
      items[i].node.release();
      chain.node.release();
      chain.node.reset(node);
      chain.depth = d;
      if (d > zemMaxNesting) Error("parser stack overflow");
    }
    return chain;
  }

  // The operand of a prefix operator runs at the operator's own level.
  Parsed Prefix() {
    switch (tok) {
      case tokWRITE:
        Advance();
        return Call("Print", Expression(3));
      case tokNOT:
        Advance();
        return Call("Not", Expression(8));
      case tokPLUS:
        Advance();
        return Expression(13);
      case tokMINUS:
        Advance();
        return Call("Negate", Expression(13));
      default:
        return Primary();
    }
  }

  Parsed Constant(Portion *value) {
    Advance();
    return Make(new zemConstExpr(value), 0);
  }

  Parsed Primary() {
    switch (tok) {
      case tokBool: return Constant(new BoolPortion(lex.Bool()));
      case tokInteger: return Constant(new NumberPortion(gNumber(lex.Integer())));
      case tokFloat: return Constant(new NumberPortion(gNumber(lex.Double())));
      case tokText: return Constant(new TextPortion(lex.Text()));
      case tokSTDOUT: return Constant(new OutputPortion(&gout));
      case tokNULLOUT: return Constant(new OutputPortion(&gNullOut));
      case tokFLOAT:
      case tokRATIONAL: {
        const bool isFloat = tok == tokFLOAT;
        Advance();
        if (tok == tokLBRACK) return CallOf(isFloat ? "Float" : "Rational");
        return Make(new zemConstExpr(new PrecisionPortion(isFloat ? 0 : 1)), 0);
      }
      case tokIdent: {
        const gText name = lex.Text();
        Advance();
        return NameOrCall(name);
      }
      case tokDOLLAR: {
        Advance();
        gText prefix = "$";
        if (tok == tokDOLLAR) {
          prefix = "$$";
          Advance();
        }
        Expect(tokIdent);
        const gText name = prefix + lex.Text();
        Advance();
        return Make(new zemVarName(name), 0);
      }
      case tokLBRACE: return List();
      case tokLPAREN: {
        Advance();
        Parsed e = Expression(1);
        Expect(tokRPAREN);
        Advance();
        return e;
      }
      case tokIF: return If();
      case tokWHILE: return While();
      case tokFOR: return For();
      case tokNEWFUNC: return NewFunction();
      case tokDELFUNC: return DeleteFunction();
      default: Error();
    }
  }

  // An identifier just read: a call when "[" follows, else a variable.
  Parsed NameOrCall(const gText &name) {
    if (tok == tokLBRACK) return CallOf(name);
    return Make(new zemVarName(name), 0);
  }

  // call: name "[" [ arguments ] "]", at the "[".
  // arguments: expression { "," expression } { "," name ("->"|"<->") expression },
  // or named arguments alone.
  Parsed CallOf(const gText &name) {
    Nest nest(*this);
    Advance();
    auto req = std::make_unique<zemReqParameterList>();
    auto opt = std::make_unique<zemOptParameterList>();
    int depth = 0;
    bool named = false;
    if (tok != tokRBRACK) {
      for (;;) {
        Parsed arg;
        if (tok == tokIdent) {
          const gText argName = lex.Text();
          Advance();
          if (tok == tokRARROW || tok == tokDBLARROW) {
            Advance();
            arg = Expression(1);
            depth = std::max(depth, arg.depth);
            opt->Append(argName, arg.node.release());
            named = true;
          } else {
            if (named) Error();
            arg = Expression(1, NameOrCall(argName));
            depth = std::max(depth, arg.depth);
            req->Append(arg.node.release());
          }
        } else {
          if (named) Error();
          arg = Expression(1);
          depth = std::max(depth, arg.depth);
          req->Append(arg.node.release());
        }
        if (tok == tokRBRACK) break;
        Expect(tokCOMMA);
        Advance();
      }
    }
    const int line = lex.Line();
    auto *params = new zemParameterList(req.release(), opt.release());
    Parsed call = Make(new zemFunctionCall(name, params, line, fileName), depth);
    Advance();
    return call;
  }

  // "{" [ expression { "," expression } ] "}"
  Parsed List() {
    Nest nest(*this);
    Advance();
    auto list = std::make_unique<zemListConstant>();
    int depth = 0;
    if (tok != tokRBRACE) {
      for (;;) {
        Parsed e = Expression(1);
        depth = std::max(depth, e.depth);
        list->Append(e.node.release());
        if (tok == tokRBRACE) break;
        Expect(tokCOMMA);
        Advance();
      }
    }
    Advance();
    return Make(list.release(), depth);
  }

  // Reads "[" e1 "," ... "," en "]" of a special form into parts; an
  // optional last part is read when optionalLast is set.
  int Bracketed(std::vector<Parsed> &parts, int count, bool optionalLast = false) {
    Advance();
    Expect(tokLBRACK);
    Advance();
    int depth = 0;
    for (int i = 0; i < count; ++i) {
      if (i > 0) {
        if (optionalLast && i == count - 1 && tok == tokRBRACK) break;
        Expect(tokCOMMA);
        Advance();
      }
      parts.push_back(Expression(1));
      depth = std::max(depth, parts.back().depth);
    }
    Expect(tokRBRACK);
    Advance();
    return depth;
  }

  // "If" "[" guard "," then [ "," else ] "]"
  Parsed If() {
    Nest nest(*this);
    std::vector<Parsed> p;
    const int depth = Bracketed(p, 3, true);
    if (p.size() == 2) p.push_back(Make(new zemConstExpr(new BoolPortion(false)), 0));
    auto *node = new zemConditional(p[0].node.get(), p[1].node.get(), p[2].node.get());
    for (auto &x : p) x.node.release();
    return Make(node, depth);
  }

  // "While" "[" guard "," body "]"
  Parsed While() {
    Nest nest(*this);
    std::vector<Parsed> p;
    const int depth = Bracketed(p, 2);
    auto *node = new zemWhileExpr(p[0].node.get(), p[1].node.get());
    for (auto &x : p) x.node.release();
    return Make(node, depth);
  }

  // "For" "[" init "," guard "," step "," body "]"
  Parsed For() {
    Nest nest(*this);
    std::vector<Parsed> p;
    const int depth = Bracketed(p, 4);
    auto *node = new zemForExpr(p[0].node.get(), p[1].node.get(), p[2].node.get(),
                                p[3].node.get());
    for (auto &x : p) x.node.release();
    return Make(node, depth);
  }

  // "NewFunction" "[" signature "," body "]"
  Parsed NewFunction() {
    Nest nest(*this);
    if (def.inside) throw ParseFailure();  // a definition inside a definition
    def.inside = true;
    Advance();
    Expect(tokLBRACK);
    Advance();
    Signature();
    Expect(tokCOMMA);
    Advance();
    Parsed body = Expression(1);
    Expect(tokRBRACK);
    def.inside = false;
    Parsed result = Make(def.BuildDefinition(body.node.release()), body.depth);
    Advance();
    return result;
  }

  // "DeleteFunction" "[" signature "]"
  Parsed DeleteFunction() {
    Nest nest(*this);
    if (def.inside) throw ParseFailure();
    Advance();
    Expect(tokLBRACK);
    Advance();
    Signature();
    Expect(tokRBRACK);
    Parsed result = Make(def.BuildDeletion(), 0);
    Advance();
    return result;
  }

  // signature: name "[" [ formal { "," formal } ] "]" [ "=:" type ]
  void Signature() {
    if (tok == tokIdent)
      def.name = lex.Text();
    else if (tok == tokFLOAT)
      def.name = "Float";
    else if (tok == tokRATIONAL)
      def.name = "Rational";
    else
      Error();
    Advance();
    Expect(tokLBRACK);
    Advance();
    if (tok != tokRBRACK) {
      for (;;) {
        Formal();
        if (tok == tokRBRACK) break;
        Expect(tokCOMMA);
        Advance();
      }
    }
    Advance();
    def.returnType = "ANYTYPE";
    if (tok == tokTYPEARROW) {
      Advance();
      def.returnType = Type();
    }
  }

  // formal: name ("->"|"<->") type | "{" name ("->"|"<->") expression "}"
  void Formal() {
    const bool optional = tok == tokLBRACE;
    if (optional) Advance();
    Expect(tokIdent);
    const gText name = lex.Text();
    Advance();
    if (tok != tokRARROW && tok != tokDBLARROW) Error();
    const bool byRef = tok == tokDBLARROW;
    Advance();
    if (!optional) {
      const gText type = Type();
      def.Append(name, type, nullptr, byRef);
      return;
    }
    Parsed e = Expression(1);
    Expect(tokRBRACE);
    def.Append(name, "", DefaultValue(*e.node), byRef);
    Advance();
  }

  // The default's value, computed now: null when it names a variable; a
  // reference copy is replaced by its value copy, so it cannot dangle.
  Portion *DefaultValue(zemExpression &e) {
    Portion *value = nullptr;
    try {
      value = e.Evaluate();
    } catch (...) {
      ReportRunError();
      gzemStatus.Reset();
      throw ParseFailure();
    }
    if (IsReferenceValue(value)) {
      delete value;
      return nullptr;
    }
    if (value->IsReference()) {
      std::unique_ptr<Portion> ref(value);
      value = ref->ValCopy();
    }
    return value;
  }

  // type: name [ "*" ] | name "(" type ")", its pieces joined without blanks.
  gText Type() {
    Nest nest(*this);
    Expect(tokIdent);
    gText type = lex.Text();
    Advance();
    if (tok == tokSTAR) {
      Advance();
      return type + "*";
    }
    if (tok == tokLPAREN) {
      Advance();
      type += "(";
      type += Type();
      Expect(tokRPAREN);
      Advance();
      type += ")";
    }
    return type;
  }

  zemLexer lex;
  zemToken tok = tokEnd;
  gText fileName, rawText;
  int nesting = 0;
  zemPendingDefinition def{rawText};
};

// The tree Execute runs: the statement Parse is working on.
zemExpression *resultTree = nullptr;

bool AllWhite(const gText &text) {
  for (int i = 0; i < text.Length(); ++i) {
    const char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return false;
  }
  return true;
}

}  // namespace

zemExpression *ParseOnly(const gText &text, const gText &file, int line, const gText &raw) {
  zemParser parser(text, file, line, raw);
  try {
    return parser.Statement().release();
  } catch (ParseFailure &) {
  } catch (zemQuitOccurred &) {
    throw;
  } catch (...) {
    ReportRunError();
  }
  parser.ResetDefinition();
  return nullptr;
}

void Execute() {
  try {
    delete gJorvel->Execute(resultTree);
  } catch (...) {
    ReportRunError();
  }
  gzemStatus.Reset();
}

int Parse(const gText &text, const gText &file, int line, const gText &raw) {
  if (AllWhite(text)) return 0;
  std::unique_ptr<zemExpression> tree(ParseOnly(text, file, line, raw));
  if (!tree) return 1;
  zemExpression *const outer = resultTree;
  resultTree = tree.get();
  try {
    Execute();
  } catch (...) {
    resultTree = outer;
    throw;  // the quit exception: the program ends
  }
  resultTree = outer;
  return 1;
}
