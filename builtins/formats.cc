// ApplyFormatSettings and the four format built-ins. Every handler here
// gets its by-reference settings in parameter order after x (Format,
// GetFormat) or from the first argument on (ListFormat, GetListFormat).

#include "builtins/formats.h"

#include "foundation/gmisc.h"
#include "language/builtinkit.h"

// Holds the language's output format settings and gives scripts built-ins to change or read them.
// A changing handler stores its arguments into the static format values and then calls
// ApplyFormatSettings, which copies ten of them into the print settings of Portion and passes
// width and decimals on to text conversion. A fetching handler writes the static values out into
// its arguments and applies nothing. Registration ties each setting parameter to its static value
// by using a reference copy of that value as the default. The settings are global, so a change
// outlasts the call that made it.
void ApplyFormatSettings() {
  const gFormatValues &v = FormatValues();
  Portion::SetWriteWidth(FormatSettingInt(v.FormatWidth));
  Portion::SetWriteDecimals(FormatSettingInt(v.FormatDecimals));
  Portion::SetWriteExpmode(FormatSettingBool(v.FormatExpmode));
  Portion::SetWriteQuote(FormatSettingBool(v.FormatQuote));
  Portion::SetWriteListBraces(FormatSettingBool(v.ListFormatBraces));
  Portion::SetWriteListCommas(FormatSettingBool(v.ListFormatCommas));
  Portion::SetWriteListLF(FormatSettingInt(v.ListFormatLF));
  Portion::SetWriteListIndent(FormatSettingInt(v.ListFormatIndent));
  Portion::SetWriteSolutionInfo(FormatSettingBool(v.FormatInfo));
  Portion::SetWriteSolutionNames(FormatSettingBool(v.FormatNames));
  ToTextWidth(FormatSettingInt(v.FormatWidth));
  ToTextPrecision(FormatSettingInt(v.FormatDecimals));
}

