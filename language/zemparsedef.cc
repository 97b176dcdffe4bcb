/*
 * Collects a function signature one parameter at a time and turns it into a definition or deletion
 * node. Append fills four parallel lists, and both builders go through Build, which moves the
 * parameters into a new function object and leaves the lists empty. Build reads name and
 * returnType, so both must hold their final text before a builder runs.
 */
#include "language/zemparsedef.h"

#include <cstring>
#include <memory>

#include "foundation/gstream.h"
#include "language/portion.h"
#include "language/portionspec.h"
#include "language/zemexpr.h"
#include "language/zemfunc.h"
#include "language/zemstatus.h"

void zemPendingDefinition::Append(const gText &formal, const gText &type, Portion *value,
                                  bool byRef) {
  // Owns the default until the list holds it, so an Append that throws still frees it.
  std::unique_ptr<Portion> held(value);
  names.Append(formal);
  types.Append(type);
  byRefs.Append(byRef);
  defaults.Append(value);
  held.release();
}

void zemPendingDefinition::Reset() {
  for (int i = 1; i <= defaults.Length(); ++i) delete defaults[i];
  names.Flush();
  types.Flush();
  defaults.Flush();
  byRefs.Flush();
  inside = false;
}

zemExpression *zemPendingDefinition::BuildDefinition(zemExpression *body) {
  return Build(body);
}

zemExpression *zemPendingDefinition::BuildDeletion() { return Build(nullptr); }

// A definition when body is given, else a deletion. An unknown type writes
// its line on gerr and gives the constant False; either way the pending
// lists are empty afterwards.
zemExpression *zemPendingDefinition::Build(zemExpression *body) {
  std::unique_ptr<zemExpression> heldBody(body);
  std::unique_ptr<zemFunction> function(new zemFunction(name, 1));
  auto unknown = [&](const gText &type, const gText &where) -> zemExpression * {
    gerr << "Error: Unknown type " << type << ", " << where << " in declaration of " << name
         << "[]\n";
    // The message is written first because type may refer to an entry of the list that Reset
    // flushes.
    Reset();
    return new zemConstExpr(new BoolPortion(false));
  };

  PortionSpec ret;
  try {
    ret = TextToPortionSpec(returnType);
  } catch (zemRuntimeError &) {
    return unknown(returnType, " as return type");
  }

  const int n = names.Length();
  {
    zemSignature signature(heldBody.get(), ret, n, nullptr, sigLISTABLE);
    if (body) {
      // With the marker anywhere in the raw text, the definition text is the marker alone.
      const bool isPrivate = std::strstr(rawText, "/*Private*/") != nullptr;
      signature.DefinitionText = isPrivate ? gText("/*Private*/") : rawText;
    }
    function->SetFuncInfo(0, signature);
  }
  // From here on the body belongs to the function, through its count.
  heldBody.release();

  for (int i = 1; i <= n; ++i) {
    PortionSpec spec;
    if (defaults[i]) {
      // A default fixes the parameter's type, and its type text is not looked at.
      spec = defaults[i]->Spec();
    } else {
      try {
        spec = TextToPortionSpec(types[i]);
      } catch (zemRuntimeError &) {
        return unknown(types[i], " for parameter " + names[i]);
      }
    }
    // The lists count from 1 and the function's parameters from 0, so the third entry goes to
    // index 2.
    function->SetParamInfo(0, i - 1, zemParameter(names[i], spec, defaults[i], byRefs[i]));
    defaults[i] = nullptr;  // now the function's
  }
  Reset();
  if (!body) return new zemDeleteFunction(function.release());
  // The function is released only once the node exists, so a failed allocation still frees it.
  auto *definition = new zemFunctionDef(function.get(), body);
  function.release();
  return definition;
}
