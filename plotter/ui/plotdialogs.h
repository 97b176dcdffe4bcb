#ifndef PLOTTER_UI_PLOTDIALOGS_H
#define PLOTTER_UI_PLOTDIALOGS_H

// The plotter's dialogs over FormDialog: "Font Selection", the grid
// solver's "Progress", and the plot settings' "Draw Settings", "What to
// Display", "Overlay Options" and per-mode options. Each dialog only fills
// a record of its items' values; what OK does with them is the
// display-free logic of plotsettings.h and dialoghelp.h.

#include <memory>

#include "plotter/dialoghelp.h"
#include "plotter/likelihood.h"
#include "plotter/plotsettings.h"
#include "plotter/ui/formdialog.h"

class wxWindow;

// "Font Selection", shown modally by the constructor.
class FontDialog {
 public:
  FontDialog(wxWindow *parent, const FontSpec *current);
  // The chosen font; false (nothing stored) unless closed with OK.
  bool Result(FontSpec *font) const;

  int family_index = -1;  // -1 until OK
  int size = 0;
  int style_index = 0, weight_index = 0;
  int underline = 0;
};

// The font dialog for font: its OK replaces font. Returns whether it did.
bool ChooseFont(wxWindow *parent, FontSpec &font);

// "Progress": a modeless dialog with the slider "Done %" (0 to 100) that
// advances once per step and closes at the total, and a Cancel button
// that the grid solver reads after each lambda. It belongs to the frame
// that runs the solver, which keeps the focus when it closes.
class GridProgress {
 public:
  explicit GridProgress(wxWindow *parent);
  ~GridProgress();
  GridProgress(const GridProgress &) = delete;
  GridProgress &operator=(const GridProgress &) = delete;

  // Stores the total and makes this the current progress dialog.
  void SetTotal(long n);
  void Step();
  bool Closed() const { return closed; }
  bool Cancelled() const { return cancelled; }
  long Slider() const { return slider; }
  // The dialog while it is open (for the toolkit's safe yield), else null.
  wxWindow *Window() const;
  FormDialog *Form() const { return form.get(); }

 private:
  void Close();

  ProgressCounter counter;
  long slider = 0;
  std::unique_ptr<FormDialog> form;
  int slider_item = -1;
  bool closed = false;
  bool cancelled = false;
};

// The progress dialog of the running grid solver, or null.
extern GridProgress *gridProgress;

// Command 128, "Draw Settings"; its messages go to message boxes.
void DrawSettingsDialog(wxWindow *parent, PlotSettings &s);
// "What to Display", the paged form used with more than 5 information sets.
void WhatToDisplayDialog(wxWindow *parent, PlotSettings &s);
void OverlayOptionsDialog(wxWindow *parent, PlotSettings &s);
// "Orvek Options", "Plot3 Options" or "Plot2 Options" by the current mode.
void ModeOptionsDialog(wxWindow *parent, PlotSettings &s);

// "Likelihood" of command 215; true when closed with OK. Its "Browse"
// buttons put the chosen file into their text items, and "Save Like"
// switches "LikeFile" on and off.
bool LikelihoodDialog(wxWindow *parent, LikelihoodValues &v);

#endif  // PLOTTER_UI_PLOTDIALOGS_H
