// Handlers of the environment, shell and system built-ins.

#include "builtins/environ.h"

#include <locale.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "foundation/gflush.h"
#include "foundation/gsystem.h"
#include "language/builtinkit.h"
#include "language/zemstatus.h"

namespace {

// The cast is unchecked, so this may be used only on arguments whose parameter is registered as
// porTEXT.
const gText &Text(Portion *p) { return static_cast<TextPortion *>(p)->Value(); }

// A name the environment can hold as a variable of its own.
const gText &EnvironmentName(Portion *p, bool forChange) {
  const gText &name = Text(p);
  // An environment entry has the form name=value, so a name holding '=' could not be told from its
  // value. Setting or removing "A=B" therefore raises the error, while reading it is passed on as
  // a plain lookup. The empty name is refused in both cases.
  if (name.Length() == 0 || (forChange && std::strchr(name, '=') != nullptr)) {
    throw zemRuntimeError("Invalid environment variable name");
  }
  return name;
}

Portion *GetEnv(Portion **a) {
  return new TextPortion(System::GetEnv(EnvironmentName(a[0], false)));
}

Portion *SetEnv(Portion **a) {
  const gText &name = EnvironmentName(a[0], true);
  if (System::SetEnv(name, Text(a[1])) != 0) {
    throw zemRuntimeError("Insufficient environment space");
  }
  return new BoolPortion(true);
}

Portion *UnSetEnv(Portion **a) {
  if (System::UnSetEnv(EnvironmentName(a[0], true)) != 0) {
    throw zemRuntimeError("Insufficient environment space");
  }
  return new BoolPortion(true);
}

// The empty command is no command: the command interpreter itself.
Portion *Shell(Portion **a) {
  const gText &command = Text(a[0]);
  const char *c = command.Length() > 0 ? static_cast<const char *>(command) : nullptr;
  int result;
  // What the console has written comes before what the command writes.
  gFlushOutput();
  if (BoolArg(a[1])) {
    result = System::Spawn(c);
  } else {
    // Flushes every open C output stream, so text still buffered there does not appear after the
    // output of the command.
    std::fflush(nullptr);
    result = System::Shell(c);
  }
  return new NumberPortion(gNumber(result));
}

// The program's real path, read once.
gText &ProgramPath() {
  // The lambda runs on the first call only, and later calls return the stored text, even when that
  // is the empty text of a failed read.
  static gText path = [] {
    std::string buf(256, '\0');
    for (;;) {
      // readlink adds no terminator and cuts a long path without an error, so a completely filled
      // buffer may hold only part of it. A path of 300 bytes first returns 256, which is not below
      // the size; the buffer grows to 512 and the second read returns 300. A path of exactly 256
      // bytes also takes the second round.
      ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
      if (n < 0) return gText();
      if (static_cast<size_t>(n) < buf.size()) {
        buf.resize(static_cast<size_t>(n));
        return gText(buf.c_str());
      }
      buf.resize(buf.size() * 2);
    }
  }();
  return path;
}

Portion *ExePath(Portion **a) {
  const gText &path = ProgramPath();
  // The second argument is registered under the name "path" but selects the folder part. With both
  // true, the default, the whole path is returned; with both false, the empty text.
  const bool file = BoolArg(a[0]), dir = BoolArg(a[1]);
  const int p = path.LastIndexOf(System::Slash());
  if (file && dir) return new TextPortion(path);
  if (file) return new TextPortion(p == 0 ? gText() : path.Right(path.Length() - p));
  if (dir) return new TextPortion(p == 0 ? path : path.Left(p));
  return new TextPortion("");
}

Portion *Platform(Portion **) {
  struct utsname names;
  if (uname(&names) != 0) return new TextPortion("");
  // On Linux this is "Linux".
  return new TextPortion(names.sysname);
}

// "Sat Dec 19 2026, 14:30:16": English names whatever the locale.
Portion *Date(Portion **) {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // A locale object of its own leaves the locale of the process untouched, which setlocale would
  // change for the whole program.
  locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  std::string buf(64, '\0');
  size_t n;
  // strftime_l returns 0 when the text does not fit, and this format never yields an empty text,
  // so 0 can only ask for more room. The usual result has 25 characters and fits at once.
  while ((n = strftime_l(buf.data(), buf.size(), "%a %b %e %Y, %H:%M:%S", &local, c)) == 0) {
    buf.resize(buf.size() * 2);
  }
  if (c) freelocale(c);
  buf.resize(n);
  return new TextPortion(buf.c_str());
}

// A letter, then letters and digits, of the plain ASCII classes.
bool IsVariableName(const gText &name) {
  if (name.Length() == 0) return false;
  for (int i = 0; i < name.Length(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    // A digit passes only after the first character: "x1" is accepted, "1x" fails at i == 0, and
    // "a_b" fails at the underscore.
    if (!letter && (i == 0 || c < '0' || c > '9')) return false;
  }
  return true;
}

Portion *Assign(Portion **a) {
  const gText &name = Text(a[0]);
  if (!IsVariableName(name)) throw zemRuntimeError("Bad Variable Name");
  const bool ref = a[1]->IsReference();
  // The variable and the result each get their own copy, of the same kind as the argument. The
  // result is held by a unique_ptr so that it is deleted if VarDefine throws.
  std::unique_ptr<Portion> result(ref ? a[1]->RefCopy() : a[1]->ValCopy());
  Machine().VarDefine(name, ref ? a[1]->RefCopy() : a[1]->ValCopy());
  return result.release();
}

Portion *UnAssign(Portion **a) {
  const gText &name = Text(a[0]);
  // Removing a name that is not defined is no error and also returns true, so the name needs no
  // check of its form.
  if (Machine().VarIsDefined(name)) Machine().UnAssignByName(name);
  return new BoolPortion(true);
}

Portion *IsList(Portion **a) { return new BoolPortion(a[0]->Spec().Depth != 0); }

// Serves the built-ins that take no arguments and return text.
void RegisterNoArguments(Jorvel *machine, const char *name, zemHandler handler) {
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, PortionSpec(porTEXT), 0, sigLISTABLE);
  AddBuiltin(machine, f);
}

}  // namespace

