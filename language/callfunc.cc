#include "language/callfunc.h"

#include <memory>
#include <vector>

#include "foundation/gmisc.h"
#include "foundation/gstream.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemhash.h"
#include "language/zemstatus.h"

// ------------------------------------------------------------ adapters
// The few things the call reads of function objects, in one place.

namespace {

int SigCount(const zemFunction &f) { return f.NumSignatures(); }
const zemSignature &Sig(const zemFunction &f, int i) { return f.Signature(i); }
int ParamCount(const zemSignature &s) { return s.ParamCount; }
const zemParameter &Param(const zemSignature &s, int j) { return s.Params[j]; }

gText Num(int n) { return ToText(n); }

gText TypeText(const Portion *v) {
  const PortionSpec spec = v->Spec();
  if (spec.Type == porNULL)
    return "NULL(" +
           PortionSpecToText(PortionSpec(static_cast<const NullPortion *>(v)->DataType())) + ")";
  return PortionSpecToText(spec);
}

// Integral numbers, and lists of NUMBER whose every number is integral;
// spec is the value's own.
bool IsIntegral(const Portion *v, const PortionSpec &spec) {
  if (spec.Type != porNUMBER) return false;
  if (spec.Depth == 0) return static_cast<const NumberPortion *>(v)->IsInteger();
  return static_cast<const ListPortion *>(v)->IsInteger();
}

CallFuncObj *activeCalls = nullptr;

// A plain user call in progress (CallFuncObj::CallPlainUser): all that a
// definition or deletion of its function must know of it to leave it the
// signature it runs, as a CallFuncObj is left its own.
class PlainUserCall final : public zemUserCall {
 public:
  PlainUserCall(const zemFunction &f, int signature)
      : function(&f), chosen(signature), outer(active) {
    active = this;
  }
  ~PlainUserCall() {
    active = outer;
    delete privateCopy;
  }
  PlainUserCall(const PlainUserCall &) = delete;
  PlainUserCall &operator=(const PlainUserCall &) = delete;

  const zemSignature &Signature() const override { return function->Signature(chosen); }

  // Every call in progress of the function of that name keeps a copy of
  // it as it is now, which also keeps the body alive.
  static void FunctionChanging(const gText &name) {
    for (PlainUserCall *c = active; c; c = c->outer) {
      if (c->privateCopy || c->function->GetName() != name) continue;
      c->privateCopy = new zemFunction(*c->function);
      c->function = c->privateCopy;
    }
  }

 private:
  static inline PlainUserCall *active = nullptr;
  const zemFunction *function;
  zemFunction *privateCopy = nullptr;
  int chosen;
  PlainUserCall *outer;
};

}  // namespace

int ArgumentFit(const Portion *v, const PortionSpec &D, bool listable, bool forReturn) {
  if (!v) return D.Type == porUNDEFINED ? 2 : 0;
  return ArgumentFit(v, v->Spec(), D, listable, forReturn);
}

// The same with the value's spec given: a call asks many times about one
// argument, and reads its type once.
int ArgumentFit(const Portion *v, PortionSpec S, const PortionSpec &D, bool listable,
                bool forReturn) {
  if (!v) return D.Type == porUNDEFINED ? 2 : 0;
  if (D.Type == porANYTYPE && forReturn) return 2;
  bool nullValued = false;
  if (S.Type == porNULL) {
    S = PortionSpec(static_cast<const NullPortion *>(v)->DataType(), 0);
    nullValued = true;
  }
  int grade = 2;
  if (S.Type == porNUMBER && D.Type == porINTEGER) {
    // A NULL number never fits INTEGER; an integral one does.
    if (!nullValued && IsIntegral(v, S)) S.Type = porINTEGER;
  } else if (S.Type == porNUMBER && D.Type == porNUMBER) {
    if (!nullValued && IsIntegral(v, S))
      grade = 1;
    else if (nullValued && !forReturn)
      grade = 0;
  }
  if ((S.Type & D.Type) == 0) {
    // An empty list fits any list parameter.
    if (S.Type == porUNDEFINED && S.Depth == 1 && D.Depth != 0) return grade;
    return 0;
  }
  if (S.Depth == D.Depth) return grade;
  if (S.Depth > D.Depth && listable) return grade == 1 ? 3 : grade == 2 ? 4 : 0;
  if (S.Depth != 0 && D.Depth == 1 && !listable) return grade;
  if (S.Depth != 0 && D.Depth == NLIST) return grade;
  return 0;
}

