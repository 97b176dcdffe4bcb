/*
 * Builds the plot, font, progress and likelihood dialogs on FormDialog. The font, overlay, mode
 * and draw settings forms edit local copies and pass them on after OK. Buttons inside a form open
 * further forms that store their results in the PlotSettings at once, so cancelling the outer form
 * does not take those back. The progress dialog works differently: it is shown without waiting,
 * moves on with each Step call and only records a cancel for the running code to notice.
 */
#include "plotter/ui/plotdialogs.h"

#include "plotter/plotformat.h"
#include "plotter/ui/quvui.h"

namespace {
// Copies the first n entries, so n must not exceed the table's length.
std::vector<std::string> Texts(const char *const *table, int n) {
  return std::vector<std::string>(table, table + n);
}

// The "On Top" and "On Bottom" boxes, one per information set ("%d"),
// with a new line after every break_after-th box (0: never).
void ListBoxes(FormDialog &f, std::vector<int> &on_top, std::vector<int> &on_bottom,
               int break_after) {
  // Both lists must have the same length, since this count serves for both. The boxes keep
  // pointers into them, so neither may grow until the form is done.
  const int n = static_cast<int>(on_top.size());
  f.AddMessage("On Top");
  for (int m = 1; m <= n; m++) {
    f.AddCheck(PlotPrintf("%d", m), &on_top[static_cast<std::size_t>(m - 1)]);
    if (break_after && m % break_after == 0) f.NewLine();
  }
  // Starts "On Bottom" on a row of its own once the boxes have wrapped: with 10 boxes and a break
  // after 8, boxes 9 and 10 would otherwise share its row. Fewer than 8 boxes stay on one row with
  // it.
  if (break_after && n >= break_after) f.NewLine();
  f.AddMessage("On Bottom");
  for (int m = 1; m <= n; m++) {
    f.AddCheck(PlotPrintf("%d", m), &on_bottom[static_cast<std::size_t>(m - 1)]);
    if (break_after && m % break_after == 0) f.NewLine();
  }
}

// "Infoset %d:     " and one box per strategy of m, bound to selected.
void StrategyBoxes(FormDialog &f, PlotBlock<PlotBlock<int>> &selected, int m) {
  f.AddMessage(PlotPrintf("Infoset %d:     ", m));
  // The blocks count from 1, unlike the vectors above, so no index is shifted here.
  for (int j = 1; j <= selected[m].Length(); j++) {
    f.AddCheck(PlotPrintf("%d", j), &selected[m][j]);
  }
}
}  // namespace

// ------------------------------------------------------------- fonts

FontDialog::FontDialog(wxWindow *parent, const FontSpec *current) {
  // The whole dialog runs inside the constructor; the caller then asks Result for the outcome. The
  // preset comes as texts, which are turned into positions because the choices are bound to
  // indexes.
  const FontChoice preset = FontPreset(current);
  const std::vector<std::string> families = Texts(kFontFamilyNames, 5);
  const std::vector<std::string> sizes = FontSizeTexts();
  const std::vector<std::string> styles = Texts(kFontStyleNames, 3);
  const std::vector<std::string> weights = Texts(kFontWeightNames, 3);
  int family = IndexOfText(families, preset.family);
  int size_index = IndexOfText(sizes, preset.size);
  int style = IndexOfText(styles, preset.style);
  int weight = IndexOfText(weights, preset.weight);
  int under = preset.underline ? 1 : 0;
  FormDialog f(parent, "Font Selection");
  f.AddChoice("Name", families, &family);
  f.AddChoice("Size", sizes, &size_index);
  f.NewLine();
  f.AddChoice("Style", styles, &style);
  f.NewLine();
  f.AddChoice("Weight", weights, &weight);
  f.NewLine();
  f.AddCheck("Underline", &under);
  // Leaving early keeps the members at their initial values, which Result then sees.
  if (f.Show() != FormDialog::kStatusOk) return;
  family_index = family;
  // The size list starts at kFontMinSize, so position 0 is that size and position 4 is four above
  // it.
  size = size_index + kFontMinSize;
  style_index = style;
  weight_index = weight;
  underline = under;
}

bool FontDialog::Result(FontSpec *font) const {
  // A family choice left without a selection gives -1 and so also counts as no result.
  if (family_index < 0) return false;
  // The tables list the families, styles and weights in the order of
  // their constants.
  *font = FontSpec{size, family_index, style_index, weight_index, underline != 0};
  return true;
}