void RegisterAssign(Jorvel *machine) {
  zemFunction *f = new zemFunction("Assign", 1);
  SetSig(f, 0, Assign, PortionSpec(porANYTYPE), 2, sigLISTABLE);
  SetPar(f, 0, 0, "name", PortionSpec(porTEXT));
  // The final true passes the value by reference; without it Assign could not count on IsReference
  // to tell a variable from a plain value.
  SetPar(f, 0, 1, "value", PortionSpec(porANYTYPE), nullptr, true);
  AddBuiltin(machine, f);
}

void RegisterUnAssign(Jorvel *machine) {
  zemFunction *f = new zemFunction("UnAssign", 1);
  SetSig(f, 0, UnAssign, PortionSpec(porBOOLEAN), 1, sigLISTABLE);
  SetPar(f, 0, 0, "name", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterDate(Jorvel *machine) { RegisterNoArguments(machine, "Date", Date); }

void RegisterShell(Jorvel *machine) {
  zemFunction *f = new zemFunction("Shell", 1);
  SetSig(f, 0, Shell, PortionSpec(porNUMBER), 2, sigLISTABLE);
  // Both parameters are optional, so a call without arguments starts the command interpreter
  // through System::Spawn.
  SetPar(f, 0, 0, "command", PortionSpec(porTEXT), new TextPortion(""));
  SetPar(f, 0, 1, "spawn", PortionSpec(porBOOLEAN), new BoolPortion(true));
  AddBuiltin(machine, f);
}

void RegisterGetEnv(Jorvel *machine) {
  zemFunction *f = new zemFunction("GetEnv", 1);
  SetSig(f, 0, GetEnv, PortionSpec(porTEXT), 1, sigLISTABLE);
  SetPar(f, 0, 0, "name", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterSetEnv(Jorvel *machine) {
  zemFunction *f = new zemFunction("SetEnv", 1);
  SetSig(f, 0, SetEnv, PortionSpec(porBOOLEAN), 2, sigLISTABLE);
  SetPar(f, 0, 0, "name", PortionSpec(porTEXT));
  SetPar(f, 0, 1, "value", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterUnSetEnv(Jorvel *machine) {
  zemFunction *f = new zemFunction("UnSetEnv", 1);
  SetSig(f, 0, UnSetEnv, PortionSpec(porBOOLEAN), 1, sigLISTABLE);
  SetPar(f, 0, 0, "name", PortionSpec(porTEXT));
  AddBuiltin(machine, f);
}

void RegisterExePath(Jorvel *machine) {
  // The link is read this early because Linux changes what it shows once the running program's
  // file is moved or deleted.
  ProgramPath();  // recorded at start-up
  zemFunction *f = new zemFunction("ExePath", 1);
  SetSig(f, 0, ExePath, PortionSpec(porTEXT), 2, sigLISTABLE);
  // The handler reads its arguments by position, so the order of these two must match a[0] and
  // a[1] in ExePath.
  SetPar(f, 0, 0, "file", PortionSpec(porBOOLEAN), new BoolPortion(true));
  SetPar(f, 0, 1, "path", PortionSpec(porBOOLEAN), new BoolPortion(true));
  AddBuiltin(machine, f);
}

void RegisterPlatform(Jorvel *machine) { RegisterNoArguments(machine, "Platform", Platform); }

void RegisterIsList(Jorvel *machine) {
  // Single values and lists of any depth have a signature each, served by the same handler. The
  // flags are 0, unlike the sigLISTABLE used elsewhere here, because the handler has to see a list
  // whole to judge its depth.
  zemFunction *f = new zemFunction("IsList", 2);
  SetSig(f, 0, IsList, PortionSpec(porBOOLEAN), 1, 0);
  SetPar(f, 0, 0, "x", PortionSpec(porANYTYPE));
  SetSig(f, 1, IsList, PortionSpec(porBOOLEAN), 1, 0);
  SetPar(f, 1, 0, "list", PortionSpec(porANYTYPE, NLIST));
  AddBuiltin(machine, f);
}
