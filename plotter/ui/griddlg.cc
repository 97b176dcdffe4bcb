/*
 * Takes the grid solver command from its settings form to a finished file. One GridSettings is
 * shared by the form, its buttons and the solver. The buttons run while the form is still open,
 * when the bound variables lag behind the typed text, so Enter Game and Load Game first read what
 * they need from the items. RunGridSolver then checks the settings, asks for consent to the
 * projected time, solves under a progress dialog and may pass the result through OneDot. It also
 * removes the reserved output file on the paths where no run was started.
 */
#include "plotter/ui/griddlg.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/utils.h>

#include "plotter/onedot.h"
#include "plotter/plotformat.h"
#include "plotter/ui/formdialog.h"
#include "plotter/ui/plotdialogs.h"
#include "plotter/ui/quvui.h"

namespace {
// The values of a float item as typed, for the buttons that act before OK.
void ReadFloatItem(const FormDialog &f, int item, float *value) {
  double d = 0;
  // A text that is no number leaves value as it was, so the setting keeps its last good value.
  if (CheckFloatText(f.ItemText(item), -HUGE_VAL, HUGE_VAL, &d)) *value = static_cast<float>(d);
}

// "Game Dimension" as typed, read as a long; 0 when it is no number.
long TypedDimension(const FormDialog &f, int item) {
  // Looser than the check at OK: "3x" gives 3 here, while the form would refuse it.
  const std::string dim = f.ItemText(item);
  char *end = nullptr;
  const long d = std::strtol(dim.c_str(), &end, 10);
  return end != dim.c_str() ? d : 0;
}

// The numbers of the form's items, filled in as they are added, so that the button actions can
// find them.
struct SettingsItems {
  int l_start, l_stop, l_step, p_step, m_error, dimension, plot_type;
};

// Takes what the items hold now into the settings.
void ItemsToSettings(const FormDialog &f, const SettingsItems &it, GridSettings &s) {
  ReadFloatItem(f, it.l_start, &s.l_start);
  ReadFloatItem(f, it.l_stop, &s.l_stop);
  ReadFloatItem(f, it.l_step, &s.l_step);
  ReadFloatItem(f, it.p_step, &s.p_step);
  ReadFloatItem(f, it.m_error, &s.m_error);
  s.dimension = TypedDimension(f, it.dimension);
  // A choice with nothing selected reads as -1 and counts as 1, like the second entry.
  s.plot_type = f.ItemChoice(it.plot_type) == 0 ? 0 : 1;
}

void LoadGame(FormDialog &f, const SettingsItems &it, GridSettings &s) {
  const std::string path = QuvChooseFile("Load Game", "*.out", false, f.Window());
  if (path.empty()) return;
  // The file may set some of the items only; the others keep what the
  // user typed.
  ItemsToSettings(f, it, s);
  std::string error;
  // After a failure the items still show what the user typed.
  if (!LoadGameFile(path.c_str(), s, &error)) {
    QuvMessage(error, "Error", f.Window());
    return;
  }
  // The items must follow the loaded settings, or OK would write the old texts back over them. OK
  // reads these texts, so a float comes back with three decimals: 0.01234 is shown, and then
  // stored, as 0.012.
  f.SetItemText(it.dimension, PlotPrintf("%ld", s.dimension));
  f.SetItemText(it.l_start, PlotPrintf("%3.3f", s.l_start));
  f.SetItemText(it.l_stop, PlotPrintf("%3.3f", s.l_stop));
  f.SetItemText(it.l_step, PlotPrintf("%3.3f", s.l_step));
  f.SetItemText(it.p_step, PlotPrintf("%3.3f", s.p_step));
  f.SetItemText(it.m_error, PlotPrintf("%3.3f", s.m_error));
  f.SetItemChoice(it.plot_type, s.plot_type);
}

void SaveGame(const GridSettings &s, wxWindow *parent) {
  if (!s.game) {
    QuvMessage("Matrix not defined", "Error", parent);
    return;
  }
  const std::string path = QuvChooseFile("Save matrix", "*.nfg", true, parent);
  if (path.empty()) return;
  PlotFileOutput out(path.c_str());
  if (!out.IsOpen()) {
    QuvMessage("The file " + path + " could not be created", "Error", parent);
    return;
  }
  s.game->WritePlain(out);
  // Success is announced only after Close has also reported it.
  if (!out.IsValid() || !out.Close()) {
    QuvMessage("Writing " + path + " failed", "Error", parent);
    return;
  }
  QuvMessage("Matrix saved", "OK", parent);
}

// Removes the default output file when the run did not use it: it was
// made empty for this command only.
void DropUnused(const std::string &name) {
  struct stat st;
  // The size test keeps a file that has contents. Calling this twice for one name does no harm, as
  // the second stat finds nothing.
  if (!name.empty() && stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
    unlink(name.c_str());
  }
}
}  // namespace

