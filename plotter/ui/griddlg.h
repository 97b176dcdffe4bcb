#ifndef PLOTTER_UI_GRIDDLG_H
#define PLOTTER_UI_GRIDDLG_H

// Command 205, "GridSolver": the dialogs "Calculation Settings" and "Enter
// Game", the time projection, the run under the progress dialog, and the
// optional OneDot. The settings' checks, the projection and the solver are
// the display-free normequs.h.

#include <string>

#include "plotter/normequs.h"

class wxWindow;

// "Calculation Settings" on s, with its buttons "Enter Game", "Load Game"
// and "Save Game"; returns the status (1 OK, 4 Cancel) and records it in
// s.result.
int CalculationSettingsDialog(wxWindow *parent, GridSettings &s);

// "Enter Game": starts from the settings' game, or a zero game of
// s.dimension (refused with "Minimal size is 2x2" outside 2 to 10). OK or
// Cancel, the settings then hold a game built from the values held, which
// after Cancel are the starting ones.
void EnterGameDialog(wxWindow *parent, GridSettings &s);

// The whole command: the path of the file written, or empty.
std::string RunGridSolver(wxWindow *parent);

#endif  // PLOTTER_UI_GRIDDLG_H
