#ifndef LANGUAGE_JORVEL_H
#define LANGUAGE_JORVEL_H

// The machine of the language: variables in scopes, global variables, the
// stack of user-function calls and the function table. One instance per
// program run, reached through gJorvel.
//
// Variable names:
//  - a plain name lives in the current scope (the top of Scopes: the
//    top-level scope, or the innermost user-function call);
//  - "$$x" lives in Globals under x: one variable for the whole program;
//  - "$x" lives in Globals under the current scope name (UserFuncName()),
//    the character of code 1 and x: a variable of one signature of a user
//    function that keeps its value from call to call (empty scope name at
//    top level).
//
// Invariants: Scopes is never empty; during a user-function call Scopes and
// CallNames are each one deeper, and they return to their depth when the
// call ends, normally or by an exception. Every table owns its values.
// Errors are zemRuntimeError; a failed VarDefine or Assign leaves the
// variable as it was and deletes the values it was given.

#include <memory>
#include <vector>

#include "foundation/gstack.h"
#include "foundation/gstream.h"
#include "foundation/gtext.h"
#include "language/builtinreg.h"
#include "language/portionspec.h"
#include "language/zemhash.h"

class Portion;
class ListPortion;
class zemExpression;
class zemFunction;
class zemSignature;
class Efg;
class Node;

// The signature of a user-function call in progress, as the caller knows
// it at each moment: a body may redefine or delete its own function, and
// the caller then holds the signature in a copy of its own.
class zemUserCall {
 public:
  virtual const zemSignature &Signature() const = 0;

 protected:
  ~zemUserCall() = default;
};

class Jorvel {
 public:
  // Builds the tables and the top-level scope, then registers the
  // built-ins of the libraries that builtins lists (InitFunctions), in
  // that order. An empty list leaves the function table empty.
  Jorvel(gInput &input, gOutput &output, gOutput &error, zemRegistrations builtins);
  Jorvel(const Jorvel &) = delete;
  Jorvel &operator=(const Jorvel &) = delete;
  // Deletes the function table with every function, every scope with its
  // values, and the globals.
  ~Jorvel();

  // The number of values that carry game (an Nfg * or an Efg *), by
  // reference so that the caller may change it. The first look-up of a game
  // creates its entry with 0; an entry stays when its count returns to 0, so
  // a later game at the same address starts again from 0. The table is
  // built on first use and never destroyed, so values can move counts from
  // any static constructor or destructor.
  static int &GameRefCount(void *game);

  // ---- variables. An empty name throws; VarValue and VarRemove of an
  // absent name throw the table's bad-key error.
  bool VarIsDefined(const gText &name) const;
  // Creates or replaces the variable and owns value (first resolved when it
  // is a reference to a defined variable). An existing variable keeps its
  // type: otherwise value is deleted and "Cannot change the type of
  // variable \"name\"" thrown.
  void VarDefine(const gText &name, Portion *value);
  // The variable's value itself, still owned by the variable.
  Portion *VarValue(const gText &name) const;
  // VarIsDefined and VarValue in one search: the variable's value, still
  // the variable's, or null when it is undefined. An empty name throws as
  // VarIsDefined does.
  Portion *VarFind(const gText &name) const;
  // The same, answered from site when it remembers this very look-up
  // (site is updated otherwise). The name is always the same for one site.
  // A site remembers plain names only, whose table is the current scope, so
  // the remembered answer needs no look at the name.
  Portion *VarFind(const gText &name, zemVarSite &site) const {
    const RefHashTable *scope = Scopes.Peek();
    if (site.table == scope && site.stamp == scope->Stamp()) return site.Value();
    return VarSearch(name, site);
  }
  // Removes the variable; the caller owns the value.
  Portion *VarRemove(const gText &name);
  // Replaces a REFERENCE value naming a defined variable by a reference
  // copy of that variable's value (deleting the reference); any other value
  // stays.
  void ResolveRef(Portion *&value) const;
  // The same for a value held in an owner: on a throw the owner keeps it.
  void ResolveRef(std::unique_ptr<Portion> &value) const;

  // lhs := rhs. Takes both values; returns a reference copy of the assigned
  // value (lhs itself when it was updated in place).
  Portion *Assign(Portion *lhs, Portion *rhs);
  // name := rhs: Assign with the reference value naming the variable as
  // lhs, without making that value first.
  Portion *AssignVariable(const gText &name, Portion *rhs);
  // The same, finding the variable through its site. Without wanted, the
  // result is not made and null is returned.
  Portion *AssignVariable(const gText &name, Portion *rhs, zemVarSite &site, bool wanted = true);
  // Removes the variable a REFERENCE value names, if it exists; takes the
  // reference. True, or "UnAssign[] called on a non-reference value".
  bool UnAssign(Portion *ref);
  // Removes the named variable if it exists; true.
  bool UnAssignByName(const gText &name);

