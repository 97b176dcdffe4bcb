/*
 * Holds the drawing options of a canvas and turns dialog values into them. The constructor derives
 * the defaults from the first file's header; a Preset function copies settings out for a dialog,
 * and the matching Apply function takes the edited values back. ApplyDrawSettings stores the ticks
 * and lists before it sets the plot mode, because CheckPlot3 and CheckPlot2 read them and a failed
 * check falls back to Orvek. Axis options are kept as one bit mask per mode, so changing modes
 * does not lose them.
 */
#include "plotter/plotsettings.h"

#include "plotter/dialoghelp.h"
#include "plotter/plotformat.h"

// For a logarithmic data type lambda_factor is the step plus 1, so a step of 0.1 gives 1.1;
// otherwise it is the step itself. The range is kept twice: as the floats being shown, and as the
// header's full doubles to return to.
PlotSettings::PlotSettings(const DataHeader &first)
    : plot_mode(kModeOrvek),
      log_lambda(first.data_type),
      num_plots(first.num_infosets > 1 ? 2 : 1),
      show_matrix(0),
      connect_dots(0),
      colour_mode(kColourEqu),
      restart_colours(1),
      num_infosets(first.num_infosets),
      selected(first.num_infosets),
      range_from(static_cast<float>(first.lambda_start)),
      range_to(static_cast<float>(first.lambda_stop)),
      data_min(static_cast<float>(first.data_min)),
      data_max(static_cast<float>(first.data_max)),
      full_from(first.lambda_start),
      full_to(first.lambda_stop),
      lambda_factor(first.lambda_step + (first.data_type != 0 ? 1 : 0)),
      overlay_font{8, kFontSwiss, kStyleNormal, kWeightBold, false},
      label_font{10, kFontSwiss, kStyleNormal, kWeightNormal, false},
      overlay_token(kTokenNumbers),
      connect_points(0),
      token_size(4),
      tri_flags(kDrawAxis | kDrawLabels),
      lambda_flags(kDrawAxis | kDrawTicks | kDrawNums),
      square_flags(kDrawAxis | kDrawTicks | kDrawNums | kSquareAxis) {
  for (int m = 1; m <= num_infosets; m++) {
    selected[m].Resize(first.strategies[m]);
    for (int j = 1; j <= first.strategies[m]; j++) selected[m][j] = 1;
  }
  // Integer division gives the smaller half to the top: 5 sets put 1 and 2 on top and 3, 4 and 5
  // below.
  for (int m = 1; m <= num_infosets / 2; m++) top_list.Append(m);
  for (int m = num_infosets / 2 + 1; m <= num_infosets; m++) bottom_list.Append(m);
}

int PlotSettings::CurrentFlags() const {
  switch (plot_mode) {
    case kModePlot3:
      return tri_flags;
    case kModePlot2:
      return square_flags;
    default:
      return lambda_flags;
  }
}

void PlotSettings::StoreFlags(int bits) {
  switch (plot_mode) {
    case kModePlot3:
      tri_flags = bits;
      break;
    case kModePlot2:
      square_flags = bits;
      break;
    default:
      lambda_flags = bits;
  }
}

bool PlotSettings::CheckPlot3(MessageSink &sink) const {
  int k = 0;
  for (const PlotBlock<int> *list : {&top_list, &bottom_list}) {
    for (int i = 1; i <= list->Length(); i++) {
      const PlotBlock<int> &sel = selected[(*list)[i]];
      // The length of the block is the number of strategies the set has, ticked or not; both lists
      // pass this test before any ticks are counted.
      if (sel.Length() < 3) {
        sink.Message("Each player must have at least 3 strategies!", "Message");
        return false;
      }
    }
  }
  for (const PlotBlock<int> *list : {&top_list, &bottom_list}) {
    for (int i = 1; i <= list->Length(); i++) {
      const PlotBlock<int> &sel = selected[(*list)[i]];
      for (int j = 1; j <= sel.Length(); j++) k += sel[j] != 0;
    }
  }
  // The limit applies to the sum over both lists, so two listed sets allow 4 ticks in total.
  if (k <= 2 * (top_list.Length() + bottom_list.Length())) return true;
  sink.Message("Only two strategies per player allowed!", "Message");
  return false;
}

