#include "language/jorvel.h"

#include <memory>
#include <utility>

#include <pthread.h>

#include "foundation/ghash.h"
#include "language/expression.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"

Jorvel *gJorvel = nullptr;

namespace {

using Owned = std::unique_ptr<Portion>;

gText ReferenceName(const Portion *value) {
  return static_cast<const ReferencePortion *>(value)->Value();
}

// The type with a NULL value counted as the type it stands for.
PortionSpec EffectiveSpec(const Portion *value) {
  const PortionSpec s = value->Spec();
  if (s.Depth == 0 && s.Type == porNULL)
    return PortionSpec(static_cast<const NullPortion *>(value)->DataType(), 0, false);
  return s;
}

// The limits of nesting of user-function calls: a call is refused when
// less than this much machine stack is left, or beyond this depth when the
// stack's extent is unknown. The margin covers the deepest built-in or
// evaluation below one call level with room to spare; sanitizer builds use
// larger frames.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t stackMargin = 2 * 1024 * 1024;
#else
constexpr size_t stackMargin = 512 * 1024;
#endif
constexpr int maxCallDepthWithoutStackInfo = 2000;

// The lowest address of this thread's stack, or null when unknown.
const char *StackLimit() {
  static thread_local const char *limit = [] {
    pthread_attr_t attr;
    const char *low = nullptr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *addr = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = static_cast<const char *>(addr);
      pthread_attr_destroy(&attr);
    }
    return low;
  }();
  return limit;
}

}  // namespace

Jorvel::Jorvel(gInput &input, gOutput &output, gOutput &error, zemRegistrations builtins)
    : InputStream(input),
      OutputStream(output),
      ErrorStream(error),
      Scopes(1),
      CallNames(10),
      Registrations(builtins.begin(), builtins.end()),
      Functions(nullptr) {
  ++functionEpoch;
  // The tables are owned here until the built-ins are in: should a
  // registration fail, the function table goes first, then the scope.
  auto top = std::make_unique<RefHashTable>();
  auto functions = std::make_unique<FunctionHashTable>();
  Functions = functions.get();
  Scopes.Push(top.get());
  InitFunctions();
  functions.release();
  top.release();
}

Jorvel::~Jorvel() {
  ++functionEpoch;
  delete Functions;
  while (Scopes.Depth() > 0) delete Scopes.Pop();
  while (numSpareScopes > 0) delete spareScopes[--numSpareScopes];
}

RefHashTable *Jorvel::NewScope() {
  if (numSpareScopes > 0) return spareScopes[--numSpareScopes];
  return new RefHashTable;
}

void Jorvel::RetireScope(RefHashTable *scope) noexcept {
  if (numSpareScopes == maxSpareScopes) {
    delete scope;
    return;
  }
  scope->Flush();
  spareScopes[numSpareScopes++] = scope;
}

int &Jorvel::GameRefCount(void *game) {
  static RefCountHashTable<void *> *const counts = new RefCountHashTable<void *>;
  if (!counts->IsDefined(game)) counts->Define(game, 0);
  return (*counts)(game);
}

// ---------------------------------------------------------------- variables

RefHashTable &Jorvel::TableOf(const gText &name, gText &key) const {
  if (name.Length() >= 2 && name[0] == '$' && name[1] == '$') {
    key = name.Right(name.Length() - 2);
    return Globals;
  }
  if (name[0] == '$') {
    key = UserFuncName() + gText(static_cast<char>(1)) + name.Right(name.Length() - 1);
    return Globals;
  }
  key = name;
  return *Scopes.Peek();
}

bool Jorvel::VarIsDefined(const gText &name) const { return VarFind(name) != nullptr; }

Portion *Jorvel::VarFind(const gText &name) const {
  if (name.Length() == 0) throw zemRuntimeError("Tried to see if empty variable name defined");
  // A plain name needs no key of its own.
  if (name[0] != '$') return Scopes.Peek()->Find(name);
  gText key;
  return TableOf(name, key).Find(key);
}

Portion *Jorvel::VarSearch(const gText &name, zemVarSite &site) const {
  if (name.Length() == 0 || name[0] == '$') return VarFind(name);
  RefHashTable *scope = Scopes.Peek();
  site = zemVarSite{scope, scope->Stamp(), scope->Place(name)};
  return site.Value();
}

