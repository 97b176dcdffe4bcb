#include "language/zemexpr.h"

#include <memory>
#include <optional>
#include <typeinfo>

#include "foundation/gmisc.h"

#include "language/callfunc.h"
#include "language/jorvel.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"

namespace {

using Value = std::unique_ptr<Portion>;

// A value that no one else holds: a reference copy is replaced by its value
// copy, anything else is already independent.
Portion *Independent(Value v) {
  if (!v->IsReference()) return v.release();
  return v->ValCopy();
}

// The value of e with a defined variable resolved: a reference copy of the
// variable's value, else what e evaluates to (the reference value of an
// undefined variable stays). A variable name is read without making its
// reference value first.
Portion *VariableOrValue(zemExpression &e) {
  if (const zemVarName *var = e.AsVarName()) {
    if (var->IsQuit()) throw zemQuitOccurred(0);
    if (const Portion *value = gJorvel->VarFind(var->Name(), var->Site())) return value->RefCopy();
    return new ReferencePortion(var->Name());
  }
  std::unique_ptr<Portion> v(e.Evaluate());
  gJorvel->ResolveRef(v);
  return v.release();
}

// Evaluates a guard: true when it is the plain boolean True.
bool Holds(zemExpression &guard) {
  const Value value(VariableOrValue(guard));
  const PortionSpec spec = value->Spec();
  if (spec.Type != porBOOLEAN || spec.Depth != 0)
    throw zemRuntimeError("Guard must evaluate to BOOLEAN");
  return static_cast<BoolPortion &>(*value).Value() == 1;
}

}  // namespace

// ------------------------------------------------------------ argument lists

zemReqParameterList::~zemReqParameterList() {
  for (int i = 1; i <= params.Length(); ++i) delete params[i];
}

void zemReqParameterList::Append(zemExpression *expression) {
  std::unique_ptr<zemExpression> owned(expression);
  params.Append(expression);
  owned.release();
}

zemOptParameterList::~zemOptParameterList() {
  for (int i = 1; i <= params.Length(); ++i) delete params[i];
}

void zemOptParameterList::Append(const gText &name, zemExpression *expression) {
  std::unique_ptr<zemExpression> owned(expression);
  names.Append(name);
  try {
    params.Append(expression);
  } catch (...) {
    names.Remove(names.Length());  // the two lists stay in step
    throw;
  }
  owned.release();
}

zemParameterList::zemParameterList(zemReqParameterList *r, zemOptParameterList *o)
    : req(nullptr), opt(nullptr) {
  // Both lists are the object's from the start, also when making an empty
  // one fails.
  std::unique_ptr<zemReqParameterList> ownReq(r);
  std::unique_ptr<zemOptParameterList> ownOpt(o);
  if (!ownReq) ownReq = std::make_unique<zemReqParameterList>();
  if (!ownOpt) ownOpt = std::make_unique<zemOptParameterList>();
  req = ownReq.release();
  opt = ownOpt.release();
}

zemParameterList::~zemParameterList() {
  delete req;
  delete opt;
}

// ------------------------------------------------------------ sequences

namespace {

// e as a link of a sequence, or null (also for null). The class is final,
// so comparing the dynamic type is enough (and cheaper than a cast that
// searches bases).
zemSemiExpr *AsSemi(zemExpression *e) {
  return e && typeid(*e) == typeid(zemSemiExpr) ? static_cast<zemSemiExpr *>(e) : nullptr;
}

// Whether e is an assignment (of that very class). Comparing type
// information may compare names, so nodes ask once, when they are made.
bool IsAssignment(const zemExpression *e) { return e && typeid(*e) == typeid(zemAssignment); }

// Evaluates e for its effects alone; assigns says that e is an assignment,
// which then makes no result to be deleted.
void EvaluateForEffect(zemExpression &e, bool assigns) {
  if (assigns) {
    static_cast<zemAssignment &>(e).Perform();
    return;
  }
  delete e.Evaluate();
}

}  // namespace

zemSemiExpr::zemSemiExpr(zemExpression *first, zemExpression *second)
    : one(first), two(second), oneAssigns(IsAssignment(first)), next(AsSemi(second)) {}

// Deletes the chain along its right spine, one link at a time.
zemSemiExpr::~zemSemiExpr() {
  delete one;
  zemExpression *rest = two;
  while (zemSemiExpr *link = AsSemi(rest)) {
    delete link->one;
    rest = link->two;
    link->one = link->two = nullptr;
    delete link;
  }
  delete rest;
}

