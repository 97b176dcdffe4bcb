#ifndef PLOTTER_LIKELIHOOD_H
#define PLOTTER_LIKELIHOOD_H

// Command 215, "Overlay Data", without the window: what the "Likelihood"
// dialog's OK does with the values of its items. The observations it
// computes replace the canvas's; the likelihood file is written when
// "Save Like" is on.

#include <string>

#include "plotter/quvcanvs.h"
#include "plotter/surface.h"

// The items of "Likelihood".
struct LikelihoodValues {
  std::string quv_name;  // "QuvName ": the data file
  std::string exp_name;  // "ExpName": the observation file
  std::string like_file = "like.out";  // "LikeFile"
  int save_like = 1;  // "Save Like"
  int load_now = 0;   // "Load Now"
};

// Reads the observations and computes their likelihood along the data
// file, storing them as model.observations. Refused with a message through
// sink, leaving the canvas without observations and writing nothing: a
// file that does not open, an observation file of another structure,
// "Save Like" with an empty name, or a likelihood file that is the data
// file or the observation file itself (writing it would destroy what is
// read). Everything is checked before anything is opened for writing, and
// the likelihood file is written under a temporary name that replaces it
// only once complete, so a refused or failed run leaves an earlier
// likelihood file byte for byte as it was. Returns the likelihood file's
// name when it was written and "Load Now" is on, for the caller to open as
// a new plot; else empty.
std::string OverlayData(PlotModel &model, const LikelihoodValues &v, MessageSink &sink);

#endif  // PLOTTER_LIKELIHOOD_H
