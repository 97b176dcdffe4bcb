#ifndef LANGUAGE_ZEMFUNC_H
#define LANGUAGE_ZEMFUNC_H

// Function objects of the language: a zemFunction is a name and its
// signatures (overloads), in the order they were added. A signature is a
// built-in handler or a user-defined body, with a return type, flags and
// formal parameters.
//
// Ownership:
//  - a function object owns its signatures, each signature's parameter
//    array and every parameter's default value;
//  - a signature's parameter array passes to the function object when the
//    signature is stored with SetFuncInfo (the signature keeps only its
//    text), and a default value when its parameter is stored with
//    SetParamInfo; copying a zemParameter shares its default;
//  - user-defined bodies are shared by every function object holding the
//    signature (the table's entry and the copies made for calls) and
//    counted in one table: stored or copied adds 1, destroyed or removed
//    takes 1, and the body is deleted at 0.
//
// Prototype texts, the table form of the built-in libraries:
//   Name[p1->TYPE, p2<->TYPE, {p3->literal}] =: TYPE
// "<->" passes by reference; a braced parameter is optional and its type
// follows from its default literal (true/false, StdOut, NullOut, StdIn, a
// quoted text, a number).

#include <vector>

#include "foundation/glist.h"
#include "foundation/gtext.h"
#include "language/portionspec.h"

class Portion;
class zemExpression;

// A built-in handler: takes the argument values in parameter order and
// returns a new value owned by the caller (null reports a general error).
using zemHandler = Portion *(*)(Portion **arguments);

// Signature flags.
constexpr int sigLISTABLE = 1;  // list arguments nested deeper are mapped
constexpr int sigSAMEGAME = 2;  // game-bound arguments must share one game

// One formal parameter. A parameter with a default is optional.
class zemParameter {
 public:
  zemParameter() = default;
  zemParameter(const gText &name, const PortionSpec &spec, Portion *defaultValue,
               bool byReference)
      : Name(name), Spec(spec), Default(defaultValue), ByReference(byReference) {}

  gText Name;
  PortionSpec Spec;
  Portion *Default = nullptr;
  bool ByReference = false;
};

// One overload. Move-only: its parameter array is owned until a function
// object takes it over.
class zemSignature {
 public:
  // Built-in, no handler, returns UNDEFINED, flags sigLISTABLE, no
  // parameters.
  zemSignature() = default;
  // A built-in signature; its own array of paramCount parameters is made,
  // copied from params when given.
  zemSignature(zemHandler handler, const PortionSpec &returnType, int paramCount,
               const zemParameter *params, int flags);
  // The same for a user-defined body.
  zemSignature(zemExpression *body, const PortionSpec &returnType, int paramCount,
               const zemParameter *params, int flags);
  zemSignature(zemSignature &&other) noexcept;
  zemSignature &operator=(zemSignature &&other) noexcept;
  zemSignature(const zemSignature &) = delete;
  zemSignature &operator=(const zemSignature &) = delete;
  // Frees the parameter array if it still holds it (not the defaults).
  ~zemSignature();

  bool IsUserDefined = false;
  zemHandler Handler = nullptr;
  zemExpression *Body = nullptr;
  PortionSpec ReturnType = PortionSpec(porUNDEFINED);
  int Flags = sigLISTABLE;
  // The handler only reads its arguments: it changes, keeps and frees none
  // of them and runs nothing of the language, so a call may hand it values
  // it does not own (a variable's value, a constant of the tree) instead of
  // copies. Binding and the language see no difference.
  bool ReadsArgsOnly = false;
  int ParamCount = 0;
  zemParameter *Params = nullptr;
  gText DefinitionText;
};

class zemFunction {
 public:
  // A function of signatureCount default signatures, to be filled with
  // SetFuncInfo and SetParamInfo (the explicit form).
  zemFunction(const gText &name, int signatureCount);
  // One signature parsed from a prototype text (the table form); the name
  // is the text's leading run of letters. Throws zemRuntimeError on a bad
  // text (see ParsePrototype).
  zemFunction(const gText &prototype, zemHandler handler, int flags);
  // Copies every signature: defaults by ValCopy, bodies shared and counted.
  zemFunction(const zemFunction &other);
  zemFunction &operator=(const zemFunction &) = delete;
  // Releases defaults, parameter arrays and body counts. A body missing
  // from the count table is reported on gerr, never thrown.
  virtual ~zemFunction();

  // Stores signature in slot i (0-based) and takes over its parameter
  // array; a body is counted. An index out of range throws "Internal ZEM
  // error".
  void SetFuncInfo(int i, zemSignature &signature);
  void SetFuncInfo(int i, zemSignature &&signature) { SetFuncInfo(i, signature); }
  // Stores parameter as parameter j of signature i (0-based) and takes over
  // its default. Either index out of range throws "Internal ZEM error".
  void SetParamInfo(int i, int j, const zemParameter &parameter);

  // Parses the part of a prototype text after the name into signature
  // index. Throws zemRuntimeError "Bad function signature" for a "]"
  // between a parameter's name and its "->", "ERROR: incorrect type, ...,
  // in function definition" for an unknown type name, and the text's
  // index error when the text ends early.
  void ParsePrototype(int index, const gText &text, zemHandler handler, int flags);

  const gText &GetName() const { return Name; }
  int NumSignatures() const { return static_cast<int>(Signatures.size()); }
  // Signature i, 0-based.
  const zemSignature &Signature(int i) const { return Signatures[i]; }
  bool HasUserDefined() const;
  bool HasBuiltIn() const;
  // Marks every built-in signature as one whose handler only reads its
  // arguments (see zemSignature::ReadsArgsOnly).
  void SetReadsArgsOnly();

  // Merges the signatures of other (same name) into this one and deletes
  // other. A signature clashing with a built-in one is not added ("Function
  // ambiguous with ..." on gerr); user-defined ones it clashes with are
  // replaced ("Replacing ..." on gerr). True when every signature was
  // added.
  bool Combine(zemFunction *other);
  // Removes, for each signature of other, the first equal signature without
  // defaults; deletes other. True when every one was found.
  bool RemoveMatching(zemFunction *other);
  // Removes signature i (0-based) with what it owns; later ones move down.
  void RemoveSignature(int i);

  // One prototype line per signature of the selected kinds, such as
  // "Quit[{value->0}] =: BOOLEAN"; withText adds a user definition's text.
  gList<gText> PrototypeLines(bool userDefined, bool builtIn, bool withText) const;

 protected:
  // The prototype line of signature i, with the definition text when asked.
  gText PrototypeLine(int i, bool withText) const;
  // Releases what signature i owns: defaults, and one count of its body.
  void ReleaseSignature(zemSignature &signature) noexcept;

  gText Name;
  std::vector<zemSignature> Signatures;
};

// The type named in a prototype: one of 22 names (BOOLEAN, INTEGER, NUMBER,
// TEXT, EFG, EFPLAYER, EFOUTCOME, NODE, INFOSET, BEHAV, NFG, NFPLAYER,
// NFOUTCOME, MIXED, STRATEGY, ACTION, ANYTYPE, EFSUPPORT, EFBASIS,
// NFSUPPORT, INPUT, OUTPUT), nullable when followed by "*", at the given
// depth. Anything else throws "ERROR: incorrect type, " + name + ", in
// function definition".
PortionSpec SpecFromTypeName(const gText &name, unsigned int depth);

#endif  // LANGUAGE_ZEMFUNC_H