PortionSpec zemSemiExpr::Type() const {
  const zemSemiExpr *link = this;
  while (link->next) link = link->next;
  return link->two->Type();
}

Portion *zemSemiExpr::Evaluate() {
  zemSemiExpr *link = this;
  for (;;) {
    EvaluateForEffect(*link->one, link->oneAssigns);
    if (!link->next) return link->two->Evaluate();
    link = link->next;
  }
}

// ------------------------------------------------------------ assignment

zemAssignment::~zemAssignment() {
  delete lhs;
  delete rhs;
}

Portion *zemAssignment::Evaluate() {
  // A variable name evaluates to nothing but its name: the machine takes
  // the name itself.
  if (const zemVarName *var = lhs->AsVarName(); var && !var->IsQuit())
    return gJorvel->AssignVariable(var->Name(), rhs->Evaluate(), var->Site());
  Value left(lhs->Evaluate());
  Value right(rhs->Evaluate());
  return gJorvel->Assign(left.release(), right.release());
}

void zemAssignment::Perform() {
  if (const zemVarName *var = lhs->AsVarName(); var && !var->IsQuit()) {
    gJorvel->AssignVariable(var->Name(), rhs->Evaluate(), var->Site(), false);
    return;
  }
  delete Evaluate();
}

zemUnAssignment::~zemUnAssignment() { delete var; }

Portion *zemUnAssignment::Evaluate() {
  gJorvel->UnAssign(var->Evaluate());
  return new BoolPortion(true);
}

// ------------------------------------------------------------ constants and names

zemConstExpr::~zemConstExpr() { delete constant; }

PortionSpec zemConstExpr::Type() const { return constant->Spec(); }

Portion *zemConstExpr::Evaluate() { return constant->ValCopy(); }

zemListConstant::~zemListConstant() {
  for (int i = 1; i <= elements.Length(); ++i) delete elements[i];
}

void zemListConstant::Append(zemExpression *element) {
  std::unique_ptr<zemExpression> owned(element);
  elements.Append(element);
  owned.release();
}

// The elements' current values: a variable contributes a value copy, so the
// list never refers to a variable that may go before it.
Portion *zemListConstant::Evaluate() {
  std::unique_ptr<ListPortion> list(new ListPortion);
  for (int i = 1; i <= elements.Length(); ++i) {
    Portion *v = VariableOrValue(*elements[i]);
    list->Append(Independent(Value(v)));
  }
  return list.release();
}

Portion *zemVarName::Evaluate() {
  if (isQuit) throw zemQuitOccurred(0);
  return new ReferencePortion(name);
}

// ------------------------------------------------------------ control forms

zemConditional::~zemConditional() {
  delete test;
  delete yes;
  delete no;
}

Portion *zemConditional::Evaluate() {
  zemExpression &branch = Holds(*test) ? *yes : *no;
  return Independent(Value(branch.Evaluate()));
}

zemWhileExpr::~zemWhileExpr() {
  delete test;
  delete loop;
}

Portion *zemWhileExpr::Evaluate() {
  Value result(new NullPortion(porNUMBER));
  while (Holds(*test)) {
    result.reset();
    gstatus.Get();
    result.reset(loop->Evaluate());
  }
  return result.release();
}

zemForExpr::zemForExpr(zemExpression *init, zemExpression *guard, zemExpression *step,
                       zemExpression *body)
    : start(init),
      test(guard),
      next(step),
      loop(body),
      startAssigns(IsAssignment(init)),
      stepAssigns(IsAssignment(step)) {}

zemForExpr::~zemForExpr() {
  delete start;
  delete test;
  delete next;
  delete loop;
}

Portion *zemForExpr::Evaluate() {
  Value result(new NullPortion(porNUMBER));
  EvaluateForEffect(*start, startAssigns);
  while (Holds(*test)) {
    result.reset();
    gstatus.Get();
    result.reset(loop->Evaluate());
    EvaluateForEffect(*next, stepAssigns);
  }
  return result.release();
}

// ------------------------------------------------------------ calls

// Each positional argument of a call that a plain call may take: its
// variable name, its constant, or neither (an expression to evaluate).
struct zemFunctionCall::ArgumentKinds {
  const zemVarName *vars[zemInlineParams];
  const Portion *constants[zemInlineParams];
};


zemFunctionCall::zemFunctionCall(const gText &function, int line, const gText &file)
    : zemExpression(line, file), name(function), params(new zemParameterList) {}