// ------------------------------------------------------------ construction

zemCallMemo::~zemCallMemo() = default;

CallFuncObj::CallFuncObj(zemFunction *function, int callLine, const gText &callFile,
                         zemCallMemo *callMemo)
    : func(function),
      line(callLine),
      file(callFile),
      memo(callMemo),
      startEpoch(Jorvel::FunctionEpoch()) {
  memoLive = memo && memo->Holds(function, gJorvel, startEpoch);
  numSignatures = SigCount(Func());
  if (memoLive) {
    maxParams = memo->maxParams;
  } else {
    for (int s = 0; s < numSignatures; ++s)
      if (ParamCount(Sig(Func(), s)) > maxParams) maxParams = ParamCount(Sig(Func(), s));
  }
  args = inlineArgs;
  slots = inlineSlots;
  if (maxParams > zemInlineParams) {
    heapArgs.reset(new Portion *[maxParams]);
    heapSlots.reset(new Slot[maxParams]);
    args = heapArgs.get();
    slots = heapSlots.get();
  }
  for (int i = 0; i < maxParams; ++i) {
    args[i] = nullptr;
    slots[i] = Slot();
  }
  // While the memo decides, no signature is looked at: the matching flags
  // are set up when binding starts in earnest.
  if (!memoLive) StartMatching();
  outer = activeCalls;
  activeCalls = this;
}

CallFuncObj::~CallFuncObj() {
  activeCalls = outer;
  for (int i = 0; i < maxParams; ++i) {
    delete args[i];
    delete slots[i].undefinedRef;
  }
  for (int g = 0; g < numGames; ++g) {
    Slot &held = slots[g];
    if (--Jorvel::GameRefCount(held.game) == 0) zemDeleteGame(held.game, held.gameEfg);
  }
  delete privateCopy;
}

const gText &CallFuncObj::Name() const { return Func().GetName(); }

void CallFuncObj::StartMatching() {
  stillMatching = inlineMatching;
  if (numSignatures > zemInlineParams) {
    heapMatching.reset(new bool[numSignatures]);
    stillMatching = heapMatching.get();
  }
  for (int s = 0; s < numSignatures; ++s) stillMatching[s] = true;
}

void CallFuncObj::TakePrivateCopy() {
  if (privateCopy) return;
  privateCopy = new zemFunction(*func);
  func = privateCopy;
}

void CallFuncObj::FunctionChanging(const gText &name) {
  for (CallFuncObj *c = activeCalls; c; c = c->outer)
    if (!c->privateCopy && c->Name() == name) c->TakePrivateCopy();
  for (Watch *w = Watch::active; w; w = w->outer)
    if (!w->copy && w->function->GetName() == name) w->copy = new zemFunction(*w->function);
  PlainUserCall::FunctionChanging(name);
}

CallFuncObj::Watch::~Watch() {
  active = outer;
  delete copy;
}

// Counts the game of value (of its referent, for a reference copy) for the
// life of the call. One count per position at most.
void CallFuncObj::HoldGame(const Portion *value) {
  if (!value || numGames >= maxParams) return;
  const Portion *owner = value->IsReference() ? value->Referent() : value;
  void *game = owner->Game();
  if (!game) return;
  ++Jorvel::GameRefCount(game);
  slots[numGames].game = game;
  slots[numGames].gameEfg = owner->GameIsEfg();
  ++numGames;
}

ReferencePortion *CallFuncObj::GetParamRef(int i) const {
  return i >= 0 && i < maxParams ? slots[i].undefinedRef : nullptr;
}

// ------------------------------------------------------------ binding

