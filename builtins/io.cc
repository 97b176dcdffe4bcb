// Handlers of the output and input built-ins. Arguments arrive in
// parameter order; by-reference arguments share their payload with the
// caller's variable, so SetValue and AssignFrom write through to it.

#include "builtins/io.h"

#include <memory>

#include "builtins/formats.h"
#include "builtins/readers.h"
#include "foundation/gconvert.h"
#include "games/efg.h"
#include "games/nfg.h"
#include "language/builtinkit.h"
#include "language/listportion.h"
#include "language/zemstatus.h"

namespace {

// Opens files as stream values, writes values and games to them, and reads values back into the
// caller's variables. Output and Input wrap a newly opened stream in a value; the writing and
// reading handlers then reach that stream through OutputOf and InputOf and return a copy of the
// stream value. The casts in the handlers are unchecked and rest on the parameter types declared
// in the Register functions, where the type of x decides which handler runs. Parsing is left to
// the reader functions, and the decimals for games come from the format settings at the time of
// writing.
gInput &InputOf(Portion *p) { return static_cast<InputPortion *>(p)->Value(); }
gOutput &OutputOf(Portion *p) { return static_cast<OutputPortion *>(p)->Value(); }

zemRuntimeError OpenError(const gText &file) {
  // Built here but thrown by the callers, so that both kinds of stream report a failed open in the
  // same words.
  return zemRuntimeError("Error opening file \"" + file + "\"");
}

Portion *Print(Portion **args) {
  // Uses operations common to all values, which is why one handler can serve both the element and
  // the list signature.
  gout << args[0] << "\n";
  return args[0]->ValCopy();
}

Portion *Output(Portion **args) {
  const gText &file = static_cast<TextPortion *>(args[0])->Value();
  try {
    // The new value takes over the stream. If opening throws, the OutputPortion is not
    // constructed, and the failure reaches the script as a runtime error naming the file.
    return new OutputPortion(new gFileOutput(file, BoolArg(args[1]), BoolArg(args[2])));
  } catch (const gFileOutput::OpenFailed &) {
    throw OpenError(file);
  }
}

Portion *Input(Portion **args) {
  const gText &file = static_cast<TextPortion *>(args[0])->Value();
  try {
    return new InputPortion(new gFileInput(static_cast<const char *>(file)));
  } catch (const gFileInput::OpenFailed &) {
    throw OpenError(file);
  }
}

Portion *WriteValue(Portion **args) {
  args[1]->Output(OutputOf(args[0]));
  return args[0]->ValCopy();
}

Portion *WriteNfg(Portion **args) {
  Nfg *nfg = static_cast<Nfg *>(args[1]->Game());
  // Tested before the stream is touched, so a missing game writes nothing.
  if (!nfg) throw zemRuntimeError("Internal error in Write[]");
  nfg->WriteNfgFile(OutputOf(args[0]), FormatGameDecimals());
  return args[0]->ValCopy();
}

Portion *WriteEfg(Portion **args) {
  // The cast goes to Efg first and from there down to FullEfg, whose WriteEfgFile is called below.
  // A null pointer stays null through both steps, so the test that follows still catches it.
  FullEfg *efg = static_cast<FullEfg *>(static_cast<Efg *>(args[1]->Game()));
  if (!efg) throw zemRuntimeError("Internal error in Write[]");
  efg->WriteEfgFile(OutputOf(args[0]), FormatGameDecimals());
  return args[0]->ValCopy();
}

Portion *ReadBool(Portion **args) {
  // The read is evaluated before SetValue is called. If it throws, the variable has not been
  // touched; ReadNum and ReadText depend on the same order.
  static_cast<BoolPortion *>(args[1])->SetValue(ReadBoolean(InputOf(args[0])));
  return args[0]->ValCopy();
}

Portion *ReadNum(Portion **args) {
  static_cast<NumberPortion *>(args[1])->SetValue(ReadNumber(InputOf(args[0])));
  return args[0]->ValCopy();
}

Portion *ReadText(Portion **args) {
  static_cast<TextPortion *>(args[1])->SetValue(ReadQuotedText(InputOf(args[0])));
  return args[0]->ValCopy();
}

// The list's shape says what is read. The read goes into a copy, which
// replaces the elements only once it has succeeded.
Portion *ReadListOf(Portion **args) {
  ListPortion *list = static_cast<ListPortion *>(args[1]);
  // The unique_ptr frees the copy when ReadList throws and also after a success, since AssignFrom
  // is handed a reference and not the ownership.
  std::unique_ptr<ListPortion> copy(static_cast<ListPortion *>(list->ValCopy()));
  ReadList(InputOf(args[0]), *copy, false);
  list->AssignFrom(*copy);
  return args[0]->ValCopy();
}

// x names no variable yet: the value read takes its place in the argument
// array, from where the call defines the variable.
Portion *ReadUndefined(Portion **args) {
  // Read first, delete afterwards: if the read throws, args[1] still points to a live value and
  // not to a deleted one.
  Portion *value = ReadUndetermined(InputOf(args[0]));
  delete args[1];
  args[1] = value;
  return args[0]->ValCopy();
}

Portion *ReadTextUntil(Portion **args) {
  const gText &until = static_cast<TextPortion *>(args[2])->Value();
  static_cast<TextPortion *>(args[1])->SetValue(ReadUntil(InputOf(args[0]), until));
  return args[0]->ValCopy();
}

Portion *ReadTextCount(Portion **args) {
  const long n = gSaturateToInt(static_cast<NumberPortion *>(args[2])->Value().ToDouble());
  static_cast<TextPortion *>(args[1])->SetValue(ReadCharacters(InputOf(args[0]), n));
  return args[0]->ValCopy();
}

Portion *IsEof(Portion **args) { return new BoolPortion(InputOf(args[0]).AtEnd()); }

}  // namespace