zemFunctionCall::zemFunctionCall(const gText &function, zemExpression *arg, int line,
                                 const gText &file)
    : zemExpression(line, file), name(function), params(nullptr) {
  std::unique_ptr<zemExpression> a(arg);
  params = new zemParameterList(new zemReqParameterList(a.release()), nullptr);
}

zemFunctionCall::zemFunctionCall(const gText &function, zemExpression *arg1, zemExpression *arg2,
                                 int line, const gText &file)
    : zemExpression(line, file), name(function), params(nullptr) {
  std::unique_ptr<zemExpression> a(arg1), b(arg2);
  auto req = std::make_unique<zemReqParameterList>(a.release());
  req->Append(b.release());
  params = new zemParameterList(req.release(), nullptr);
}

zemFunctionCall::zemFunctionCall(const gText &function, zemParameterList *list, int line,
                                 const gText &file)
    : zemExpression(line, file), name(function), params(list) {}

zemFunctionCall::~zemFunctionCall() { delete params; }

int zemFunctionCall::QuietTail() const {
  if (quietTail >= 0) return quietTail;
  const zemReqParameterList &req = params->Req();
  int n = 0;
  for (int i = req.NumParams(); i >= 1; --i) {
    const zemVarName *var = req[i]->AsVarName();
    const bool isQuiet = (var && !var->IsQuit()) || dynamic_cast<const zemConstExpr *>(req[i]);
    if (!isQuiet) break;
    ++n;
  }
  quietTail = n;
  return n;
}

namespace {

// An argument's value as the call object takes it: a variable that exists
// is passed as a reference copy of its value; an undefined one as its name.
Portion *ArgumentValue(zemExpression &e) {
  if (e.AsVarName()) return VariableOrValue(e);
  Portion *v = e.Evaluate();
  if (!IsReferenceValue(v)) return v;
  std::unique_ptr<Portion> ref(v);
  const gText var = static_cast<ReferencePortion &>(*ref).Value();
  if (!gJorvel->VarIsDefined(var)) return ref.release();
  return gJorvel->VarValue(var)->RefCopy();
}

// Owns the by-reference results of a call until they are written back.
struct OutValues {
  explicit OutValues(int n) : count(n), values(n <= zemInlineParams ? inline_ : new Portion *[n]) {
    for (int i = 0; i < n; ++i) values[i] = nullptr;
  }
  ~OutValues() {
    for (int i = 0; i < count; ++i) delete values[i];
    if (values != inline_) delete[] values;
  }
  OutValues(const OutValues &) = delete;
  OutValues &operator=(const OutValues &) = delete;

  int count;
  Portion *inline_[zemInlineParams];
  Portion **values;
};

}  // namespace

// The arguments a plain call has gathered, in order: view[p] is what the
// handler or body is given at p, owned by the call where owned[p] is set
// (a value computed for it, or a copy), else a variable's value or a
// constant of the tree, read in place.
struct zemFunctionCall::Gathered {
  Gathered() = default;
  Gathered(const Gathered &) = delete;
  Gathered &operator=(const Gathered &) = delete;
  ~Gathered() {
    for (int p = 0; p < count; ++p)
      if (owned[p]) delete view[p];
  }
  void Add(Portion *value, bool own) {
    view[count] = value;
    owned[count] = own;
    ++count;
  }
  // Makes every argument the call's own and independent, as the ordinary
  // call completes them: a value copy for a value read in place and for a
  // reference copy.
  void MakeOwnCopies() {
    for (int p = 0; p < count; ++p) {
      if (owned[p] && !view[p]->IsReference()) continue;
      Portion *copy = view[p]->ValCopy();
      if (owned[p]) delete view[p];
      view[p] = copy;
      owned[p] = true;
    }
  }
  // The argument at p as the ordinary call passes it on, for the call
  // object to take: the value computed for it, a reference copy of a
  // variable's value, a value copy of a constant.
  Portion *Release(int p, bool isVariable) {
    if (owned[p]) {
      owned[p] = false;
      return view[p];
    }
    return isVariable ? view[p]->RefCopy() : view[p]->ValCopy();
  }

  Portion *view[zemInlineParams];
  bool owned[zemInlineParams];
  int count = 0;
};