bool CallFuncObj::SetCurrParamIndex(const gText &name) {
  named = true;
  if (memoLive) BindDeferred();
  int position = -1, signature = -1, found = 0;
  bool conflict = false;
  for (int s = 0; s < numSignatures && !conflict; ++s) {
    if (!stillMatching[s]) continue;
    const zemSignature &sig = Sig(Func(), s);
    bool has = false;
    for (int j = 0; j < ParamCount(sig); ++j) {
      if (Param(sig, j).Name != name) continue;
      has = true;
      if (position == -1) {
        position = j;
        signature = s;
        found = 1;
      } else if (j == position) {
        ++found;
      } else {
        conflict = true;
        break;
      }
    }
    if (!has) stillMatching[s] = false;
  }
  if (found == 1) {
    if (chosen == -1) {
      chosen = signature;
    } else if (chosen != signature) {
      chosen = -1;
      throw zemRuntimeError(Name() + "[] called with conflicting parameters");
    }
  }
  if (position == -1)
    throw zemRuntimeError("Parameter \"" + name + "\" is not defined for " + Name() + "[]");
  if (conflict)
    throw zemRuntimeError("Parameter \"" + name + "\" is ambiguous in " + Name() + "[]");
  nextParam = position;
  return true;
}

bool CallFuncObj::KeyOf(const Portion *value, zemCallMemo::Key &key) {
  if (!value) return false;
  const PortionSpec spec = value->Spec();
  if (spec.Depth != 0 || spec.Type == porREFERENCE) return false;
  key.type = spec.Type;
  key.nullable = spec.Nullable;
  key.nullType = spec.Type == porNULL ? static_cast<const NullPortion *>(value)->DataType() : 0;
  key.integral =
      spec.Type == porNUMBER && static_cast<const NumberPortion *>(value)->IsInteger();
  return true;
}

// Only the integrality of a number can change while it is bound, and only
// through its variable while later arguments run: a reference copy of a
// number is judged by the memo only when nothing runs after it.
bool CallFuncObj::MemoDecides(const Portion *value, const zemCallMemo::Key &key,
                              bool settled) const {
  if (!(key == memo->keys[nextParam])) return false;
  return settled || key.type != porNUMBER || !value->IsReference();
}

bool CallFuncObj::SetCurrParam(Portion *value, bool mayConvert, bool settled) {
  if (memoLive) {
    // An argument of the kind the memo names at its position is kept aside
    // unjudged: binding it would give what it gave before. Its game is held
    // now, as binding would.
    const int p = nextParam;
    zemCallMemo::Key key;
    if (p < memo->count && KeyOf(value, key) && MemoDecides(value, key, settled)) {
      args[p] = value;
      boundKeys[p] = key;
      keyed[p] = true;
      slots[p].supplied = true;
      slots[p].mayConvert = mayConvert;
      HoldGame(value);
      ++nextParam;
      ++deferred;
      return true;
    }
    BindDeferred();
  }
  Bind(value, mayConvert, true);
  return true;
}

void CallFuncObj::BindDeferred() {
  memoLive = false;
  StartMatching();
  const int n = deferred;
  deferred = 0;
  nextParam = 0;
  for (int p = 0; p < n; ++p) {
    Portion *value = args[p];
    const bool mayConvert = slots[p].mayConvert;
    args[p] = nullptr;
    slots[p].undefinedRef = nullptr;
    slots[p].supplied = slots[p].mayConvert = false;
    Bind(value, mayConvert, false);
  }
}

void CallFuncObj::Remember(const Jorvel *machine) {
  if (!memo || named || privateCopy || nextParam > zemInlineParams ||
      Jorvel::FunctionEpoch() != startEpoch)
    return;
  // Recorded only when every value kept the kind it was bound with.
  zemCallMemo::Key keys[zemInlineParams];
  for (int p = 0; p < nextParam; ++p)
    if (!keyed[p] || !KeyOf(args[p], keys[p]) || !(keys[p] == boundKeys[p])) return;
  // A kept scope holds the parameter names of the signature chosen before.
  memo->keptScope.Reset();
  ++memo->version;
  memo->valid = true;
  memo->function = func;
  memo->machine = machine;
  memo->epoch = startEpoch;
  memo->count = nextParam;
  memo->chosen = chosen;
  memo->maxParams = maxParams;
  for (int p = 0; p < nextParam; ++p) {
    memo->keys[p] = keys[p];
    // Without an INTEGER parameter, integrality moves a fit between the
    // direct and the integral tally only, which changes the choice only
    // when more than one signature fits.
    bool matters = graded && fitting > 1;
    for (int sig = 0; sig < numSignatures && !matters; ++sig)
      matters = p < ParamCount(Sig(Func(), sig)) && Param(Sig(Func(), sig), p).Spec.Type == porINTEGER;
    memo->integralMatters[p] = matters;
  }

  const zemSignature &sig = Sig(Func(), chosen);
  bool plain = ParamCount(sig) == nextParam;
  for (int p = 0; p < nextParam && plain; ++p) {
    const PortionType t = keys[p].type;
    plain = !Param(sig, p).ByReference && !keys[p].nullable &&
            (t == porNUMBER || t == porBOOLEAN || t == porTEXT);
  }
  memo->plain = plain && !sig.IsUserDefined && sig.Handler;
  memo->inPlace = memo->plain && sig.ReadsArgsOnly;
  memo->plainUser = plain && sig.IsUserDefined && sig.Body;
  memo->handler = sig.Handler;
  memo->returnType = sig.ReturnType;
  memo->body = sig.Body;
  memo->scopeName = memo->plainUser ? ScopeName() : gText();
}

