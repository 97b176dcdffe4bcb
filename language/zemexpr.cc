#include "language/zemexpr.h"

#include <memory>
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

// Evaluates e for its effects alone. An assignment to a variable then
// makes no result to be deleted.
void EvaluateForEffect(zemExpression &e) {
  if (typeid(e) == typeid(zemAssignment)) {
    static_cast<zemAssignment &>(e).Perform();
    return;
  }
  delete e.Evaluate();
}

}  // namespace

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
  while (const zemSemiExpr *next = AsSemi(link->two)) link = next;
  return link->two->Type();
}

Portion *zemSemiExpr::Evaluate() {
  zemSemiExpr *link = this;
  for (;;) {
    EvaluateForEffect(*link->one);
    zemSemiExpr *next = AsSemi(link->two);
    if (!next) return link->two->Evaluate();
    link = next;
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

zemForExpr::~zemForExpr() {
  delete start;
  delete test;
  delete next;
  delete loop;
}

Portion *zemForExpr::Evaluate() {
  Value result(new NullPortion(porNUMBER));
  EvaluateForEffect(*start);
  while (Holds(*test)) {
    result.reset();
    gstatus.Get();
    result.reset(loop->Evaluate());
    EvaluateForEffect(*next);
  }
  return result.release();
}

// ------------------------------------------------------------ calls

// Each argument of a quiet call: its variable name, or else its constant.
struct zemFunctionCall::QuietArguments {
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

bool zemFunctionCall::QuietSite() const {
  if (quietSite < 0)
    quietSite = params->Opt().NumParams() == 0 && QuietTail() == params->Req().NumParams();
  return quietSite == 1;
}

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

// The arguments of a plain call (see zemCallMemo), owned.
struct zemFunctionCall::PlainArguments {
  PlainArguments() = default;
  PlainArguments(const PlainArguments &) = delete;
  PlainArguments &operator=(const PlainArguments &) = delete;
  ~PlainArguments() {
    for (int i = 0; i < count; ++i) delete values[i];
  }
  Portion *values[zemInlineParams];
  int count = 0;
};

void zemFunctionCall::MakeQuiet() {
  if (quiet) return;
  auto made = std::make_unique<QuietArguments>();
  const zemReqParameterList &req = params->Req();
  for (int p = 0; p < req.NumParams() && p < zemInlineParams; ++p) {
    made->vars[p] = req[p + 1]->AsVarName();
    made->constants[p] = nullptr;
    if (!made->vars[p]) made->constants[p] = static_cast<const zemConstExpr *>(req[p + 1])->Value();
  }
  quiet = std::move(made);
}

// Every argument is a variable name or a constant, so evaluating them has
// no effect and nothing can change between an argument and the call: each
// variable's value is copied at once, which is what the call would make of
// the reference copy it passes. A constant is always of the kind the memo
// names at its place, since the memo was made from the values of this very
// call. False, for the ordinary call to take over from the start, when a
// variable is undefined or its value is not of the kind the memo names.
bool zemFunctionCall::MakePlainArguments(PlainArguments &a) {
  const int n = memo->count;
  MakeQuiet();
  for (int p = 0; p < n; ++p) {
    if (const zemVarName *var = quiet->vars[p]) {
      const Portion *value = gJorvel->VarFind(var->Name(), var->Site());
      if (!value || !CallFuncObj::FitsMemo(*memo, p, value)) return false;
      a.values[a.count++] = value->ValCopy();
    } else {
      a.values[a.count++] = quiet->constants[p]->ValCopy();
    }
  }
  return true;
}

// Nothing runs between reading the values and the handler, which only
// reads them: the variables' values themselves stand for the copies.
bool zemFunctionCall::ReadPlainArguments(Portion **values) {
  const int n = memo->count;
  MakeQuiet();
  for (int p = 0; p < n; ++p) {
    if (const zemVarName *var = quiet->vars[p]) {
      Portion *value = gJorvel->VarFind(var->Name(), var->Site());
      if (!value || !CallFuncObj::FitsMemo(*memo, p, value)) return false;
      values[p] = value;
    } else {
      values[p] = const_cast<Portion *>(quiet->constants[p]);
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

Portion *zemFunctionCall::Evaluate() {
  zemFunction *function = Function();
  if (!function) throw zemRuntimeError("Undefined function " + name);
  gstatus.Get();

  const zemReqParameterList &req = params->Req();
  const zemOptParameterList &opt = params->Opt();
  if (memo && (memo->plain || memo->plainUser) && req.NumParams() == memo->count &&
      memo->Holds(function, gJorvel, Jorvel::FunctionEpoch()) && QuietSite()) {
    if (memo->inPlace) {
      Portion *values[zemInlineParams];
      if (ReadPlainArguments(values))
        return CallFuncObj::CallPlain(*memo, name, LineNumber(), FileName(), values);
    }
    PlainArguments a;
    if (!memo->inPlace && MakePlainArguments(a)) {
      if (memo->plain) return CallFuncObj::CallPlain(*memo, name, LineNumber(), FileName(), a.values);
      return CallFuncObj::CallPlainUser(*memo, name, LineNumber(), FileName(), a.values);
    }
  }
  // Only calls with positional arguments alone use the call site's memo.
  if (!memo && opt.NumParams() == 0) memo = std::make_unique<zemCallMemo>();
  CallFuncObj call(function, LineNumber(), FileName(), opt.NumParams() == 0 ? memo.get() : nullptr);
  const int n = req.NumParams(), settledFrom = n - QuietTail();
  for (int i = 1; i <= n; ++i) call.SetCurrParam(ArgumentValue(*req[i]), true, i >= settledFrom);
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