void Jorvel::VarDefine(const gText &name, Portion *value) {
  Owned held(value);
  if (name.Length() == 0) throw zemRuntimeError("Tried to define empty variable name");
  ResolveRef(held);

  gText key;
  RefHashTable &table = TableOf(name, key);
  if (const Portion *old = table.Find(key)) {
    const PortionSpec o = old->Spec();
    const PortionSpec n = held->Spec();
    bool accepted = true;
    if (n.Depth != 0) {
      if (n.Type != o.Type) {
        if (n.Type == porUNDEFINED)
          static_cast<ListPortion *>(held.get())->SetDataType(o.Type);
        else if (!(o.Type == porUNDEFINED && o.Depth != 0))
          accepted = false;
      }
    } else {
      const PortionSpec eo = EffectiveSpec(old), en = EffectiveSpec(held.get());
      if (eo.Type != en.Type && !PortionSpecMatch(eo, en)) accepted = false;
    }
    if (!accepted) throw zemRuntimeError("Cannot change the type of variable \"" + name + "\"");
  }
  table.Define(key, held.release());
}

Portion *Jorvel::VarValue(const gText &name) const {
  if (name.Length() == 0) throw zemRuntimeError("Tried to get value of empty variable name");
  Portion *value;
  if (name[0] != '$') {
    value = Scopes.Peek()->Find(name);
  } else {
    gText key;
    value = TableOf(name, key).Find(key);
  }
  if (!value) throw RefHashTable::BadKey();
  return value;
}

Portion *Jorvel::VarRemove(const gText &name) {
  if (name.Length() == 0) throw zemRuntimeError("Tried to remove empty variable name");
  gText key;
  return TableOf(name, key).Remove(key);
}

void Jorvel::ResolveRef(Portion *&value) const {
  if (!value || !IsReferenceValue(value)) return;
  const Portion *variable = VarFind(static_cast<const ReferencePortion *>(value)->Value());
  if (!variable) return;
  Portion *copy = variable->RefCopy();
  delete value;
  value = copy;
}

void Jorvel::ResolveRef(std::unique_ptr<Portion> &value) const {
  if (!value || !IsReferenceValue(value.get())) return;
  const Portion *variable = VarFind(static_cast<const ReferencePortion *>(value.get())->Value());
  if (!variable) return;
  value.reset(variable->RefCopy());
}

// ---------------------------------------------------------------- assignment

Portion *Jorvel::DefineAssigned(const gText &name, Portion *rhs) {
  Owned value(rhs);
  if (value->IsReference()) value.reset(value->ValCopy());
  VarDefine(name, value.release());
  return VarValue(name)->RefCopy();
}

Portion *Jorvel::Assign(Portion *lhsIn, Portion *rhsIn) {
  Owned lhs(lhsIn), rhs(rhsIn);
  const gText name = IsReferenceValue(lhs.get()) ? ReferenceName(lhs.get()) : gText();

  ResolveRef(rhs);
  ResolveRef(lhs);
  return AssignResolved(name, lhs.release(), rhs.release());
}

Portion *Jorvel::AssignVariable(const gText &name, Portion *rhsIn) {
  zemVarSite site;
  return AssignVariable(name, rhsIn, site);
}

namespace {

// The last step of an assignment for a variable and a value of one plain
// kind (the same spec: a boolean, number or text, not null, not a list),
// made on the variable itself instead of a reference copy of it: the same
// change, seen by every reference copy. False, with nothing changed, for
// any other pair, and for a value that is the variable's own. rhs is to be
// deleted afterwards (its text may move over).
bool AssignedInPlace(Portion &variable, Portion &rhs) {
  const PortionSpec vs = variable.Spec();
  if (vs.Depth != 0 || !(vs == rhs.Spec())) return false;
  // A value that is no reference copy is its own referent, never the
  // variable's value (which the table holds).
  if (rhs.IsReference() && variable.Referent() == rhs.Referent()) return false;
  switch (vs.Type) {
    case porBOOLEAN:
      static_cast<BoolPortion &>(variable).SetValue(static_cast<const BoolPortion &>(rhs).Value());
      return true;
    case porNUMBER:
      static_cast<NumberPortion &>(variable).SetValueFrom(static_cast<const NumberPortion &>(rhs));
      return true;
    case porTEXT:
      static_cast<TextPortion &>(variable).SetValueFrom(static_cast<TextPortion &>(rhs));
      return true;
    default:
      return false;
  }
}

}  // namespace