bool CallFuncObj::FitsMemo(const zemCallMemo &memo, int p, const Portion *value) {
  const zemCallMemo::Key &key = memo.keys[p];
  const PortionSpec spec = value->Spec();
  if (spec.Depth != 0 || spec.Type != key.type || spec.Nullable != key.nullable) return false;
  if (spec.Type == porNULL) return static_cast<const NullPortion *>(value)->DataType() == key.nullType;
  if (spec.Type == porNUMBER && memo.integralMatters[p])
    return static_cast<const NumberPortion *>(value)->IsInteger() == key.integral;
  return true;
}

void CallFuncObj::Bind(Portion *value, bool mayConvert, bool hold) {
  std::unique_ptr<Portion> held(value);
  const int p = nextParam;
  if (memo && p < zemInlineParams) keyed[p] = KeyOf(value, boundKeys[p]);
  if (p >= maxParams) throw zemRuntimeError(Name() + "[] called with too many parameters");
  if (slots[p].supplied)
    throw zemRuntimeError(Name() + "[] called with parameter #" + Num(p + 1) + " multiply defined");

  Portion *bound = value;
  ReferencePortion *undefinedRef = nullptr;
  const PortionSpec spec = value ? value->Spec() : PortionSpec();
  if (value && IsReferenceValue(value)) {
    // An undefined variable: only a parameter that can create it, or one
    // that takes anything, accepts it.
    bool accepted = false;
    for (int s = 0; s < numSignatures; ++s) {
      if (!stillMatching[s]) continue;
      const zemSignature &sig = Sig(Func(), s);
      if (p >= ParamCount(sig)) continue;
      const zemParameter &param = Param(sig, p);
      if ((param.ByReference && param.Default) || sig.IsUserDefined ||
          param.Spec.Type == porUNDEFINED)
        accepted = true;
      else
        stillMatching[s] = false;
    }
    if (!accepted) {
      auto *ref = static_cast<ReferencePortion *>(value);
      throw zemRuntimeError(Name() + "[]: Undefined reference \"" + ref->Value() +
                            "\" passed for parameter #" + Num(p + 1));
    }
    undefinedRef = static_cast<ReferencePortion *>(value);
    bound = nullptr;
  }

  int matching = 0, last = -1;
  for (int s = 0; s < numSignatures; ++s)
    if (stillMatching[s]) {
      ++matching;
      last = s;
    }
  if (matching == 1) chosen = last;

  if (bound) {
    if (chosen == -1) {
      for (int s = 0; s < numSignatures; ++s) {
        if (!stillMatching[s]) continue;
        const zemSignature &sig = Sig(Func(), s);
        if (p >= ParamCount(sig) ||
            ArgumentFit(bound, spec, Param(sig, p).Spec, sig.Flags & sigLISTABLE, false) == 0)
          stillMatching[s] = false;
      }
    } else {
      const zemSignature &sig = Sig(Func(), chosen);
      if (p >= ParamCount(sig))
        throw zemRuntimeError(Name() + "[] called with too many parameters");
      const zemParameter &param = Param(sig, p);
      if (ArgumentFit(bound, spec, param.Spec, sig.Flags & sigLISTABLE, false) == 0)
        throw zemRuntimeError(Name() + "[]: Type mismatch on parameter #" + Num(p + 1) + ", \"" +
                              param.Name + "\"; expected " + PortionSpecToText(param.Spec) +
                              ", got " + TypeText(bound));
    }
  }

  held.release();
  args[p] = bound;
  slots[p].undefinedRef = undefinedRef;
  slots[p].supplied = true;
  slots[p].mayConvert = mayConvert;
  if (hold) HoldGame(bound);
  ++nextParam;
}