// The font serves as both preset and target; it stays unchanged when Result returns false.
bool ChooseFont(wxWindow *parent, FontSpec &font) {
  FontDialog dialog(parent, &font);
  return dialog.Result(&font);
}

// ------------------------------------------------------------- progress

GridProgress *gridProgress = nullptr;

// The form has no OK button and its items are never written back, so the slider member only
// supplies the starting position.
GridProgress::GridProgress(wxWindow *parent) : form(new FormDialog(parent, "Progress", false)) {
  slider_item = form->AddSlider("Done %", &slider, 0, 100, 140);
  form->NewLine();
  // Only a flag is set: destroying the form here would delete the button while its own click is
  // being handled.
  form->AddButton("Cancel", [this] { cancelled = true; });
  form->ShowModeless();
}

GridProgress::~GridProgress() {
  Close();
  // A newer dialog may have registered itself since, and its pointer must not be cleared.
  if (gridProgress == this) gridProgress = nullptr;
}

void GridProgress::SetTotal(long n) {
  counter.SetTotal(n);
  // The global pointer is set here and not in the constructor, so it stays unset until a total is
  // known.
  gridProgress = this;
}

// Moves the slider to the value the counter gives; when the counter returns false, the dialog
// closes. It may be called again after that, hence the test of closed before the form is touched.
void GridProgress::Step() {
  long value = 0;
  if (counter.Step(&value)) {
    slider = value;
    if (!closed) form->SetItemSlider(slider_item, slider);
    return;
  }
  Close();
}

// Null once the dialog has closed, so callers must allow for that.
wxWindow *GridProgress::Window() const { return closed ? nullptr : form->Window(); }

void GridProgress::Close() {
  // The destructor calls this even when Step has already closed the dialog, so a second call must
  // do nothing.
  if (closed) return;
  closed = true;
  form.reset();
}

// ------------------------------------------------------------- plot settings

void WhatToDisplayDialog(wxWindow *parent, PlotSettings &s) {
  const int n = s.num_infosets;
  std::vector<int> on_top, on_bottom;
  for (int m = 1; m <= n; m++) {
    on_top.push_back(s.top_list.Contains(m));
    on_bottom.push_back(s.bottom_list.Contains(m));
  }
  const std::vector<std::pair<int, int>> pages = WhatToDisplayPages(n);
  // One form per page, shown in turn; Cancel on a page skips the rest but keeps what earlier pages
  // stored.
  for (std::size_t page = 0; page < pages.size(); page++) {
    FormDialog f(parent, "What to Display");
    if (page == 0) {
      f.NewLine();
      f.AddMessage("Display Data:");
      f.NewLine();
      ListBoxes(f, on_top, on_bottom, 8);
    }
    for (int m = pages[page].first; m <= pages[page].second; m++) {
      f.NewLine();
      // These boxes are bound directly to s.selected, so OK on this page changes the settings
      // without a further step.
      StrategyBoxes(f, s.selected, m);
    }
    f.NewLine();
    if (f.Show() != FormDialog::kStatusOk) return;
    // Only the first page carries the two lists, so they are stored as soon as it is accepted.
    if (page == 0) s.UpdateLists(on_top, on_bottom);
  }
}

void OverlayOptionsDialog(wxWindow *parent, PlotSettings &s) {
  OverlayOptionsValues v = OverlayOptionsPreset(s);
  // The slider needs a long to bind to, while the token size is an int; it is converted back after
  // OK.
  long size = v.token_size;
  FormDialog f(parent, "Overlay Options");
  f.AddChoice("Overlay Token", {"Numbers", "Tokens"}, &v.token);
  f.NewLine();
  f.AddCheck("Connect points", &v.connect_points);
  f.NewLine();
  f.AddButton("Overlay Font", [&] { ChooseFont(f.Window(), s.overlay_font); });
  f.NewLine();
  f.AddSlider("Token Size", &size, 2, 10);
  if (f.Show() != FormDialog::kStatusOk) return;
  v.token_size = static_cast<int>(size);
  ApplyOverlayOptions(s, v);
}

void ModeOptionsDialog(wxWindow *parent, PlotSettings &s) {
  const std::vector<ModeOption> options = ModeOptionsItems(s.plot_mode);
  const int old = s.CurrentFlags();
  std::vector<int> checked;
  // Filled completely before any box is bound, as growing the vector later could move the elements
  // the form points to.
  for (const ModeOption &o : options) checked.push_back((old & o.bit) != 0);
  FormDialog f(parent, ModeOptionsTitle(s.plot_mode));
  for (std::size_t i = 0; i < options.size(); i++) {
    if (options[i].new_line_before) f.NewLine();
    f.AddCheck(options[i].label, &checked[i]);
  }
  // Cancel stores the old bits again.
  s.StoreFlags(f.Show() == FormDialog::kStatusOk ? ModeOptionsResult(s.plot_mode, checked) : old);
}