Portion *Jorvel::AssignVariable(const gText &name, Portion *rhsIn, zemVarSite &site,
                                bool wanted) {
  Owned rhs(rhsIn);
  ResolveRef(rhs);
  // What resolving the variable's reference value would give.
  Portion *variable = VarFind(name, site);
  if (variable && AssignedInPlace(*variable, *rhs)) return wanted ? variable->RefCopy() : nullptr;
  Owned lhs(variable ? variable->RefCopy() : new ReferencePortion(name));
  Owned result(AssignResolved(name, lhs.release(), rhs.release()));
  return wanted ? result.release() : nullptr;
}

Portion *Jorvel::AssignResolved(const gText &name, Portion *lhsIn, Portion *rhsIn) {
  Owned lhs(lhsIn), rhs(rhsIn);
  if (lhs->Referent() == rhs->Referent()) return lhs.release();
  if (IsReferenceValue(rhs.get()))
    throw zemRuntimeError("Undefined variable " + ReferenceName(rhs.get()));
  if (IsReferenceValue(lhs.get())) {
    lhs.reset();
    return DefineAssigned(name, rhs.release());
  }

  const PortionSpec ls = lhs->Spec(), rs = rhs->Spec();
  if (!(ls == rs) || (ls.Depth == 0 && ls.Type == porNULL) || (ls.Type & (porMIXED | porBEHAV))) {
    if (name.Length() == 0) throw zemRuntimeError("Must assign to a variable");
    const PortionSpec o = EffectiveSpec(lhs.get()), n = EffectiveSpec(rhs.get());
    const bool untypedList = o.Type == porUNDEFINED && o.Depth != 0 && n.Depth != 0;
    if (!PortionSpecMatch(o, n) && !untypedList) {
      throw zemRuntimeError("Cannot change the type of variable \"" + name + "\" from " +
                            PortionSpecToText(o) + " to " + PortionSpecToText(n));
    }
    lhs.reset();
    return DefineAssigned(name, rhs.release());
  }

  if (ls.Depth != 0) {
    if (ls.Type & (porOUTPUT | porINPUT))
      throw zemRuntimeError("Cannot assign from INPUT/OUTPUT variable");
    static_cast<ListPortion *>(lhs.get())->AssignFrom(*static_cast<ListPortion *>(rhs.get()));
    return lhs.release();
  }

  switch (ls.Type) {
    case porBOOLEAN:
      static_cast<BoolPortion *>(lhs.get())->SetValue(
          static_cast<BoolPortion *>(rhs.get())->Value());
      break;
    case porNUMBER:
      static_cast<NumberPortion *>(lhs.get())->SetValueFrom(*static_cast<NumberPortion *>(rhs.get()));
      break;
    case porTEXT:
      static_cast<TextPortion *>(lhs.get())->SetValueFrom(*static_cast<TextPortion *>(rhs.get()));
      break;
    case porPRECISION:
      static_cast<PrecisionPortion *>(lhs.get())->SetValue(
          static_cast<PrecisionPortion *>(rhs.get())->Value());
      break;
    case porOUTPUT:
    case porINPUT:
      throw zemRuntimeError("Cannot assign from INPUT/OUTPUT variable");
    default:
      if (!zemAssignGameValue(*lhs, *rhs))
        throw zemRuntimeError("Assigning to unknown type " + PortionSpecToText(ls));
  }
  return lhs.release();
}

bool Jorvel::UnAssign(Portion *ref) {
  Owned held(ref);
  if (!IsReferenceValue(held.get()))
    throw zemRuntimeError("UnAssign[] called on a non-reference value");
  const gText name = ReferenceName(held.get());
  if (VarIsDefined(name)) delete VarRemove(name);
  return true;
}