// ------------------------------------------------------------ choosing

namespace {

// The signatures of one kind of fit: direct (grades 2 and 4) or integral
// (grades 1 and 3). A direct fit outranks every listed one.
struct Tally {
  int count = 0;
  int signature = -1;
  bool listed = false;

  void Add(int s, bool byListing) {
    if (!byListing) {
      if (count == 0 || listed)
        count = 1;
      else
        ++count;
      signature = s;
      listed = false;
    } else if (count == 0 || listed) {
      ++count;
      listed = true;
      signature = s;
    }
  }
};

}  // namespace

int CallFuncObj::ComputeFuncIndex() {
  if (chosen == -1 && numSignatures == 1) chosen = 0;
  PortionSpec inlineSpecs[zemInlineParams];
  std::unique_ptr<PortionSpec[]> heapSpecs;
  PortionSpec *specs = inlineSpecs;
  if (maxParams > zemInlineParams) {
    heapSpecs.reset(new PortionSpec[maxParams]);
    specs = heapSpecs.get();
  }
  for (int i = 0; i < maxParams; ++i)
    if (args[i]) specs[i] = args[i]->Spec();
  if (chosen == -1) {
    int last = -1;
    for (int i = 0; i < maxParams; ++i)
      if (args[i] || slots[i].undefinedRef) last = i;
    Tally direct, integral;
    graded = true;
    for (int s = 0; s < numSignatures; ++s) {
      const zemSignature &sig = Sig(Func(), s);
      int grade = 2;
      if (ParamCount(sig) <= last || !stillMatching[s]) grade = 0;
      for (int j = 0; j < ParamCount(sig) && grade != 0; ++j) {
        const zemParameter &param = Param(sig, j);
        if (args[j]) {
          const int fit =
              ArgumentFit(args[j], specs[j], param.Spec, sig.Flags & sigLISTABLE, false);
          if (fit != 2) grade = fit;
        } else if ((slots[j].undefinedRef && !param.ByReference) ||
                   (!param.Default && param.Spec.Type != porUNDEFINED)) {
          grade = 0;
        }
      }
      if (grade != 0) ++fitting;
      if (grade == 2 || grade == 4) direct.Add(s, grade == 4);
      if (grade == 1 || grade == 3) integral.Add(s, grade == 3);
    }
    if (direct.count == 1)
      chosen = direct.signature;
    else if (direct.count >= 2 || integral.count >= 2)
      throw zemRuntimeError(Name() + "[] called with ambiguous parameter(s)");
    else if (integral.count == 1)
      chosen = integral.signature;
    else
      throw zemRuntimeError("No matching parameter specifications found for " + Name() + "[]");
  }

  const zemSignature &sig = Sig(Func(), chosen);
  for (int i = 0; i < maxParams; ++i) {
    if (!args[i]) continue;
    if (i >= ParamCount(sig)) throw zemRuntimeError(Name() + "[] called with too many parameters");
    const zemParameter &param = Param(sig, i);
    if (ArgumentFit(args[i], specs[i], param.Spec, sig.Flags & sigLISTABLE, false) == 0)
      throw zemRuntimeError(Name() + "[] parameter #" + Num(i + 1) + ", \"" + param.Name +
                            "\", type mismatch");
  }
  return chosen;
}

// ------------------------------------------------------------ completion

