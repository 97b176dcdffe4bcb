// "Overlay Data" (command 215) without the window: what the "Likelihood"
// dialog's OK does, its refusals, and that nothing read is ever written.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "recording_surface.h"
#include "plotter/likelihood.h"
#include "support/golden.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::RecordingSink;
using plottest::ScratchDir;

// Runs the overlay action against a model and a sink that collects its messages, then checks the
// returned path, the model's observations and the files on disk. The tests start from one set of
// dialog values naming the fixture data and observations, and change the entries they need. The
// returned string is the file to open next, so it is empty both after a refusal and when no
// loading was asked for; the message sink tells the two apart. A model is reused across runs to
// see what an earlier run leaves behind.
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
  golden::ExpectMatches(ReadFile(dir / "like.out"), Fixture("like_golden.out"));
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
  // One case names the data file as the output, so it works on a copy and a failure there does not
  // damage the fixture.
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
    // An empty name is accepted here because saving is off. This run gives the model observations,
    // so the null pointer after the refusal proves that they were removed.
    LikelihoodValues first = Values("");
    first.save_like = 0;
    OverlayData(model, first, sink);
    ASSERT_NE(model.observations, nullptr);  // markers from an earlier run
    EXPECT_EQ(OverlayData(model, c.v, sink), "") << c.what;
    EXPECT_EQ(model.observations, nullptr) << c.what;
    ASSERT_EQ(sink.messages.size(), 1u) << c.what;
    // rfind with start 0 can match only at the front, which makes this a prefix test.
    EXPECT_EQ(sink.messages[0].rfind(c.message, 0), 0u) << c.what << ": " << sink.messages[0];
  }
  EXPECT_EQ(ReadFile(data_copy), ReadFile(Fixture("like_data.out")));
  EXPECT_NE(ReadFile(Fixture("like_obs.exp")), "");
}

// A second "Overlay Data" that is refused, or whose observations end
// early, keeps the likelihood file of the first byte for byte and leaves no
// temporary file behind; one that succeeds replaces it, keeping its mode.
TEST(OverlayData, ARefusedRunKeepsTheEarlierLikelihoodFile) {
  ScratchDir dir;
  const std::string like = dir / "like.out";
  // A fixed mask makes the expected mode independent of the environment: 0666 without 022 is 0644.
  const mode_t old_mask = umask(022);
  PlotModel model(Fixture("like_data.out").c_str());
  RecordingSink sink;
  ASSERT_EQ(OverlayData(model, Values(like), sink), "");
  ASSERT_TRUE(sink.messages.empty()) << sink.messages[0];
  const std::string first = ReadFile(like);
  ASSERT_EQ(first, ReadFile(Fixture("like_golden.out")));
  struct stat st;
  ASSERT_EQ(stat(like.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);  // as a plain new file

  plottest::WriteFile(dir / "two_players.exp", "2 2 2\n1\n1 0 0 1\n");
  plottest::WriteFile(dir / "short.exp", "1 2\n3\n3 1\n0\n");
  // missing.exp is never created; the directory listing below therefore expects only the two
  // others beside the likelihood file.
  const char *refused[] = {"two_players.exp", "short.exp", "missing.exp"};
  for (const char *exp : refused) {
    LikelihoodValues v = Values(like);
    v.exp_name = dir / exp;
    // Loading is requested, so an empty result shows that a refused run does not offer the older
    // file.
    v.load_now = 1;
    RecordingSink refusal;
    EXPECT_EQ(OverlayData(model, v, refusal), "") << exp;
    EXPECT_EQ(refusal.messages.size(), 1u) << exp;
    EXPECT_EQ(ReadFile(like), first) << exp;
  }
  std::vector<std::string> names;
  for (const auto &e : std::filesystem::directory_iterator(dir.Path())) {
    names.push_back(e.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted before the exact comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"like.out", "short.exp", "two_players.exp"}));

  // 0640 differs from the 0644 a new file would get under the mask, so finding it afterwards shows
  // that the mode was carried over.
  ASSERT_EQ(chmod(like.c_str(), 0640), 0);
  // Truncating an existing file keeps its mode, and the different text makes sure that the match
  // below comes from the new run.
  plottest::WriteFile(like, "an older likelihood file\n");
  EXPECT_EQ(OverlayData(model, Values(like), sink), "");
  EXPECT_EQ(ReadFile(like), first);
  ASSERT_EQ(stat(like.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  umask(old_mask);
}

}  // namespace