bool Jorvel::UnAssignByName(const gText &name) {
  if (VarIsDefined(name)) delete VarRemove(name);
  return true;
}

// ---------------------------------------------------------------- functions

bool Jorvel::AddFunction(zemFunction *f) {
  if (!f) return false;
  ++functionEpoch;
  const gText name = f->GetName();
  if (!Functions->IsDefined(name)) {
    Functions->Define(name, f);
    return true;
  }
  if (!(*Functions)(name)->Combine(f))
    throw zemRuntimeError("New " + name + "[] ambiguous with existing function");
  return true;
}

bool Jorvel::DeleteFunction(zemFunction *f) {
  if (!f) return false;
  std::unique_ptr<zemFunction> held(f);
  ++functionEpoch;
  const gText name = f->GetName();
  if (!Functions->IsDefined(name)) throw zemRuntimeError("Function " + name + " not found");
  if (!(*Functions)(name)->RemoveMatching(held.release()))
    throw zemRuntimeError("No matching prototype found");
  return true;
}

zemFunction *Jorvel::FunctionNamed(const gText &name) const { return Functions->Find(name); }

// ---------------------------------------------------------------- evaluation

Portion *Jorvel::Execute(zemExpression *expression) { return expression->Evaluate(); }

gText Jorvel::UserFuncName() const {
  if (CallNames.Depth() == 0) return gText();
  return const_cast<gStack<gText> &>(CallNames).Peek();
}

void Jorvel::CheckCallDepth() const {
  const char *limit = StackLimit();
  bool tooDeep;
  if (limit) {
    const char *here = static_cast<const char *>(__builtin_frame_address(0));
    tooDeep = here < limit || static_cast<size_t>(here - limit) < stackMargin;
  } else {
    tooDeep = CallNames.Depth() >= maxCallDepthWithoutStackInfo;
  }
  if (tooDeep) throw zemRuntimeError("Too many nested function calls");
}

Portion *Jorvel::ExecuteUserFunc(zemExpression *body, const zemSignature &signature,
                                 Portion **args, const gText &scopeName) {
  struct Fixed final : zemUserCall {
    explicit Fixed(const zemSignature &s) : sig(s) {}
    const zemSignature &Signature() const override { return sig; }
    const zemSignature &sig;
  } call(signature);
  return ExecuteUserFunc(body, call, args, scopeName);
}

namespace {

// Whether scope holds the parameters of signature and nothing else, each
// key where defining the parameters in order into an empty table puts it:
// such a table, its values forgotten, serves the next call of the
// signature as a new one would.
bool HoldsJustTheParameters(const RefHashTable &scope, const zemSignature &signature) {
  const int n = signature.ParamCount;
  if (n > 8 || scope.Size() != n) return false;
  for (int i = 0; i < n; ++i) {
    const gText &name = signature.Params[i].Name;
    const int b = scope.HashToBucket(name);
    int expected = 1;
    for (int j = 0; j < i; ++j)
      if (scope.HashToBucket(signature.Params[j].Name) == b) ++expected;
    if (scope.IsDefined(name) != expected) return false;
  }
  return true;
}

}  // namespace