void CallFuncObj::CompleteArgs() {
  const zemSignature &sig = Sig(Func(), chosen);
  auto missing = [&](int i) {
    return zemRuntimeError(Name() + "[] required parameter #" + Num(i + 1) + ", \"" +
                           Param(sig, i).Name + "\", missing");
  };
  for (int i = 0; i < ParamCount(sig); ++i) {
    const zemParameter &param = Param(sig, i);
    const PortionSpec spec = param.Spec;
    if (!slots[i].supplied) {
      if (!param.Default) throw missing(i);
      args[i] = param.Default->ValCopy();
    } else if (!args[i]) {
      if (!param.Default) {
        if (!sig.IsUserDefined) {
          if (spec.Type != porUNDEFINED) throw missing(i);
        } else if (spec.Type == porBOOLEAN) {
          args[i] = new BoolPortion(false);
        } else if (spec.Type == porNUMBER) {
          args[i] = new NumberPortion(gNumber(0));
        } else if (spec.Type == porTEXT) {
          args[i] = new TextPortion("");
        } else {
          throw missing(i);
        }
      } else if (!param.ByReference) {
        throw zemRuntimeError(Name() + "[] value parameter #" + Num(i + 1) + ", \"" + param.Name +
                              "\", undefined");
      } else if (!slots[i].undefinedRef) {
        throw zemRuntimeError(Name() + "[] undefined parameter #" + Num(i + 1) + ", \"" +
                              param.Name + "\", passed by value");
      } else {
        args[i] = param.Default->ValCopy();
      }
    }
    if (args[i] && !param.ByReference && args[i]->IsReference()) {
      if (!slots[i].mayConvert)
        throw zemRuntimeError(Name() + "[] value parameter #" + Num(i + 1) + ", \"" + param.Name +
                              "\", passed by reference");
      // The copy first: should it fail, the slot still owns the reference.
      Portion *copy = args[i]->ValCopy();
      delete args[i];
      args[i] = copy;
    }
    if (args[i] && args[i]->Spec().Nullable && !spec.Nullable)
      throw zemRuntimeError("Null argument encountered");
  }
}

// ------------------------------------------------------------ the call

Portion *CallFuncObj::CallFunction(Jorvel *machine, Portion **out) {
  for (int i = 0; i < maxParams; ++i) out[i] = nullptr;
  if (memoLive && deferred == memo->count && !privateCopy &&
      Jorvel::FunctionEpoch() == startEpoch) {
    memoLive = false;
    chosen = memo->chosen;
  } else {
    if (memoLive) BindDeferred();
    ComputeFuncIndex();
    Remember(machine);
  }
  CompleteArgs();
  const zemSignature &sig = Sig(Func(), chosen);
  const int n = ParamCount(sig);

  bool listed = false;
  for (int i = 0; i < n && !listed; ++i)
    listed = args[i] && args[i]->Spec().Depth > Param(sig, i).Spec.Depth;
  listedCall = listed && (sig.Flags & sigLISTABLE);

  std::unique_ptr<Portion> result(listedCall ? CallListFunction(machine, args)
                                             : CallNormalFunction(machine, args));
  // The signature may have been replaced while it ran: read it afresh from
  // the object the call uses (a private copy once anything changed).
  const zemSignature &done = Sig(Func(), chosen);
  if (!result) throw zemRuntimeError("A general error occurred while executing " + Name() + "[]");

  CheckResult(result.get(), done.ReturnType, listedCall, Name());

  for (int i = 0; i < n; ++i) {
    if (!Param(done, i).ByReference && slots[i].undefinedRef) {
      delete slots[i].undefinedRef;
      slots[i].undefinedRef = nullptr;
    }
    if (!slots[i].undefinedRef) {
      delete args[i];
      args[i] = nullptr;
    } else {
      out[i] = args[i];
      args[i] = nullptr;
    }
  }
  return result.release();
}

void CallFuncObj::CheckResult(Portion *result, const PortionSpec &ret, bool listed,
                              const gText &name) {
  const PortionSpec got = result->Spec();
  auto *untyped = got.Type == porUNDEFINED ? dynamic_cast<ListPortion *>(result) : nullptr;
  // A result of exactly the declared type (no NULL) always fits.
  const bool exact = got.Type == ret.Type && got.Depth == ret.Depth && got.Type != porNULL;
  if (untyped && (listed ? got.Depth > ret.Depth : got.Depth == ret.Depth)) {
    untyped->SetDataType(ret.Type);
  } else if (!exact && ArgumentFit(result, got, ret, listed, true) == 0) {
    throw zemRuntimeError("Function " + name + "[] return type does not match declaration;\n" +
                          "Expected " + PortionSpecToText(ret) + ", got " + TypeText(result));
  }
}