namespace {

// Storing and fetching one setting. Omitted arguments are copies of the
// current setting, so storing them changes nothing and fetching into them
// is harmless.
void Store(NumberPortion &setting, Portion *arg) {
  // The cast is unchecked. It holds because SetSetting registers each parameter with the Spec of
  // the setting itself, so a number setting meets a number argument.
  setting.SetValue(static_cast<NumberPortion *>(arg)->Value());
}
void Store(BoolPortion &setting, Portion *arg) {
  setting.SetValue(static_cast<BoolPortion *>(arg)->Value());
}
void Fetch(const NumberPortion &setting, Portion *arg) {
  // The value goes into the argument, and the parameter is by reference, so SetValue reaches the
  // caller's variable.
  static_cast<NumberPortion *>(arg)->SetValue(setting.Value());
}
void Fetch(const BoolPortion &setting, Portion *arg) {
  static_cast<BoolPortion *>(arg)->SetValue(setting.Value());
}

Portion *FormatNumber(Portion **args) {
  gFormatValues &v = FormatValues();
  // Indices 1 to 3 follow the parameter order of signature 0 in RegisterFormatLike. When a call
  // gives just a width of 12, decimals and expmode are stored back with the values they already
  // have.
  Store(v.FormatWidth, args[1]);
  Store(v.FormatDecimals, args[2]);
  Store(v.FormatExpmode, args[3]);
  ApplyFormatSettings();
  return args[0]->ValCopy();
}

Portion *FormatText(Portion **args) {
  Store(FormatValues().FormatQuote, args[1]);
  ApplyFormatSettings();
  return args[0]->ValCopy();
}

Portion *FormatProfile(Portion **args) {
  gFormatValues &v = FormatValues();
  Store(v.FormatInfo, args[1]);
  Store(v.FormatNames, args[2]);
  ApplyFormatSettings();
  return args[0]->ValCopy();
}

Portion *FormatGame(Portion **args) {
  Store(FormatValues().FormatGameDecimals, args[1]);
  ApplyFormatSettings();
  return args[0]->ValCopy();
}

Portion *GetFormatNumber(Portion **args) {
  const gFormatValues &v = FormatValues();
  Fetch(v.FormatWidth, args[1]);
  Fetch(v.FormatDecimals, args[2]);
  Fetch(v.FormatExpmode, args[3]);
  return args[0]->ValCopy();
}

Portion *GetFormatText(Portion **args) {
  Fetch(FormatValues().FormatQuote, args[1]);
  return args[0]->ValCopy();
}

Portion *GetFormatProfile(Portion **args) {
  const gFormatValues &v = FormatValues();
  Fetch(v.FormatInfo, args[1]);
  Fetch(v.FormatNames, args[2]);
  return args[0]->ValCopy();
}

Portion *GetFormatGame(Portion **args) {
  Fetch(FormatValues().FormatGameDecimals, args[1]);
  return args[0]->ValCopy();
}

Portion *ListFormat(Portion **args) {
  gFormatValues &v = FormatValues();
  Store(v.ListFormatBraces, args[0]);
  Store(v.ListFormatCommas, args[1]);
  Store(v.ListFormatLF, args[2]);
  Store(v.ListFormatIndent, args[3]);
  ApplyFormatSettings();
  // There is no x to pass through as in Format, so the result is a constant true.
  return new BoolPortion(true);
}

Portion *GetListFormat(Portion **args) {
  const gFormatValues &v = FormatValues();
  Fetch(v.ListFormatBraces, args[0]);
  Fetch(v.ListFormatCommas, args[1]);
  Fetch(v.ListFormatLF, args[2]);
  Fetch(v.ListFormatIndent, args[3]);
  return new BoolPortion(true);
}

// A by-reference optional parameter whose default is a reference copy of
// a static format value.
void SetSetting(zemFunction *f, int i, int j, const char *name, const Portion &setting) {
  // The default is a reference and not a snapshot from registration. After a call sets the width
  // to 8, a later call that omits width gets 8, and storing that back is what keeps omitted
  // settings unchanged.
  SetPar(f, i, j, name, setting.Spec(), setting.RefCopy(), true);
}

void RegisterListFormatLike(Jorvel *machine, const char *name, zemHandler handler) {
  const gFormatValues &v = FormatValues();
  zemFunction *f = new zemFunction(name, 1);
  SetSig(f, 0, handler, PortionSpec(porBOOLEAN), 4, sigLISTABLE);
  // Positions 0 to 3 are the args indices used by both ListFormat and GetListFormat, so a change
  // of order here must be made in both handlers too.
  SetSetting(f, 0, 0, "braces", v.ListFormatBraces);
  SetSetting(f, 0, 1, "commas", v.ListFormatCommas);
  SetSetting(f, 0, 2, "lf", v.ListFormatLF);
  SetSetting(f, 0, 3, "indent", v.ListFormatIndent);
  AddBuiltin(machine, f);
}

// Format and GetFormat share their four signatures; only the handlers
// differ.
void RegisterFormatLike(Jorvel *machine, const char *name, const zemHandler handlers[4]) {
  const gFormatValues &v = FormatValues();
  const PortionSpec profile(porMIXED | porBEHAV), game(porNFG | porEFG);
  zemFunction *f = new zemFunction(name, 4);

  // Signature i takes handlers[i], and the handlers cast their arguments without a check, so each
  // one must sit at the index whose parameter types it expects.
  SetSig(f, 0, handlers[0], PortionSpec(porNUMBER), 4, sigLISTABLE);
  SetPar(f, 0, 0, "x", PortionSpec(porNUMBER));
  SetSetting(f, 0, 1, "width", v.FormatWidth);
  SetSetting(f, 0, 2, "decimals", v.FormatDecimals);
  SetSetting(f, 0, 3, "expmode", v.FormatExpmode);

  SetSig(f, 1, handlers[1], PortionSpec(porTEXT), 2, sigLISTABLE);
  SetPar(f, 1, 0, "x", PortionSpec(porTEXT));
  SetSetting(f, 1, 1, "quote", v.FormatQuote);

  SetSig(f, 2, handlers[2], profile, 3, sigLISTABLE);
  SetPar(f, 2, 0, "x", profile);
  SetSetting(f, 2, 1, "info", v.FormatInfo);
  SetSetting(f, 2, 2, "names", v.FormatNames);

  SetSig(f, 3, handlers[3], game, 2, sigLISTABLE);
  SetPar(f, 3, 0, "x", game);
  // Shares the name "decimals" with signature 0 but is bound to a different value: setting it for
  // a game leaves the decimals of plain numbers alone.
  SetSetting(f, 3, 1, "decimals", v.FormatGameDecimals);

  AddBuiltin(machine, f);
}

}  // namespace

void RegisterListFormat(Jorvel *machine) {
  RegisterListFormatLike(machine, "ListFormat", ListFormat);
}

void RegisterGetListFormat(Jorvel *machine) {
  RegisterListFormatLike(machine, "GetListFormat", GetListFormat);
}

void RegisterFormat(Jorvel *machine) {
  // The order must be number, text, profile, game, to match the signatures in RegisterFormatLike.
  static const zemHandler handlers[4] = {FormatNumber, FormatText, FormatProfile, FormatGame};
  RegisterFormatLike(machine, "Format", handlers);
}

void RegisterGetFormat(Jorvel *machine) {
  static const zemHandler handlers[4] = {GetFormatNumber, GetFormatText, GetFormatProfile,
                                         GetFormatGame};
  RegisterFormatLike(machine, "GetFormat", handlers);
}