void zemFunctionCall::MakeArgumentKinds() {
  auto made = std::make_unique<ArgumentKinds>();
  const zemReqParameterList &req = params->Req();
  for (int p = 0; p < req.NumParams() && p < zemInlineParams; ++p) {
    const zemVarName *var = req[p + 1]->AsVarName();
    made->vars[p] = var && !var->IsQuit() ? var : nullptr;
    const auto *constant = dynamic_cast<const zemConstExpr *>(req[p + 1]);
    made->constants[p] = constant ? constant->Value() : nullptr;
  }
  kinds = std::move(made);
}

// Nothing runs between reading the values and the handler, which only
// reads them: the variables' values themselves stand for the copies. False
// when a variable is undefined or not of the kind the memo names, for the
// ordinary call to take over from the start.
bool zemFunctionCall::ReadQuietArguments(Portion **values) {
  if (!kinds) MakeArgumentKinds();
  for (int p = 0; p < memo->count; ++p) {
    if (const zemVarName *var = kinds->vars[p]) {
      Portion *value = gJorvel->VarFind(var->Name(), var->Site());
      if (!value || !CallFuncObj::FitsMemo(*memo, p, value)) return false;
      values[p] = value;
    } else {
      values[p] = const_cast<Portion *>(kinds->constants[p]);
    }
  }
  return true;
}

// Gathers the arguments in order as the ordinary call evaluates them, and
// stops at the first that the memo cannot judge, which the ordinary call
// then takes over with those gathered before it (see Evaluate).
//  - An argument after which nothing runs (a variable name or constant,
//    then only such) is read in place when it is a variable's value; the
//    ordinary call would copy it when the call is made, and nothing can
//    change it before. A variable that is undefined or of another kind
//    stops the gathering before it.
//  - A variable before an argument that runs is held as a reference copy,
//    as the ordinary call holds it: what the later arguments change in
//    place, the call sees. A number held so is judged by the memo only
//    where its integrality does not matter, the one thing of its kind that
//    can change in place; otherwise it stops the gathering after it.
//  - Any other expression is evaluated as the ordinary call evaluates it;
//    a value the memo does not judge the same way stops the gathering after
//    it.
// A constant is always of the kind the memo names at its place, since the
// memo was made from the values of this very call. True when all were
// gathered.
bool zemFunctionCall::Gather(Gathered &g, zemFunction *function,
                             std::optional<CallFuncObj::Watch> &watch) {
  if (!kinds) MakeArgumentKinds();
  const zemReqParameterList &req = params->Req();
  const int n = memo->count, settledFrom = n - QuietTail() - 1;
  const unsigned long version = memo->version;
  for (int p = 0; p < n; ++p) {
    if (const Portion *constant = kinds->constants[p]) {
      g.Add(const_cast<Portion *>(constant), false);
    } else if (const zemVarName *var = kinds->vars[p]) {
      Portion *value = gJorvel->VarFind(var->Name(), var->Site());
      if (!value) return false;
      if (p >= settledFrom) {
        if (!CallFuncObj::FitsMemo(*memo, p, value)) return false;
        g.Add(value, false);
        continue;
      }
      g.Add(value->RefCopy(), true);
      if (!CallFuncObj::FitsMemo(*memo, p, value) ||
          (memo->keys[p].type == porNUMBER && memo->integralMatters[p]))
        return false;
    } else {
      if (!watch) watch.emplace(function);
      Portion *value = ArgumentValue(*req[p + 1]);
      g.Add(value, true);
      // What ran may have changed the function or rewritten the memo (a
      // call of this very site, nested).
      if (watch->Changed() || memo->version != version ||
          !memo->Holds(function, gJorvel, Jorvel::FunctionEpoch()))
        return false;
      if (IsReferenceValue(value) || !CallFuncObj::FitsMemo(*memo, p, value)) return false;
      if (value->IsReference() && p < settledFrom && memo->keys[p].type == porNUMBER &&
          memo->integralMatters[p])
        return false;
    }
  }
  return true;
}

zemFunction *zemFunctionCall::Function() {
  if (!cachedFunction || cachedMachine != gJorvel || cachedEpoch != Jorvel::FunctionEpoch()) {
    cachedFunction = gJorvel->FunctionNamed(name);
    cachedMachine = gJorvel;
    cachedEpoch = Jorvel::FunctionEpoch();
  }
  return cachedFunction;
}

namespace {

// Value copies of the values of a plain call, owned; the user function's
// scope may take some over, leaving nulls.
struct OwnCopies {
  OwnCopies(Portion *const *values, int n) {
    for (; count < n; ++count) v[count] = values[count]->ValCopy();
  }
  ~OwnCopies() {
    for (int p = 0; p < count; ++p) delete v[p];
  }
  OwnCopies(const OwnCopies &) = delete;
  OwnCopies &operator=(const OwnCopies &) = delete;
  Portion *v[zemInlineParams];
  int count = 0;
};

}  // namespace