namespace {

// Runs a plain call's handler or body: any error passing out gets the
// "In function" line first, and a null result is a general error.
template <class Invoke>
std::unique_ptr<Portion> RunPlain(const gText &name, int line, const gText &file,
                                  Invoke &&invoke) {
  Portion *r;
  try {
    r = invoke();
  } catch (zemQuitOccurred &) {
    throw;
  } catch (...) {
    gout << "In function " << name << "[], in file \"" << file << "\" at line " << line << ":\n";
    throw;
  }
  if (!r) throw zemRuntimeError("A general error occurred while executing " + name + "[]");
  return std::unique_ptr<Portion>(r);
}

}  // namespace

// What CallFunction does for a plain call once the memo has chosen: the
// arguments are complete (value copies, no null, no list, no game, none by
// reference), so only the handler and the result check are left.
Portion *CallFuncObj::CallPlain(const zemCallMemo &memo, const gText &name, int line,
                                const gText &file, Portion **args) {
  std::unique_ptr<Portion> result =
      RunPlain(name, line, file, [&] { return memo.handler(args); });
  // A result of exactly the declared type (no NULL) needs no more look.
  const PortionSpec got = result->Spec(), &ret = memo.returnType;
  if (got.Type != ret.Type || got.Depth != ret.Depth || got.Type == porNULL)
    CheckResult(result.get(), ret, false, name);
  return result.release();
}

// What CallFunction does for a plain user call once the memo has chosen.
// Everything is read from the memo before the body runs: a recursive call
// from the same site may rewrite it.
Portion *CallFuncObj::CallPlainUser(zemCallMemo &memo, const gText &name, int line,
                                    const gText &file, Portion **args) {
  const PortionSpec returnType = memo.returnType;
  const gText scopeName = memo.scopeName;
  PlainUserCall call(*memo.function, memo.chosen);
  std::unique_ptr<Portion> result = RunPlain(name, line, file, [&] {
    return gJorvel->ExecuteUserFunc(memo.body, call, args, scopeName, false, &memo.keptScope);
  });
  CheckResult(result.get(), returnType, false, name);
  return result.release();
}

gText CallFuncObj::ScopeName() const { return Name() + gText(static_cast<char>(chosen + 1)); }

Portion *CallFuncObj::CallNormalFunction(Jorvel *machine, Portion **a) {
  const zemSignature &sig = Sig(Func(), chosen);
  const int n = ParamCount(sig);
  if (sig.Flags & sigSAMEGAME) {
    void *game = nullptr;
    for (int i = 0; i < n; ++i) {
      if (!slots[i].supplied || !a[i] || !a[i]->Game()) continue;
      if (!game)
        game = a[i]->Game();
      else if (a[i]->Game() != game)
        throw zemRuntimeError("Function " + Name() + "[] parameters do not belong to same game\n" +
                              "Error at parameter #" + Num(i + 1));
    }
  }
  try {
    if (!sig.IsUserDefined) return sig.Handler(a);
    // The body may redefine or delete its own function, which replaces the
    // table's signature; the change first gives this call a private copy
    // of the function (which also keeps the body alive), so the machine
    // reads the signature through the call each time.
    struct Current final : zemUserCall {
      explicit Current(const CallFuncObj &c) : call(c) {}
      const zemSignature &Signature() const override { return Sig(call.Func(), call.chosen); }
      const CallFuncObj &call;
    } current(*this);
    return machine->ExecuteUserFunc(sig.Body, current, a, ScopeName(), false);
  } catch (zemQuitOccurred &) {
    throw;
  } catch (...) {
    gout << "In function " << Name() << "[], in file \"" << file << "\" at line " << line << ":\n";
    throw;
  }
}

namespace {

// Whether a and b have the same shape: the same length and, element by
// element, the same shape wherever both elements are lists. Walks with an
// explicit stack, so any depth of nesting is fine.
bool SameShape(const ListPortion &a, const ListPortion &b) {
  std::vector<std::pair<const ListPortion *, const ListPortion *>> todo{{&a, &b}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (x->Length() != y->Length()) return false;
    for (int k = 1; k <= x->Length(); ++k) {
      auto *u = dynamic_cast<const ListPortion *>((*x)[k]);
      auto *v = dynamic_cast<const ListPortion *>((*y)[k]);
      if (u && v) todo.push_back({u, v});
    }
  }
  return true;
}

}  // namespace

