// "Overlay Data" (command 215) without the window: what the "Likelihood"
// dialog's OK does, its refusals, and that nothing read is ever written.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "recording_surface.h"
#include "plotter/likelihood.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::RecordingSink;
using plottest::ScratchDir;

LikelihoodValues Values(const std::string &like) {
  LikelihoodValues v;
  v.quv_name = Fixture("like_data.out");
  v.exp_name = Fixture("like_obs.exp");
  v.like_file = like;
  return v;
}

TEST(OverlayData, WritesTheLikelihoodFileAndOffersItForLoading) {
  ScratchDir dir;
  PlotModel model(Fixture("like_data.out").c_str());
  RecordingSink sink;
  LikelihoodValues v = Values(dir / "like.out");
  EXPECT_EQ(OverlayData(model, v, sink), "");  // "Load Now" off
  ASSERT_NE(model.observations, nullptr);
  EXPECT_EQ(model.observations->solved, 1);
  EXPECT_EQ(ReadFile(dir / "like.out"), ReadFile(Fixture("like_golden.out")));
  v.load_now = 1;
  EXPECT_EQ(OverlayData(model, v, sink), dir / "like.out");
  // "Load Now" without "Save Like": no likelihood file, nothing to open.
  v.save_like = 0;
  v.like_file = dir / "unwritten.out";
  EXPECT_EQ(OverlayData(model, v, sink), "");
  EXPECT_NE(model.observations, nullptr);
  EXPECT_EQ(ReadFile(dir / "unwritten.out"), "");
  EXPECT_TRUE(sink.messages.empty());
}

TEST(OverlayData, RefusalsLeaveNoObservationsAndDestroyNothing) {
  ScratchDir dir;
  const std::string data_copy = dir / "data.out";
  plottest::WriteFile(data_copy, ReadFile(Fixture("like_data.out")));
  struct Case {
    const char *what;
    LikelihoodValues v;
    const char *message;
  };
  LikelihoodValues missing_data = Values(dir / "l.out");
  missing_data.quv_name = dir / "none.out";
  LikelihoodValues missing_obs = Values(dir / "l.out");
  missing_obs.exp_name = dir / "none.exp";
  LikelihoodValues empty_like = Values("");
  LikelihoodValues like_is_data = Values(data_copy);
  like_is_data.quv_name = data_copy;
  LikelihoodValues like_is_obs = Values(Fixture("like_obs.exp"));
  LikelihoodValues bad_dir = Values(dir / "no/such/like.out");
  LikelihoodValues other_structure = Values(dir / "l.out");
  other_structure.quv_name = Fixture("canvas_3x2.out");
  const std::vector<Case> cases = {
      {"missing data", missing_data, "Message: The data file "},
      {"missing observations", missing_obs, "Message: The observation file "},
      {"empty like name", empty_like, "Message: Save Like needs the name"},
      {"like is the data", like_is_data, "Message: The likelihood file must not be"},
      {"like is the observations", like_is_obs, "Message: The likelihood file must not be"},
      {"like cannot be created", bad_dir, "Message: The likelihood file "},
      {"other structure", other_structure,
       "Message: The observation file does not have the structure"},
  };
  for (const Case &c : cases) {
    PlotModel model(Fixture("like_data.out").c_str());
    RecordingSink sink;
    LikelihoodValues first = Values("");
    first.save_like = 0;
    OverlayData(model, first, sink);
    ASSERT_NE(model.observations, nullptr);  // markers from an earlier run
    EXPECT_EQ(OverlayData(model, c.v, sink), "") << c.what;
    EXPECT_EQ(model.observations, nullptr) << c.what;
    ASSERT_EQ(sink.messages.size(), 1u) << c.what;
    EXPECT_EQ(sink.messages[0].rfind(c.message, 0), 0u) << c.what << ": " << sink.messages[0];
  }
  EXPECT_EQ(ReadFile(data_copy), ReadFile(Fixture("like_data.out")));
  EXPECT_NE(ReadFile(Fixture("like_obs.exp")), "");
}

}  // namespace