Portion *Jorvel::ExecuteUserFunc(zemExpression *body, const zemUserCall &call, Portion **args,
                                 const gText &scopeName, bool keepArguments,
                                 zemKeptScope *kept) {
  CheckCallDepth();
  // A kept scope holds the names of the parameters, with no values. Its
  // places are copied: a call nested in the body may keep a scope of its
  // own in the same place.
  const bool reused = kept && kept->table;
  const zemSignature &before = call.Signature();
  int placed = reused && kept->count == before.ParamCount ? kept->count : 0;
  Portion **places[zemKeptScope::maxPlaces];
  for (int i = 0; i < placed; ++i) {
    places[i] = kept->places[i];
    if (!args[i] || IsReferenceValue(args[i])) placed = 0;
  }
  RefHashTable *scope = reused ? std::exchange(kept->table, nullptr) : NewScope();
  try {
    Scopes.Push(scope);
  } catch (...) {
    RetireScope(scope);
    throw;
  }
  try {
    CallNames.Push(scopeName);
  } catch (...) {
    RetireScope(Scopes.Pop());
    throw;
  }
  // The scope and its name go with the call, whichever way it ends. After a
  // call that left just its parameters, the scope may be kept for the next:
  // at once when nothing was defined or removed after the parameters were
  // placed (the stamp is the one they left), else after a search.
  struct ScopeGuard {
    Jorvel &machine;
    const zemUserCall &call;
    zemKeptScope *kept;
    Portion ***places;
    int placed;
    unsigned long boundStamp = 0;
    bool done = false;
    ~ScopeGuard() {
      Finish(machine.Scopes.Pop());
      machine.CallNames.Pop();
    }
    void Finish(RefHashTable *table) noexcept {
      if (!done || !kept || kept->table) {
        machine.RetireScope(table);
        return;
      }
      if (placed > 0 && table->Stamp() == boundStamp) {
        // A value's destructor may reach the table: its place is empty
        // first.
        for (int i = 0; i < placed; ++i) delete std::exchange(*places[i], nullptr);
        kept->table = table;
        return;
      }
      bool keep = false;
      try {
        keep = HoldsJustTheParameters(*table, call.Signature());
      } catch (...) {
      }
      if (!keep) {
        machine.RetireScope(table);
        return;
      }
      table->ForgetValues();
      const zemSignature &signature = call.Signature();
      kept->table = table;
      kept->count = 0;
      if (signature.ParamCount > zemKeptScope::maxPlaces) return;
      try {
        for (int i = 0; i < signature.ParamCount; ++i)
          kept->places[i] = table->Place(signature.Params[i].Name);
        kept->count = signature.ParamCount;
      } catch (...) {
      }
    }
  } guard{*this, call, kept, places, placed};

  try {
    const zemSignature &signature = before;
    if (placed > 0) {
      // The kept scope's places, in parameter order.
      for (int i = 0; i < placed; ++i) {
        Portion *value = std::exchange(args[i], nullptr);
        *places[i] = value;
        if (keepArguments) args[i] = value->RefCopy();
      }
      guard.boundStamp = scope->Stamp();
    } else {
      for (int i = 0; i < signature.ParamCount; ++i) {
        const gText &local = signature.Params[i].Name;
        if (!args[i] || IsReferenceValue(args[i])) {
          // A kept scope has a key for every parameter: one that gets no
          // value goes.
          if (reused && scope->IsDefined(local)) scope->Remove(local);
          continue;
        }
        // A value the scope could not take stays the caller's.
        Portion *value = args[i];
        scope->Define(local, value);
        args[i] = nullptr;
        if (keepArguments) args[i] = value->RefCopy();
      }
    }

    Owned held(Execute(body));
    ResolveRef(held);
    if (IsReferenceValue(held.get())) {
      const gText function = scopeName.Left(scopeName.Length() - 1);
      throw zemRuntimeError("Reference to unknown variable " + ReferenceName(held.get()) +
                            " returned from function " + function);
    }
    if (held->IsReference()) held.reset(held->ValCopy());

    // Read again: the body may have replaced the caller's signature.
    const zemSignature &after = call.Signature();
    for (int i = 0; i < after.ParamCount; ++i) {
      if (!after.Params[i].ByReference) continue;
      const gText &local = after.Params[i].Name;
      delete args[i];
      args[i] = nullptr;
      if (Scopes.Peek()->IsDefined(local)) args[i] = Scopes.Peek()->Remove(local);
    }
    guard.done = true;
    return held.release();
  } catch (const zemRuntimeError &e) {
    throw zemRuntimeError(e.Message());
  }
}

void Jorvel::Clear() {
  // Every scope is emptied and kept, so that a call in progress still
  // finds its own scope when it ends.
  gStack<RefHashTable *> kept(Scopes.Depth());
  while (Scopes.Depth() > 0) kept.Push(Scopes.Pop());
  while (kept.Depth() > 0) {
    RefHashTable *table = kept.Pop();
    Scopes.Push(table);
    table->Flush();
  }
}

void Jorvel::InitFunctions() {
  for (zemRegistration registration : Registrations) registration(this);
}