void DrawSettingsDialog(wxWindow *parent, PlotSettings &s) {
  DrawSettingsValues v = DrawSettingsPreset(s);
  const bool paged = s.num_infosets > 5;
  // With the paged form the strategy boxes are not in this dialog, so its
  // OK must not write them back over what the pages chose.
  if (paged) v.selected = PlotBlock<PlotBlock<int>>();
  FormDialog f(parent, "Draw Settings");
  f.AddMessage("Display Range:");
  f.NewLine();
  const double lo = DrawSettingsRangeLow(s), hi = DrawSettingsRangeHigh(s);
  // Both ends share the same limits and are held as typed text, so the check sees exactly what was
  // entered.
  f.AddFloatText(DrawSettingsFromLabel(s), &v.from_text, lo, hi);
  f.AddFloatText(DrawSettingsToLabel(s), &v.to_text, lo, hi);
  f.AddCheck("Enable", &v.enable);
  f.NewLine();
  f.AddFloat("DataMin", &v.data_min);
  f.AddFloat("DataMax", &v.data_max);
  if (paged) {
    f.NewLine();
    f.AddButton("What to display", [&] { WhatToDisplayDialog(f.Window(), s); });
    f.NewLine();
  } else {
    f.NewLine();
    f.AddMessage("Display Data:");
    f.NewLine();
    // With at most 5 information sets the boxes fit on one row, so no breaks are asked for.
    ListBoxes(f, v.on_top, v.on_bottom, 0);
    f.NewLine();
    for (int m = 1; m <= s.num_infosets; m++) {
      StrategyBoxes(f, v.selected, m);
      f.NewLine();
    }
  }
  f.NewLine();
  f.AddChoice("Plot Mode", {"Orvek", "Plot 3", "Plot 2"}, &v.plot_mode);
  f.AddChoice("Color Mode", {"Equ", "Prob", "None"}, &v.colour_mode);
  f.NewLine();
  f.AddCheck("Display Matrix", &v.show_matrix);
  f.AddCheck("Two Plots", &v.two_plots);
  f.AddCheck("Connect Dots", &v.connect_dots);
  f.AddCheck("Restart Colors", &v.restart_colours);
  f.NewLine();
  f.AddButton("Overlay Options", [&] { OverlayOptionsDialog(f.Window(), s); });
  f.AddButton("Label Font", [&] { ChooseFont(f.Window(), s.label_font); });
  // Works on the mode stored in s: a Plot Mode picked in this form reaches s only after OK, so the
  // options shown are not yet those of the new choice.
  f.AddButton("Plot Options", [&] { ModeOptionsDialog(f.Window(), s); });
  if (f.Show() != FormDialog::kStatusOk) return;
  QuvBoxSink sink(parent);
  ApplyDrawSettings(s, v, sink);
}

// ------------------------------------------------------------- likelihood

bool LikelihoodDialog(wxWindow *parent, LikelihoodValues &v) {
  // The items are bound straight to v, which is enough here because Cancel writes nothing.
  FormDialog f(parent, "Likelihood");
  const int quv = f.AddText("QuvName ", &v.quv_name, 250);
  f.AddButton("Browse", [&] {
    const std::string path = QuvChooseFile("Load data file", "*.out", false, f.Window());
    // The path goes into the item and not into v, since OK overwrites v with the item's text. An
    // empty path keeps what was typed.
    if (!path.empty()) f.SetItemText(quv, path);
  });
  f.NewLine();
  const int exp = f.AddText("ExpName", &v.exp_name, 250);
  f.AddButton("Browse", [&] {
    const std::string path = QuvChooseFile("Load observation file", "*.exp", false, f.Window());
    if (!path.empty()) f.SetItemText(exp, path);
  });
  f.NewLine();
  const int like = f.AddText("LikeFile", &v.like_file, 250);
  const int save = f.AddCheck("Save Like", &v.save_like);
  // The callback runs only on a switch, so the starting state is set by hand. A disabled
  // "LikeFile" is still written to v at OK.
  f.EnableItem(like, v.save_like != 0);
  f.OnCheckChange(save, [&f, like](bool on) { f.EnableItem(like, on); });
  f.NewLine();
  f.AddCheck("Load Now", &v.load_now);
  return f.Show() == FormDialog::kStatusOk;
}