bool PlotSettings::CheckPlot2(MessageSink &sink) const {
  // Every information set counts here, listed or not. Zero or one tick also passes; Plot2Pass then
  // places no points.
  int k = 0;
  for (int m = 1; m <= num_infosets; m++) {
    for (int j = 1; j <= selected[m].Length(); j++) k += selected[m][j] != 0;
  }
  if (k < 3) return true;
  sink.Message("Only TWO strategies TOTAL can be checked\nin the strategy selection dialog",
               "Message");
  return false;
}

namespace {
void UpdateList(PlotBlock<int> &list, const std::vector<int> &boxes) {
  for (std::size_t i = 0; i < boxes.size(); i++) {
    const int m = static_cast<int>(i) + 1;
    // Entries that stay on keep their place: the list 1, 2 with boxes 0, 1, 1 becomes 2, 3.
    const int at = list.Find(m);
    if (boxes[i] && at == 0) list.Append(m);
    if (!boxes[i] && at != 0) list.Remove(at);
  }
}
}  // namespace

void PlotSettings::UpdateLists(const std::vector<int> &on_top, const std::vector<int> &on_bottom) {
  UpdateList(top_list, on_top);
  UpdateList(bottom_list, on_bottom);
}

// ------------------------------------------------ "Draw Settings"

DrawSettingsValues DrawSettingsPreset(const PlotSettings &s) {
  DrawSettingsValues v;
  v.from_text = FloatText(s.range_from);
  v.to_text = FloatText(s.range_to);
  v.enable = 1;
  v.data_min = s.data_min;
  v.data_max = s.data_max;
  for (int m = 1; m <= s.num_infosets; m++) {
    v.on_top.push_back(s.top_list.Contains(m));
    v.on_bottom.push_back(s.bottom_list.Contains(m));
  }
  v.selected = s.selected;
  v.plot_mode = s.plot_mode;
  // The dialog counts its colour choices from 0 while the constants start at 1; ApplyDrawSettings
  // adds the 1 back. The plot modes already equal their dialog indices.
  v.colour_mode = s.colour_mode - 1;
  v.show_matrix = s.show_matrix;
  v.two_plots = s.num_plots == 2;
  v.connect_dots = s.connect_dots;
  v.restart_colours = s.restart_colours;
  return v;
}

std::string DrawSettingsFromLabel(const PlotSettings &s) {
  return PlotPrintf("From[%3.3f..%3.3f]:", s.full_from, s.full_to);
}
std::string DrawSettingsToLabel(const PlotSettings &s) {
  return PlotPrintf("To[%3.3f..%3.3f]:", s.full_from, s.full_to);
}
// The slight widening lets a bound through that text conversion has moved by a tiny rounding
// error.
double DrawSettingsRangeLow(const PlotSettings &s) { return s.full_from - 1e-9; }
double DrawSettingsRangeHigh(const PlotSettings &s) { return s.full_to + 1e-9; }

bool DrawSettingsRangesValid(const PlotSettings &s, const DrawSettingsValues &v,
                             std::string *message) {
  const double lo = DrawSettingsRangeLow(s), hi = DrawSettingsRangeHigh(s);
  double value = 0;
  for (const std::string *text : {&v.from_text, &v.to_text}) {
    if (!CheckFloatText(*text, lo, hi, &value)) {
      *message = PlotPrintf("%s must be a number from %3.3f to %3.3f",
                            text == &v.from_text ? "From" : "To", s.full_from, s.full_to);
      return false;
    }
  }
  return true;
}