// Applies the chosen signature element by element. Each level of nesting
// beyond the declared depths is one frame of an explicit stack, so deep
// lists cost no machine stack.
Portion *CallFuncObj::CallListFunction(Jorvel *machine, Portion **top) {
  const int n = ParamCount(Sig(Func(), chosen));
  auto declared = [&](int i) { return Param(Sig(Func(), chosen), i).Spec; };
  auto deeper = [&](const Portion *v, int i) { return v && v->Spec().Depth > declared(i).Depth; };

  struct Frame {
    std::vector<Portion *> args;  // views: the list elements, not owned
    int driver = -1;
    int length = 0;
    int k = 0;
    std::unique_ptr<ListPortion> result;
  };
  auto makeFrame = [&](std::vector<Portion *> frameArgs) {
    Frame f;
    f.args = std::move(frameArgs);
    const ListPortion *first = nullptr;
    for (int i = 0; i < n; ++i) {
      if (!deeper(f.args[i], i)) continue;
      auto *list = static_cast<const ListPortion *>(f.args[i]);
      if (first && !SameShape(*first, *list)) throw zemRuntimeError("Mismatched dimensionalities");
      if (!first) first = list;
      f.driver = i;
    }
    f.length = static_cast<ListPortion *>(f.args[f.driver])->Length();
    f.result.reset(new ListPortion);
    return f;
  };

  const PortionSpec ret = Sig(Func(), chosen).ReturnType;
  std::vector<Frame> frames;
  frames.push_back(makeFrame(std::vector<Portion *>(top, top + n)));
  for (;;) {
    Frame &f = frames.back();
    if (f.k == f.length) {
      std::unique_ptr<ListPortion> done(std::move(f.result));
      frames.pop_back();
      if (frames.empty()) return done.release();
      if (done->Spec().Type == porUNDEFINED && done->Spec().Depth > ret.Depth)
        done->SetDataType(ret.Type);
      frames.back().result->Append(done.release());
      continue;
    }
    ++f.k;
    std::vector<Portion *> element(n);
    bool still = false;
    for (int i = 0; i < n; ++i) {
      element[i] = f.args[i];
      // Read, not changed: the element is copied before the call, so a
      // list shared with a variable is not split off for it.
      if (deeper(f.args[i], i)) element[i] = (*static_cast<const ListPortion *>(f.args[i]))[f.k];
      if (deeper(element[i], i)) still = true;
    }
    if (still) {
      frames.push_back(makeFrame(std::move(element)));
      continue;
    }

    // Copies for the call: a reference stays a reference.
    struct Copies {
      std::vector<Portion *> v;
      ~Copies() {
        for (Portion *p : v) delete p;
      }
    } copies;
    copies.v.assign(n, nullptr);
    for (int i = 0; i < n; ++i) {
      if (!element[i]) continue;
      copies.v[i] = element[i]->IsReference() ? element[i]->RefCopy() : element[i]->ValCopy();
      if (copies.v[i]->Spec().Nullable && !declared(i).Nullable)
        throw zemRuntimeError("Null argument encountered");
    }
    const int number = f.result->Length() + 1;
    auto elementError = [&](const gText &text) {
      return zemRuntimeError(Name() + "[]: " + text + "\nError occurred at element #" +
                             Num(number) + " during listed function call to " + Name());
    };
    Portion *r = nullptr;
    try {
      r = CallNormalFunction(machine, copies.v.data());
    } catch (zemRuntimeError &e) {
      throw elementError(e.Message());
    }
    if (!r) throw elementError("A general error occurred while executing " + Name() + "[]");
    std::unique_ptr<Portion> item(r);
    if (item->Spec().Type == porUNDEFINED && item->Spec().Depth == ret.Depth) {
      if (auto *list = dynamic_cast<ListPortion *>(item.get())) list->SetDataType(ret.Type);
    }
    frames.back().result->Append(item.release());
  }
}
