/*
 * Builds, copies, merges and frees the overload lists of functions, and turns prototype texts into
 * signatures and back into printable lines. A text runs through a cursor reader, which collects
 * parameters in a vector; these become one signature that enters its slot through SetFuncInfo, the
 * same way a hand-built signature does. Destroying or overwriting a signature frees only its
 * parameter array, so ReleaseSignature must first run on one that is dropped, to free the defaults
 * and give back the body count. Those counts sit in one table shared by all function objects. In
 * the explicit form SetFuncInfo comes before SetParamInfo, since it brings the array that
 * SetParamInfo writes into.
 */
#include "language/zemfunc.h"

#include <cassert>
#include <memory>
#include <utility>

#include "foundation/ghash.h"
#include "foundation/integer.h"
#include "foundation/gstream.h"
#include "language/expression.h"
#include "language/portion.h"
#include "language/zemstatus.h"

namespace {

// The counts of the user-defined bodies, built on first use and never
// destroyed, so that function objects may go at any time.
RefCountHashTable<zemExpression *> &BodyCounts() {
  static RefCountHashTable<zemExpression *> *const counts = new RefCountHashTable<zemExpression *>;
  return *counts;
}

// Pairs with the decrement in ReleaseSignature: one call here for each stored signature that
// points at the body. Moving a signature between function objects, as Combine does, must not call
// it, since the holder changes but the number of holders does not.
void CountBody(zemExpression *body) {
  RefCountHashTable<zemExpression *> &counts = BodyCounts();
  if (counts.IsDefined(body))
    ++counts(body);
  else
    counts.Define(body, 1);
}

// Copies the Default pointers, not the values behind them, so afterwards two arrays point at the
// same defaults and only one side may delete them. Without params the new array holds
// default-constructed parameters, to be filled later.
zemParameter *CopyParams(int count, const zemParameter *params) {
  if (count <= 0) return nullptr;
  auto *copy = new zemParameter[count];
  if (params)
    for (int i = 0; i < count; ++i) copy[i] = params[i];
  return copy;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The prototype reader: a cursor over the text whose reads past the end
// raise the text's own index error, so a text that ends early fails there.
class PrototypeReader {
 public:
  // Keeps a reference, so the source text must outlive the reader.
  explicit PrototypeReader(const gText &source) : text(source) {}

  char Peek() const { return text[pos]; }
  char Next() { return text[pos++]; }
  void Skip(int n = 1) { pos += n; }
  void SkipTo(char c) {
    while (Peek() != c) Skip();
  }

  // The current character and the run of letters after it.
  gText Word() {
    // The first character is taken whatever it is, so the cursor must already stand on the start
    // of the word; the run then stops at the first non-letter and leaves it unread.
    gText word(Next());
    while (IsLetter(Peek())) word += Next();
    return word;
  }

  // A type name with its "LIST(" and "NLIST(" levels: the name and depth.
  gText TypeName(unsigned int &depth) {
    // For "LIST(LIST(NUMBER))" the first word is "LIST", so depth goes to 1 and "(" is skipped;
    // the second makes it 2; the third word, "NUMBER", ends the loop. The closing brackets are
    // left for the caller.
    depth = 0;
    gText name = Word();
    while (name == "LIST") {
      ++depth;
      Skip();  // "("
      name = Word();
    }
    if (name == "NLIST") {
      // Replaces whatever depth was counted so far instead of adding to it.
      depth = NLIST;
      Skip();
      name = Word();
    }
    return name;
  }

  // The text up to the next c, leaving the cursor after c.
  gText Until(char c) {
    gText run;
    while (Peek() != c) run += Next();
    // The terminator is consumed but not returned, and there is no escape for it: a default
    // literal ends at its first "}", even inside quotes.
    Skip();
    return run;
  }

 private:
  const gText &text;
  int pos = 0;
};

// The type and default value of an optional parameter, from its literal.
PortionSpec LiteralDefault(const gText &literal, Portion *&value) {
  // The spellings are matched exactly, so only these three forms count as true; another mix of
  // cases falls through to the unknown type at the end.
  if (literal == "true" || literal == "True" || literal == "TRUE") {
    value = new BoolPortion(true);
    return PortionSpec(porBOOLEAN);
  }
  if (literal == "false" || literal == "False" || literal == "FALSE") {
    value = new BoolPortion(false);
    return PortionSpec(porBOOLEAN);
  }
  if (literal == "StdOut") {
    value = new OutputPortion(&gout);
    return PortionSpec(porOUTPUT);
  }
  if (literal == "NullOut") {
    value = new OutputPortion(&gNullOut);
    return PortionSpec(porOUTPUT);
  }
  if (literal == "StdIn") {
    value = new InputPortion(&gin);
    return PortionSpec(porINPUT);
  }
  if (literal.Length() > 0 && literal[0] == '"') {
    value = new TextPortion(literal);
    return PortionSpec(porTEXT);
  }
  if (literal.Length() > 0 && (IsDigit(literal[0]) || literal[0] == '-')) {
    // Whole digits accumulate exactly; fraction digits add d / 10^k in
    // floating point.
    int i = 0;
    // The sign is set aside and applied at the end, because the fraction digits are added to a
    // positive value: "-2.5" builds 2, then 2.5, and is negated last.
    const bool negative = literal[0] == '-';
    if (negative) ++i;
    gInteger whole(0);
    while (i < literal.Length() && IsDigit(literal[i])) {
      whole *= 10L;
      whole += static_cast<long>(literal[i] - '0');
      ++i;
    }
    // The point alone decides the type: "3" becomes an INTEGER, "3." a NUMBER. For "12.25", x
    // starts at 12, gains 2/10 and then 5/100.
    if (i < literal.Length() && literal[i] == '.') {
      ++i;
      double x = gNumber(whole).ToDouble();
      double place = 1.0;
      while (i < literal.Length() && IsDigit(literal[i])) {
        place *= 10.0;
        x += (literal[i] - '0') / place;
        ++i;
      }
      value = new NumberPortion(gNumber(negative ? -x : x));
      return PortionSpec(porNUMBER);
    }
    value = new NumberPortion(gNumber(negative ? -whole : whole));
    return PortionSpec(porINTEGER);
  }
  // Stays optional: a NULL default standing for the type it is given.
  gout << "Unknown optional type!!\n\n";
  value = new NullPortion(porMIXED);
  return PortionSpec(porMIXED);
}

}  // namespace

// ---------------------------------------------------------------- signature

zemSignature::zemSignature(zemHandler handler, const PortionSpec &returnType, int paramCount,
                           const zemParameter *params, int flags)
    : Handler(handler),
      ReturnType(returnType),
      Flags(flags),
      ParamCount(paramCount > 0 ? paramCount : 0),
      Params(CopyParams(paramCount, params)) {}

// Does not count the body. The count is added when the signature is stored by SetFuncInfo, so a
// signature that is never stored leaves the body and the defaults to its creator.
zemSignature::zemSignature(zemExpression *body, const PortionSpec &returnType, int paramCount,
                           const zemParameter *params, int flags)
    : IsUserDefined(true),
      Body(body),
      ReturnType(returnType),
      Flags(flags),
      ParamCount(paramCount > 0 ? paramCount : 0),
      Params(CopyParams(paramCount, params)) {}

zemSignature::zemSignature(zemSignature &&other) noexcept
    : IsUserDefined(other.IsUserDefined),
      Handler(other.Handler),
      Body(other.Body),
      ReturnType(other.ReturnType),
      Flags(other.Flags),
      ReadsArgsOnly(other.ReadsArgsOnly),
      ParamCount(other.ParamCount),
      Params(other.Params),
      DefinitionText(std::move(other.DefinitionText)) {
  // The source must let go of the array, or both destructors would delete it. Clearing the body
  // and the count also makes a later ReleaseSignature on the source do nothing, which Combine
  // relies on when it deletes the emptied function.
  other.IsUserDefined = false;
  other.Body = nullptr;
  other.Params = nullptr;
  other.ParamCount = 0;
}

zemSignature &zemSignature::operator=(zemSignature &&other) noexcept {
  if (this == &other) return *this;
  // Frees the array only. Defaults still attached to it would be lost, so the target must have
  // been released or moved from beforehand.
  delete[] Params;
  IsUserDefined = other.IsUserDefined;
  Handler = other.Handler;
  Body = other.Body;
  ReturnType = other.ReturnType;
  Flags = other.Flags;
  ReadsArgsOnly = other.ReadsArgsOnly;
  ParamCount = other.ParamCount;
  Params = other.Params;
  DefinitionText = std::move(other.DefinitionText);
  other.IsUserDefined = false;
  other.Body = nullptr;
  other.Params = nullptr;
  other.ParamCount = 0;
  return *this;
}

zemSignature::~zemSignature() { delete[] Params; }

// ---------------------------------------------------------------- function

zemFunction::zemFunction(const gText &name, int signatureCount)
    : Name(name), Signatures(signatureCount > 0 ? signatureCount : 0) {}

// Starts with one default signature so that index 0 is a valid slot for the parse. The name is
// read here because ParsePrototype skips everything before "[".
zemFunction::zemFunction(const gText &prototype, zemHandler handler, int flags) : Signatures(1) {
  int i = 0;
  while (i < prototype.Length() && IsLetter(prototype[i])) Name += prototype[i++];
  ParsePrototype(0, prototype, handler, flags);
}

zemFunction::zemFunction(const zemFunction &other) : Name(other.Name) {
  // With the room reserved up front, push_back below does not have to reallocate.
  Signatures.reserve(other.Signatures.size());
  try {
    for (const zemSignature &s : other.Signatures) {
      zemSignature copy;
      copy.IsUserDefined = s.IsUserDefined;
      copy.Handler = s.Handler;
      copy.ReturnType = s.ReturnType;
      copy.Flags = s.Flags;
      copy.ReadsArgsOnly = s.ReadsArgsOnly;
      copy.DefinitionText = s.DefinitionText;
      copy.ParamCount = s.ParamCount;
      copy.Params = CopyParams(s.ParamCount, s.Params);
      // The array copy still points at the source's defaults. They are cleared before anything
      // else can throw, or the cleanup below would delete values that the source owns.
      for (int j = 0; j < s.ParamCount; ++j) copy.Params[j].Default = nullptr;
      Signatures.push_back(std::move(copy));
      zemSignature &added = Signatures.back();
      for (int j = 0; j < s.ParamCount; ++j)
        if (s.Params[j].Default) added.Params[j].Default = s.Params[j].Default->ValCopy();
      if (s.IsUserDefined && s.Body) {
        // Counted before the pointer is stored: if counting throws, the new signature has a null
        // body and the cleanup does not take back a count that was never added.
        CountBody(s.Body);
        added.Body = s.Body;
      }
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the defaults and body
    // counts gathered so far are given back here; the vector then frees the arrays.
    for (zemSignature &s : Signatures) ReleaseSignature(s);
    throw;
  }
}

zemFunction::~zemFunction() {
  for (zemSignature &s : Signatures) ReleaseSignature(s);
}

void zemFunction::ReleaseSignature(zemSignature &signature) noexcept {
  for (int j = 0; j < signature.ParamCount; ++j) {
    delete signature.Params[j].Default;
    // Cleared, like the body pointer below, so that releasing the same signature twice is
    // harmless. The array itself stays until the signature is destroyed or assigned to.
    signature.Params[j].Default = nullptr;
  }
  if (!signature.IsUserDefined || !signature.Body) return;
  zemExpression *body = signature.Body;
  signature.Body = nullptr;
  try {
    RefCountHashTable<zemExpression *> &counts = BodyCounts();
    if (!counts.IsDefined(body) || counts(body) < 1) {
      // A body this object never counted: leave it alone rather than risk
      // deleting one that another function object still holds.
      gerr << "Internal ZEM error\n";
      assert(!"function body missing from the count table");
      return;
    }
    if (--counts(body) == 0) {
      // The entry goes with the body, so a later body allocated at the same address is defined
      // afresh with a count of 1.
      counts.Remove(body);
      delete body;
    }
  } catch (...) {
    // Hashing a pointer cannot fail; nothing to do if a stream write did.
  }
}

void zemFunction::SetFuncInfo(int i, zemSignature &signature) {
  // Checked before anything changes hands: on this error the signature still holds its array, and
  // ParsePrototype can delete the defaults it made.
  if (i < 0 || i >= NumSignatures()) throw zemRuntimeError("Internal ZEM error");
  zemSignature &slot = Signatures[i];
  ReleaseSignature(slot);
  // The array and the body pass to this object; the given signature keeps
  // only its text.
  gText text = signature.DefinitionText;
  // The assignment frees the slot's old array, whose defaults were released just above, and leaves
  // the given signature with no array or body to free.
  slot = std::move(signature);
  signature.DefinitionText = text;
  if (slot.IsUserDefined && slot.Body) CountBody(slot.Body);
}

void zemFunction::SetReadsArgsOnly() {
  // Marks only the signatures present now. SetFuncInfo overwrites the mark with the value in the
  // signature it stores, so call this after the slots are filled.
  for (zemSignature &s : Signatures)
    if (!s.IsUserDefined) s.ReadsArgsOnly = true;
}

void zemFunction::SetParamInfo(int i, int j, const zemParameter &parameter) {
  if (i < 0 || i >= NumSignatures()) throw zemRuntimeError("Internal ZEM error");
  zemSignature &s = Signatures[i];
  if (j < 0 || j >= s.ParamCount) throw zemRuntimeError("Internal ZEM error");
  // Storing a parameter again with its current default, for instance to change only its type, must
  // not delete the value it goes on using.
  if (s.Params[j].Default != parameter.Default) delete s.Params[j].Default;
  s.Params[j] = parameter;
}

void zemFunction::ParsePrototype(int index, const gText &text, zemHandler handler, int flags) {
  PrototypeReader in(text);
  std::vector<zemParameter> params;
  // The defaults made so far belong to this parse until the signature is
  // stored.
  auto discard = [&params] {
    for (zemParameter &p : params) delete p.Default;
  };
  try {
    // Traced on "Quit[{value->0}] =: BOOLEAN": the cursor passes "[", "{" marks the parameter
    // optional, the word is "value", the scan moves past ">", and the text up to "}" is "0", an
    // INTEGER default. The "]" ends the list, and the return type is read after ": ".
    in.SkipTo('[');
    in.Skip();
    if (in.Peek() != ']') {
      while (true) {
        const bool optional = in.Peek() == '{';
        if (optional) in.Skip();
        const gText name = in.Word();
        // Right after the name stands either "->" or "<->", so a "<" here is enough to tell by
        // reference.
        const bool byReference = in.Peek() == '<';
        while (in.Peek() != '>') {
          // Stops a parameter without an arrow from running on to a ">" further along the text.
          if (in.Peek() == ']') throw zemRuntimeError("Bad function signature");
          in.Skip();
        }
        in.Skip();
        zemParameter p(name, PortionSpec(), nullptr, byReference);
        if (optional) {
          Portion *value = nullptr;
          p.Spec = LiteralDefault(in.Until('}'), value);
          p.Default = value;
          params.push_back(p);
        } else {
          unsigned int depth = 0;
          gText type = in.TypeName(depth);
          // The star is read before the closing brackets, so a nullable list element is written
          // "LIST(NUMBER*)". It stays part of the name because SpecFromTypeName looks for it
          // there.
          if (in.Peek() == '*') {
            type += '*';
            in.Skip();
          }
          while (in.Peek() == ')') in.Skip();
          p.Spec = SpecFromTypeName(type, depth);
          params.push_back(p);
        }
        if (in.Peek() != ',') break;
        // Steps over the comma and exactly one space; the next name or "{" must follow directly.
        in.Skip(2);
      }
    }
    in.SkipTo(':');
    // Steps over the colon and exactly one space.
    in.Skip(2);
    unsigned int depth = 0;
    const gText returnName = in.TypeName(depth);
    // The signature gets its own array, but its defaults are the same objects as in params. Once
    // SetFuncInfo succeeds they belong to the slot, and the vector goes away without deleting
    // them; discard runs only on a throw.
    zemSignature signature(handler, SpecFromTypeName(returnName, depth),
                           static_cast<int>(params.size()), params.data(), flags);
    SetFuncInfo(index, signature);
  } catch (...) {
    discard();
    throw;
  }
}

bool zemFunction::HasUserDefined() const {
  for (const zemSignature &s : Signatures)
    if (s.IsUserDefined) return true;
  return false;
}

bool zemFunction::HasBuiltIn() const {
  for (const zemSignature &s : Signatures)
    if (!s.IsUserDefined) return true;
  return false;
}

namespace {

// Two signatures clash when their parameters agree in name, type bits and
// depth as far as both go, and every further parameter has a default.
bool Clash(const zemSignature &a, const zemSignature &b) {
  // [x->INTEGER] and [x->INTEGER, {y->1}] clash: they agree on x, and y can be left out, so a call
  // with x alone would fit both. Without the default on y they would not clash. Passing by
  // reference and the return type play no part.
  const int common = a.ParamCount < b.ParamCount ? a.ParamCount : b.ParamCount;
  for (int k = 0; k < common; ++k) {
    const zemParameter &p = a.Params[k], &q = b.Params[k];
    if (!(p.Name == q.Name) || p.Spec.Type != q.Spec.Type || p.Spec.Depth != q.Spec.Depth)
      return false;
  }
  const zemSignature &longer = a.ParamCount > b.ParamCount ? a : b;
  for (int k = common; k < longer.ParamCount; ++k)
    if (!longer.Params[k].Default) return false;
  return true;
}

bool HasDefault(const zemSignature &s) {
  for (int k = 0; k < s.ParamCount; ++k)
    if (s.Params[k].Default) return true;
  return false;
}

bool SameParameters(const zemSignature &a, const zemSignature &b) {
  // Stricter than Clash: the counts must be equal and one default on either side rules out a
  // match. The return type, passing by reference and whether the signature is built-in are not
  // compared.
  if (a.ParamCount != b.ParamCount || HasDefault(a) || HasDefault(b)) return false;
  for (int k = 0; k < a.ParamCount; ++k) {
    const zemParameter &p = a.Params[k], &q = b.Params[k];
    if (!(p.Name == q.Name) || !(p.Spec == q.Spec)) return false;
  }
  return true;
}

}  // namespace

bool zemFunction::Combine(zemFunction *other) {
  // Takes ownership at once, so other is deleted on every way out, together with the signatures
  // that were refused.
  std::unique_ptr<zemFunction> source(other);
  bool all = true;
  for (zemSignature &s : source->Signatures) {
    bool builtInClash = false;
    // All built-in signatures are checked before any user-defined one is removed, so a refused
    // signature replaces nothing. Signatures added earlier in this same call are checked too.
    for (int e = 0; e < NumSignatures(); ++e) {
      if (Signatures[e].IsUserDefined || !Clash(s, Signatures[e])) continue;
      gerr << "Function ambiguous with " << PrototypeLine(e, false) << "\n";
      builtInClash = true;
    }
    if (builtInClash) {
      all = false;
      continue;
    }
    // Runs backwards because RemoveSignature moves later entries down; the indices still to be
    // visited stay valid.
    for (int e = NumSignatures() - 1; e >= 0; --e) {
      if (!Signatures[e].IsUserDefined || !Clash(s, Signatures[e])) continue;
      gerr << "Replacing " << PrototypeLine(e, false) << "\n";
      RemoveSignature(e);
    }
    // The signature moves over whole: its defaults and its body count.
    Signatures.push_back(std::move(s));
  }
  return all;
}

bool zemFunction::RemoveMatching(zemFunction *other) {
  std::unique_ptr<zemFunction> source(other);
  bool all = true;
  for (const zemSignature &s : source->Signatures) {
    bool found = false;
    for (int e = 0; e < NumSignatures(); ++e) {
      if (!SameParameters(s, Signatures[e])) continue;
      RemoveSignature(e);
      found = true;
      // One removal per signature of other: a second equal one stays unless other lists it again.
      // Leaving the loop also avoids going on with shifted indices.
      break;
    }
    if (!found) all = false;
  }
  return all;
}

void zemFunction::RemoveSignature(int i) {
  // An index out of range is ignored here, while SetFuncInfo and SetParamInfo throw.
  if (i < 0 || i >= NumSignatures()) return;
  // Must come before erase, which frees the array but knows nothing of defaults or body counts.
  ReleaseSignature(Signatures[i]);
  Signatures.erase(Signatures.begin() + i);
}

gText zemFunction::PrototypeLine(int i, bool withText) const {
  const zemSignature &s = Signatures[i];
  gText line = Name + "[";
  for (int k = 0; k < s.ParamCount; ++k) {
    const zemParameter &p = s.Params[k];
    if (k > 0) line += ", ";
    if (p.Default) line += "{";
    line += p.Name;
    if (p.ByReference) line += "<";
    // After the optional "<" this gives "x->" or "x<->", the form ParsePrototype reads. An
    // optional parameter shows its default value instead of its type.
    line += "->";
    if (p.Default)
      line += p.Default->OutputString() + "}";
    else
      line += PortionSpecToText(p.Spec);
  }
  line += "] =: " + PortionSpecToText(s.ReturnType);
  if (withText && s.DefinitionText.Length() > 0) line += "\n" + s.DefinitionText + "\n";
  return line;
}

gList<gText> zemFunction::PrototypeLines(bool userDefined, bool builtIn, bool withText) const {
  gList<gText> lines;
  for (int i = 0; i < NumSignatures(); ++i) {
    const bool user = Signatures[i].IsUserDefined;
    if ((user && userDefined) || (!user && builtIn)) lines.Append(PrototypeLine(i, withText));
  }
  return lines;
}

PortionSpec SpecFromTypeName(const gText &name, unsigned int depth) {
  static const struct {
    const char *name;
    PortionType type;
  } names[] = {
      {"BOOLEAN", porBOOLEAN},     {"INTEGER", porINTEGER},     {"NUMBER", porNUMBER},
      {"TEXT", porTEXT},           {"EFG", porEFG},             {"EFPLAYER", porEFPLAYER},
      {"EFOUTCOME", porEFOUTCOME}, {"NODE", porNODE},           {"INFOSET", porINFOSET},
      {"BEHAV", porBEHAV},         {"NFG", porNFG},             {"NFPLAYER", porNFPLAYER},
      {"NFOUTCOME", porNFOUTCOME}, {"MIXED", porMIXED},         {"STRATEGY", porSTRATEGY},
      {"ACTION", porACTION},       {"ANYTYPE", porANYTYPE},     {"EFSUPPORT", porEFSUPPORT},
      {"EFBASIS", porEFBASIS},     {"NFSUPPORT", porNFSUPPORT}, {"INPUT", porINPUT},
      {"OUTPUT", porOUTPUT},
  };
  // Names match exactly, including case. "NUMBER*" with depth 1 fails the plain comparison,
  // matches the starred one and gives a nullable porNUMBER of depth 1.
  for (const auto &row : names) {
    if (name == row.name) return PortionSpec(row.type, depth, false);
    if (name == gText(row.name) + "*") return PortionSpec(row.type, depth, true);
  }
  throw zemRuntimeError("ERROR: incorrect type, " + name + ", in function definition");
}