void ApplyDrawSettings(PlotSettings &s, const DrawSettingsValues &v, MessageSink &sink) {
  // Items write their variables on OK; the logic below then runs.
  double value = 0;
  // A text that fails the check leaves the previous bound in place.
  if (CheckFloatText(v.from_text, DrawSettingsRangeLow(s), DrawSettingsRangeHigh(s), &value)) {
    s.range_from = static_cast<float>(value);
  }
  if (CheckFloatText(v.to_text, DrawSettingsRangeLow(s), DrawSettingsRangeHigh(s), &value)) {
    s.range_to = static_cast<float>(value);
  }
  s.data_min = v.data_min;
  s.data_max = v.data_max;
  // A selection of another size would break the rule of one block per information set, which the
  // checks and drawing loops rely on for indexing.
  if (v.selected.Length() == s.num_infosets) s.selected = v.selected;
  s.show_matrix = v.show_matrix;
  s.restart_colours = v.restart_colours;

  s.num_plots = v.two_plots ? 2 : 1;
  s.connect_dots = v.connect_dots;
  // This comes after the typed bounds so that switching the range off overrides them.
  if (!v.enable) {
    s.range_from = static_cast<float>(s.full_from);
    s.range_to = static_cast<float>(s.full_to);
  }
  // With more than five sets the boxes are ignored and the lists stay as they are.
  if (s.num_infosets <= 5) s.UpdateLists(v.on_top, v.on_bottom);
  switch (v.plot_mode) {
    case 1:
      s.plot_mode = s.CheckPlot3(sink) ? kModePlot3 : kModeOrvek;
      break;
    case 2:
      s.plot_mode = s.CheckPlot2(sink) ? kModePlot2 : kModeOrvek;
      break;
    default:
      s.plot_mode = kModeOrvek;
  }
  s.colour_mode = v.colour_mode >= 0 && v.colour_mode <= 2 ? v.colour_mode + 1 : kColourEqu;
}

// ------------------------------------------------ "What to Display"

std::vector<std::pair<int, int>> WhatToDisplayPages(int num_infosets) {
  std::vector<std::pair<int, int>> pages;
  for (int first = 1; first <= num_infosets; first += 8) {
    // The last page ends at the last set: 20 sets give 1 to 8, 9 to 16 and 17 to 20, and 0 sets
    // give no page.
    pages.emplace_back(first, first + 7 < num_infosets ? first + 7 : num_infosets);
  }
  return pages;
}

// ------------------------------------------------ "Overlay Options"

OverlayOptionsValues OverlayOptionsPreset(const PlotSettings &s) {
  OverlayOptionsValues v;
  v.token = s.overlay_token == kTokenNumbers ? 0 : 1;
  v.connect_points = s.connect_points;
  v.token_size = s.token_size;
  return v;
}

void ApplyOverlayOptions(PlotSettings &s, const OverlayOptionsValues &v) {
  s.connect_points = v.connect_points;
  if (v.token == 1) {
    s.overlay_token = kTokenShapes;
    // The size is taken over only with tokens, so choosing numbers keeps the earlier size.
    s.token_size = v.token_size;
  } else {
    s.overlay_token = kTokenNumbers;
  }
}

// ------------------------------------------------ per-mode options

const char *ModeOptionsTitle(int mode) {
  switch (mode) {
    case kModePlot3:
      return "Plot3 Options";
    case kModePlot2:
      return "Plot2 Options";
    default:
      return "Orvek Options";
  }
}

std::vector<ModeOption> ModeOptionsItems(int mode) {
  switch (mode) {
    case kModePlot3:
      return {{"Draw Axis", kDrawAxis, false}, {"Draw Labels", kDrawLabels, false}};
    case kModePlot2:
      return {{"Draw Axis", kDrawAxis, false},
              {"Draw Ticks", kDrawTicks, false},
              {"Draw Nums", kDrawNums, true},
              {"Square Axis", kSquareAxis, false}};
    default:
      return {{"Draw Axis", kDrawAxis, false},
              {"Draw Ticks", kDrawTicks, false},
              {"Draw Nums", kDrawNums, true}};
  }
}

int ModeOptionsResult(int mode, const std::vector<int> &checked) {
  const std::vector<ModeOption> items = ModeOptionsItems(mode);
  int bits = 0;
  // Boxes follow the order of ModeOptionsItems, and missing ones count as off. For Plot 2, boxes
  // 1, 0, 1, 1 give 1 + 4 + 16 = 21.
  for (std::size_t i = 0; i < items.size() && i < checked.size(); i++) {
    if (checked[i]) bits |= items[i].bit;
  }
  return bits;
}
