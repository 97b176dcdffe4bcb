/*
 * Runs the overlay in a fixed order: open both inputs, check the output name, read and check the
 * observations, and only then create a temporary output and solve. The results go to the model,
 * and the finished temporary file takes the likelihood file's name.
 */
#include "plotter/likelihood.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "plotter/tarvikio.h"
#include "plotter/tempfile.h"

namespace {
// Whether both names exist and are one file.
bool SameFile(const std::string &a, const std::string &b) {
  // Device and inode identify the file itself, so another spelling of the path or a link is caught
  // too. A name that does not exist yet compares as different.
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}
}  // namespace

std::string OverlayData(PlotModel &model, const LikelihoodValues &v, MessageSink &sink) {
  // Clearing first means that each refusal below leaves the model without observations.
  model.observations.reset();
  PlotFileInput data(v.quv_name.c_str());
  if (!data.IsOpen()) {
    sink.Message("The data file " + v.quv_name + " could not be opened", "Message");
    return std::string();
  }
  PlotFileInput obs(v.exp_name.c_str());
  if (!obs.IsOpen()) {
    sink.Message("The observation file " + v.exp_name + " could not be opened", "Message");
    return std::string();
  }
  if (v.save_like) {
    if (v.like_file.empty()) {
      sink.Message("Save Like needs the name of the likelihood file", "Message");
      return std::string();
    }
    if (SameFile(v.like_file, v.quv_name) || SameFile(v.like_file, v.exp_name)) {
      sink.Message("The likelihood file must not be the data file or the observation file",
                   "Message");
      return std::string();
    }
  }
  ExpDataParams params;
  params.data = &data;
  params.obs = &obs;
  std::string error;
  std::unique_ptr<ExpData> observations(ExpData::Read(params, &error));
  if (!observations) {
    sink.Message(error, "Message");
    return std::string();
  }
  // The likelihood file is written beside its name and put in its place
  // only when complete, so a run that fails leaves the old one whole.
  std::string temp;
  std::unique_ptr<PlotFileOutput> like;
  if (v.save_like) {
    like = std::make_unique<PlotFileOutput>(CreateTempBeside(v.like_file, &temp));
    if (!like->IsOpen()) {
      sink.Message("The likelihood file " + v.like_file + " could not be created", "Message");
      return std::string();
    }
  }
  // This is null when Save Like is off; Solve then computes without writing a file.
  params.like = like.get();
  observations->Solve(params);
  // The observations are stored before the file's fate is known, so they stay on the canvas even
  // if writing it fails.
  model.observations = std::move(observations);
  if (!like) return std::string();
  const bool written = like->IsValid() && like->Close();
  if (!written || !ReplaceWithTemp(temp, v.like_file)) {
    if (!written) std::remove(temp.c_str());
    sink.Message("Writing the likelihood file " + v.like_file + " failed", "Message");
    return std::string();
  }
  return v.load_now ? v.like_file : std::string();
}