Portion *zemFunctionCall::Evaluate() {
  zemFunction *function = Function();
  if (!function) throw zemRuntimeError("Undefined function " + name);
  gstatus.Get();

  const zemReqParameterList &req = params->Req();
  const bool plain = memo && (memo->plain || memo->plainUser) && req.NumParams() == memo->count &&
                     params->Opt().NumParams() == 0 &&
                     memo->Holds(function, gJorvel, Jorvel::FunctionEpoch());
  if (!plain || QuietTail() != memo->count) return EvaluateCall(function, plain);
  // The common case of arguments that are variable names and constants.
  Portion *values[zemInlineParams];
  if (!ReadQuietArguments(values)) return EvaluateCall(function, false);
  if (memo->inPlace) return CallFuncObj::CallPlain(*memo, name, LineNumber(), FileName(), values);
  OwnCopies copies(values, memo->count);
  if (memo->plain) return CallFuncObj::CallPlain(*memo, name, LineNumber(), FileName(), copies.v);
  return CallFuncObj::CallPlainUser(*memo, name, LineNumber(), FileName(), copies.v);
}

Portion *zemFunctionCall::EvaluateCall(zemFunction *function, bool plain) {
  const zemReqParameterList &req = params->Req();
  const zemOptParameterList &opt = params->Opt();
  Gathered gathered;
  // Watches the function while the arguments of a plain call run, so that
  // the ordinary call can take over as if it had begun before them.
  std::optional<CallFuncObj::Watch> watch;
  if (plain && Gather(gathered, function, watch)) {
    if (memo->plain) {
      if (!memo->inPlace) gathered.MakeOwnCopies();
      return CallFuncObj::CallPlain(*memo, name, LineNumber(), FileName(), gathered.view);
    }
    gathered.MakeOwnCopies();
    return CallFuncObj::CallPlainUser(*memo, name, LineNumber(), FileName(), gathered.view);
  }
  // Only calls with positional arguments alone use the call site's memo.
  if (!memo && opt.NumParams() == 0) memo = std::make_unique<zemCallMemo>();
  // A function changed meanwhile is called as it was, and a call of a
  // private copy neither reads nor writes the memo.
  const bool changed = watch && watch->Changed();
  CallFuncObj call(changed ? watch->Function() : function, LineNumber(), FileName(),
                   opt.NumParams() == 0 && !changed ? memo.get() : nullptr);
  const int n = req.NumParams(), settledFrom = n - QuietTail();
  // The arguments gathered for a plain call are taken over as they are.
  for (int i = 1; i <= n; ++i) {
    Portion *v = i <= gathered.count ? gathered.Release(i - 1, kinds->vars[i - 1] != nullptr)
                                     : ArgumentValue(*req[i]);
    call.SetCurrParam(v, true, i >= settledFrom);
  }
  for (int i = 1; i <= opt.NumParams(); ++i) {
    call.SetCurrParamIndex(opt.FormalName(i));
    Portion *v = ArgumentValue(*opt.Param(i));
    call.SetCurrParam(v, !IsReferenceValue(v));
  }

  OutValues out(call.MaxParams());
  std::unique_ptr<Portion> result(call.CallFunction(gJorvel, out.values));
  // Undefined variables passed by reference receive their final values.
  for (int i = 0; i < out.count; ++i) {
    ReferencePortion *ref = call.GetParamRef(i);
    if (ref && out.values[i]) gJorvel->VarDefine(ref->Value(), out.values[i]->ValCopy());
  }
  return result.release();
}

// ------------------------------------------------------------ definitions

zemFunctionDef::~zemFunctionDef() { delete func; }

// The machine takes a copy, so evaluating the definition again (in a loop)
// hands over a fresh object each time.
Portion *zemFunctionDef::Evaluate() {
  CallFuncObj::FunctionChanging(func->GetName());
  gJorvel->AddFunction(new zemFunction(*func));
  return new BoolPortion(true);
}

zemDeleteFunction::~zemDeleteFunction() { delete func; }

Portion *zemDeleteFunction::Evaluate() {
  CallFuncObj::FunctionChanging(func->GetName());
  gJorvel->DeleteFunction(new zemFunction(*func));
  return new BoolPortion(true);
}