  // ---- functions. Both take the function object (deleted or kept).
  // Enters f or merges it into the function of its name; "New name[]
  // ambiguous with existing function" when a signature clashed with a
  // built-in one (the others stay added). False for null.
  bool AddFunction(zemFunction *f);
  // Removes the signatures f lists; "Function name not found", "No matching
  // prototype found". False for null.
  bool DeleteFunction(zemFunction *f);
  // The function of that name, still the table's; null when none.
  zemFunction *FunctionNamed(const gText &name) const;
  const FunctionHashTable &FunctionTable() const { return *Functions; }
  // A number that changes whenever any machine's function table may have
  // changed (a machine made or destroyed, a function added or deleted), so
  // that a call node may keep the function it found while it stays.
  static unsigned long FunctionEpoch() { return functionEpoch; }

  // ---- evaluation
  // The value of the tree, owned by the caller.
  Portion *Execute(zemExpression *expression);
  // Runs a user-defined signature in a new scope: binds the parameters
  // from args (each non-null, non-reference argument becomes a local and
  // args[i] a reference copy of it), evaluates body, and puts the final
  // local values of by-reference parameters into args (null where the body
  // removed the local). scopeName is the function name followed by one
  // character that tells the signature. Returns the result, owned by the
  // caller. A call nested too deep throws "Too many nested function calls".
  Portion *ExecuteUserFunc(zemExpression *body, const zemSignature &signature, Portion **args,
                           const gText &scopeName);
  // The same for a call whose signature may be replaced while the body
  // runs: call gives the signature before the body, and again after it.
  // Without keepArguments, an argument that becomes a local leaves a null
  // in args, not a reference copy: for callers that would only delete it.
  // kept, when given, is a call site's place for a scope of this signature
  // between calls: a scope found there is used instead of a new one, and
  // the call's scope is left there when it ends holding just the
  // parameters (with their values deleted) and the place is empty. The
  // caller owns what it finds there.
  Portion *ExecuteUserFunc(zemExpression *body, const zemUserCall &call, Portion **args,
                           const gText &scopeName, bool keepArguments = true,
                           zemKeptScope *kept = nullptr);
  // The scope name of the innermost user-function call, empty at top level.
  gText UserFuncName() const;

  // Deletes every variable of every scope; the number of scopes, the
  // globals and the functions stay.
  void Clear();
  // Registers the built-ins: calls each registration the machine was made
  // with, in order.
  void InitFunctions();

  // ---- help listings (defined with the help functions)
  // TEXT lines of the prototypes of the function of that exact name, or of
  // the names matching the pattern.
  ListPortion *Help(const gText &name, bool userDefined, bool builtIn, bool withText);
  // TEXT lines name:TYPE of the current scope's variables matching name.
  ListPortion *HelpVars(const gText &name);

  // ---- invalidation after game edits (defined with the invalidation
  // walks); the walks visit the scopes, not the globals.
  // Resets the cached facts of every MIXED (normal form) or BEHAV
  // (extensive form) value of game.
  void InvalidateGameProfile(void *game, bool isExtensive);
  // Deletes every variable whose value belongs to game and has one of
  // spec's type bits, lists included; nothing for a list spec.
  void UnAssignGameType(void *game, bool isExtensive, const PortionSpec &spec);
  // Deletes every variable whose value holds element under one of spec's
  // type bits, lists included.
  void UnAssignGameElement(void *game, const PortionSpec &spec, void *element);
  // Deletes every variable holding a node of the subtree at node, or the
  // information set or an action of one of its non-terminal nodes.
  void UnAssignEfgSubTree(Efg *efg, Node *node);

 private:
  // The table a variable name selects and its key there.
  RefHashTable &TableOf(const gText &name, gText &key) const;
  // VarFind(name, site) when site does not answer: searches, and
  // remembers the search in site for a plain name.
  Portion *VarSearch(const gText &name, zemVarSite &site) const;
  // Defines a new or redefined variable from an assigned value (its value
  // copy when it is a reference copy) and returns a reference copy of it.
  Portion *DefineAssigned(const gText &name, Portion *rhs);
  // The rest of an assignment once both sides are resolved; takes both.
  // name is the variable lhs named, or empty when lhs named none.
  Portion *AssignResolved(const gText &name, Portion *lhs, Portion *rhs);
  // Throws when a user-function call may not nest deeper.
  void CheckCallDepth() const;

  // An empty scope for the next user-function call: a spare one when there
  // is any, else a new one.
  RefHashTable *NewScope();
  // Empties scope and keeps it as a spare (or deletes it when enough are
  // kept). Never throws.
  void RetireScope(RefHashTable *scope) noexcept;

  static inline unsigned long functionEpoch = 0;
  // Emptied scopes of finished calls, kept because a call is frequent and
  // a table of 26 buckets is not cheap to build.
  static constexpr int maxSpareScopes = 32;
  RefHashTable *spareScopes[maxSpareScopes];
  int numSpareScopes = 0;

  gInput &InputStream;
  gOutput &OutputStream;
  gOutput &ErrorStream;
  mutable gStack<RefHashTable *> Scopes;
  gStack<gText> CallNames;
  mutable RefHashTable Globals;
  std::vector<zemRegistration> Registrations;
  FunctionHashTable *Functions;
};

// The one machine of the program, set by whoever creates it (the console
// at start-up); null before.
extern Jorvel *gJorvel;

#endif  // LANGUAGE_JORVEL_H
