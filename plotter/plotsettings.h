#ifndef PLOTTER_PLOTSETTINGS_H
#define PLOTTER_PLOTSETTINGS_H

// PlotSettings: what a canvas draws and how. Built with defaults from the
// first file's header; changed only by the dialogs (through the OK logic
// below, which the windows call with the values their items held) and by
// the space key.
//
// Invariants: num_plots is 1 or 2; selected has num_infosets blocks, block
// m holding one 0/1 entry per strategy of m; the lists hold information-set
// numbers in 1..num_infosets, in the order they were added (not sorted).

#include <string>
#include <vector>

#include "plotter/equdata.h"
#include "plotter/surface.h"

// The plot modes. Plot 3 (triangles) is 1 and Plot 2 (unit square) is 2.
constexpr int kModeOrvek = 0;
constexpr int kModePlot3 = 1;
constexpr int kModePlot2 = 2;

// The colour modes.
constexpr int kColourEqu = 1;   // one colour per branch
constexpr int kColourProb = 2;  // one colour per strategy
constexpr int kColourNone = 3;  // one colour

// Option bits of the axes.
constexpr int kDrawAxis = 1;
constexpr int kDrawTicks = 2;
constexpr int kDrawNums = 4;
constexpr int kDrawLabels = 8;
constexpr int kSquareAxis = 16;

// The overlay token kinds.
constexpr int kTokenShapes = 1;
constexpr int kTokenNumbers = 2;

class PlotSettings {
 public:
  explicit PlotSettings(const DataHeader &first);

  // The option bits of the current plot mode, and storing them.
  int CurrentFlags() const;
  void StoreFlags(int bits);

  // The mode checks; each reports its failure through sink.
  bool CheckPlot3(MessageSink &sink) const;
  bool CheckPlot2(MessageSink &sink) const;

  // Appends to the lists the information sets whose box is on and that are
  // not listed, and removes those whose box is off (on_top[m - 1] for m).
  void UpdateLists(const std::vector<int> &on_top, const std::vector<int> &on_bottom);

  int plot_mode;
  int log_lambda;
  int num_plots;
  int show_matrix;
  int connect_dots;
  int colour_mode;
  int restart_colours;
  int num_infosets;
  PlotBlock<PlotBlock<int>> selected;
  PlotBlock<int> top_list;
  PlotBlock<int> bottom_list;
  float range_from, range_to;
  float data_min, data_max;
  double full_from, full_to;
  double lambda_factor;
  FontSpec overlay_font;
  FontSpec label_font;
  int overlay_token;
  int connect_points;
  int token_size;
  int tri_flags;
  int lambda_flags;
  int square_flags;
};

// ------------------------------------------------ "Draw Settings"

// The values the "Draw Settings" items hold when it closes.
struct DrawSettingsValues {
  std::string from_text, to_text;  // as typed
  int enable = 1;
  float data_min = 0, data_max = 1;
  std::vector<int> on_top, on_bottom;  // one box per information set
  PlotBlock<PlotBlock<int>> selected;
  int plot_mode = 0;    // index of "Orvek", "Plot 3", "Plot 2"
  int colour_mode = 0;  // index of "Equ", "Prob", "None"
  int show_matrix = 0, two_plots = 0, connect_dots = 0, restart_colours = 1;
};

// The items' preset values.
DrawSettingsValues DrawSettingsPreset(const PlotSettings &s);
// The labels "From[%3.3f..%3.3f]:" and "To[...]:", and the range bounds.
std::string DrawSettingsFromLabel(const PlotSettings &s);
std::string DrawSettingsToLabel(const PlotSettings &s);
double DrawSettingsRangeLow(const PlotSettings &s);
double DrawSettingsRangeHigh(const PlotSettings &s);
// Whether both range texts pass their constraint; the dialog stays open
// with a message otherwise.
bool DrawSettingsRangesValid(const PlotSettings &s, const DrawSettingsValues &v,
                             std::string *message);
// The OK logic.
void ApplyDrawSettings(PlotSettings &s, const DrawSettingsValues &v, MessageSink &sink);

// ------------------------------------------------ "What to Display"

// The information sets of each page whose strategies are shown: 1 to 8 on
// the first, then 9 to 16, and so on.
std::vector<std::pair<int, int>> WhatToDisplayPages(int num_infosets);

// ------------------------------------------------ "Overlay Options"

struct OverlayOptionsValues {
  int token = 0;  // index of "Numbers", "Tokens"
  int connect_points = 0;
  int token_size = 4;  // the slider, 2 to 10
};
OverlayOptionsValues OverlayOptionsPreset(const PlotSettings &s);
void ApplyOverlayOptions(PlotSettings &s, const OverlayOptionsValues &v);

// ------------------------------------------------ per-mode options

struct ModeOption {
  const char *label;
  int bit;
  bool new_line_before;
};
// The title ("Orvek Options", "Plot3 Options", "Plot2 Options") and items
// of the current mode's dialog.
const char *ModeOptionsTitle(int mode);
std::vector<ModeOption> ModeOptionsItems(int mode);
// The bits from the boxes (checked[i] for item i).
int ModeOptionsResult(int mode, const std::vector<int> &checked);

#endif  // PLOTTER_PLOTSETTINGS_H