void EnterGameDialog(wxWindow *parent, GridSettings &s) {
  std::string error;
  std::unique_ptr<GameMatrix> start(EnterGameStart(s, &error));
  if (!start) {
    QuvMessage(error, "Error", parent);
    return;
  }
  const int n = start->Dim();
  // Two floats per cell, side by side: for n = 3, row 1, column 2 the pair sits at 2 * (1 * 3 + 2)
  // = 10 and 11 of 18. The form keeps pointers to the elements, so the vector must not be resized
  // while the form is in use.
  std::vector<float> values(static_cast<std::size_t>(2 * n * n));
  FormDialog f(parent, "Enter Game");
  for (int r = 0; r < n; r++) {
    for (int c = 0; c < n; c++) {
      float *cell = &values[static_cast<std::size_t>(2 * (r * n + c))];
      cell[0] = static_cast<float>(start->P1(r, c));
      cell[1] = static_cast<float>(start->P2(r, c));
      f.AddFloat("", &cell[0], 50);
      f.AddFloat("", &cell[1], 50);
      f.AddMessage(" ");
    }
    f.NewLine();
    f.NewLine();
  }
  f.Show();
  auto *game = new GameMatrix(n);
  for (int r = 0; r < n; r++) {
    for (int c = 0; c < n; c++) {
      game->P1(r, c) = values[static_cast<std::size_t>(2 * (r * n + c))];
      game->P2(r, c) = values[static_cast<std::size_t>(2 * (r * n + c) + 1)];
    }
  }
  // Frees the previous game, which is why the new one is filled completely first.
  s.game.reset(game);
}

int CalculationSettingsDialog(wxWindow *parent, GridSettings &s) {
  FormDialog f(parent, "Calculation Settings");
  SettingsItems it{};
  it.l_start = f.AddFloat("L Start", &s.l_start, 100);
  it.l_stop = f.AddFloat("L Stop", &s.l_stop, 100);
  it.l_step = f.AddFloat("L Step", &s.l_step, 100);
  f.NewLine();
  it.p_step = f.AddFloat("P Step", &s.p_step, 100);
  it.m_error = f.AddFloat("M Error", &s.m_error, 100);
  f.NewLine();
  it.dimension = f.AddLong("Game Dimension", &s.dimension, 30);
  f.AddText("File", &s.file);
  f.NewLine();
  it.plot_type = f.AddChoice("Plot Type", {"Lin plot", "Log plot"}, &s.plot_type);
  f.AddCheck("OneDot", &s.one_dot);
  f.NewLine();
  f.AddButton("Enter Game", [&] {
    // The bound variable changes only at OK, so the typed size is stored now for EnterGameStart to
    // work from.
    s.dimension = TypedDimension(f, it.dimension);
    EnterGameDialog(f.Window(), s);
  });
  f.AddButton("Load Game", [&] { LoadGame(f, it, s); });
  f.AddButton("Save Game", [&] { SaveGame(s, f.Window()); });
  // What the buttons stored in s stays there after Cancel; only the items' own values are dropped.
  s.result = f.Show();
  return s.result;
}

std::string RunGridSolver(wxWindow *parent) {
  GridSettings s;
  const std::string made = NewGridFileName();
  s.file = made;
  if (CalculationSettingsDialog(parent, s) != FormDialog::kStatusOk) {
    DropUnused(made);
    return std::string();
  }
  // The user named another file, so the one reserved under the default name is not needed.
  if (s.file != made) DropUnused(made);
  if (!s.game) {
    QuvMessage("No game defined or entered", "Error", parent);
    DropUnused(made);
    return std::string();
  }
  const std::string refused = CheckGridSettings(s);
  if (!refused.empty()) {
    QuvMessage(refused, "Error", parent);
    DropUnused(made);
    return std::string();
  }
  GridSolver solver(s);
  if (!QuvConfirm(GridTimeProjectionText(GridTimeProjection(s)), "Time projection", parent)) {
    DropUnused(made);
    return std::string();
  }
  std::string error;
  bool ran = false;
  {
    // The block ends the progress dialog before a message can appear. The step function refers to
    // progress, so it must not be called once the block is left.
    GridProgress progress(parent);
    progress.SetTotal(GridProgressTotal(s));
    solver.step = [&progress] {
      // Only the progress dialog takes input meanwhile, so nothing can
      // start another command inside the run.
      wxSafeYield(progress.Window(), true);
      progress.Step();
      return !progress.Cancelled();
    };
    ran = solver.Run(&error);
  }
  if (!ran) {
    QuvMessage(error, "Error", parent);
    return std::string();
  }
  const std::string file = solver.FileName();
  // Input and output are the same path. A failure is reported, but the path is still returned.
  if (s.one_dot && !OneDot(file.c_str(), file.c_str(), &error)) {
    QuvMessage(error, "Error", parent);
  }
  return file;
}