void RegisterOutput(Jorvel *machine) {
  zemFunction *f = new zemFunction("Output", 1);
  SetSig(f, 0, Output, PortionSpec(porOUTPUT), 3, sigLISTABLE);
  SetPar(f, 0, 0, "file", PortionSpec(porTEXT));
  // The defaults fill slots 1 and 2, so a call with just a file name reaches the handler as file,
  // false, true, and the handler needs no test for missing arguments.
  SetPar(f, 0, 1, "append", PortionSpec(porBOOLEAN), new BoolPortion(false));
  SetPar(f, 0, 2, "close", PortionSpec(porBOOLEAN), new BoolPortion(true));
  AddBuiltin(machine, f);
}

void RegisterInput(Jorvel *machine) {
  zemFunction *f = new zemFunction("Input", 1);
  SetSig(f, 0, Input, PortionSpec(porINPUT), 1, sigLISTABLE);
  SetPar(f, 0, 0, "file", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterPrint(Jorvel *machine) {
  zemFunction *f = new zemFunction("Print", 2);
  SetSig(f, 0, Print, PortionSpec(porANYTYPE), 1, 0);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE, 0, true));
  SetSig(f, 1, Print, PortionSpec(porANYTYPE, NLIST), 1, 0);
  SetPar(f, 1, 0, "x", PortionSpec(porANYTYPE, NLIST, true));
  AddBuiltin(machine, f);
}

void RegisterWrite(Jorvel *machine) {
  const PortionType values = porBOOLEAN | porNUMBER | porTEXT | porSTRATEGY | porNFSUPPORT |
                             porEFSUPPORT | porEFBASIS | porMIXED | porBEHAV;
  // Narrower than the single values: a STRATEGY or EFBASIS can be written alone but not as a list.
  // Games are in neither set, because they have their own signatures and go through the game file
  // writers.
  const PortionType listed =
      porBOOLEAN | porNUMBER | porTEXT | porNFSUPPORT | porEFSUPPORT | porMIXED | porBEHAV;
  const PortionSpec output(porOUTPUT);
  zemFunction *f = new zemFunction("Write", 4);
  SetSig(f, 0, WriteValue, output, 2, 0);
  SetPar(f, 0, 0, "output", output, nullptr, true);
  SetPar(f, 0, 1, "x", PortionSpec(values));
  SetSig(f, 1, WriteNfg, output, 2, 0);
  SetPar(f, 1, 0, "output", output, nullptr, true);
  SetPar(f, 1, 1, "x", PortionSpec(porNFG));
  SetSig(f, 2, WriteEfg, output, 2, 0);
  SetPar(f, 2, 0, "output", output, nullptr, true);
  SetPar(f, 2, 1, "x", PortionSpec(porEFG));
  SetSig(f, 3, WriteValue, output, 2, 0);
  SetPar(f, 3, 0, "output", output, nullptr, true);
  SetPar(f, 3, 1, "x", PortionSpec(listed, 1));
  AddBuiltin(machine, f);
}

void RegisterRead(Jorvel *machine) {
  struct Form {
    zemHandler handler;
    PortionSpec x;
  };
  // Each of the three basic types has a single and a list form, and one handler serves the three
  // list forms. A new form means raising the 7 here, in the zemFunction and in the loop together.
  const Form forms[7] = {
      {ReadBool, PortionSpec(porBOOLEAN)},  {ReadListOf, PortionSpec(porBOOLEAN, 1)},
      {ReadNum, PortionSpec(porNUMBER)},    {ReadListOf, PortionSpec(porNUMBER, 1)},
      {ReadText, PortionSpec(porTEXT)},     {ReadListOf, PortionSpec(porTEXT, 1)},
      {ReadUndefined, PortionSpec(porUNDEFINED)},
  };
  zemFunction *f = new zemFunction("Read", 7);
  for (int i = 0; i < 7; ++i) {
    SetSig(f, i, forms[i].handler, PortionSpec(porINPUT), 2, 0);
    SetPar(f, i, 0, "input", PortionSpec(porINPUT), nullptr, true);
    SetPar(f, i, 1, "x", forms[i].x, nullptr, true);
  }
  AddBuiltin(machine, f);
}

void RegisterReadText(Jorvel *machine) {
  zemFunction *f = new zemFunction("ReadText", 2);
  // The two signatures differ in their third parameter: a text selects reading up to a mark, an
  // integer selects reading a number of characters.
  SetSig(f, 0, ReadTextUntil, PortionSpec(porINPUT), 3, 0);
  SetPar(f, 0, 0, "input", PortionSpec(porINPUT), nullptr, true);
  SetPar(f, 0, 1, "x", PortionSpec(porTEXT), new TextPortion(""), true);
  SetPar(f, 0, 2, "until", PortionSpec(porTEXT));
  SetSig(f, 1, ReadTextCount, PortionSpec(porINPUT), 3, 0);
  SetPar(f, 1, 0, "input", PortionSpec(porINPUT), nullptr, true);
  SetPar(f, 1, 1, "x", PortionSpec(porTEXT), new TextPortion(""), true);
  SetPar(f, 1, 2, "n", PortionSpec(porINTEGER));
  AddBuiltin(machine, f);
}

void RegisterIsEof(Jorvel *machine) {
  zemFunction *f = new zemFunction("IsEof", 1);
  SetSig(f, 0, IsEof, PortionSpec(porBOOLEAN), 1, sigLISTABLE);
  // Taken by value, unlike the input of Read, since the handler stores nothing back.
  SetPar(f, 0, 0, "input", PortionSpec(porINPUT));
  AddBuiltin(machine, f);
}
