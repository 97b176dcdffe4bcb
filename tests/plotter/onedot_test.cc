// Branches and the OneDot reduction.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "plot_test_util.h"
#include "plotter/onedot.h"

namespace {

using plottest::Fixture;
using plottest::ReadFile;
using plottest::ScratchDir;
using plottest::WriteFile;

// A point of groups with one member each, holding the given values.
DataPoint PointOf(std::initializer_list<double> values) {
  DataPoint p;
  p.num_infosets = static_cast<int>(values.size());
  p.strategies.Resize(p.num_infosets);
  for (int i = 1; i <= p.num_infosets; i++) p.strategies[i] = 1;
  p.AllocatePoint();
  int i = 1;
  for (double v : values) p.probs[i++][1] = v;
  return p;
}

TEST(ClusterTable, BranchTable) {
  const struct {
    std::initializer_list<double> second;
    int branches;
  } cases[] = {
      {{0.55, 0.56}, 2},  // 0.05 + 0.06 = 0.11: two branches
      {{0.54, 0.55}, 1},  // 0.04 + 0.05 = 0.09: one
  };
  for (const auto &c : cases) {
    ClusterTable table;
    int is_new = 0;
    EXPECT_EQ(table.Match(PointOf({0.5, 0.5}), &is_new), 1);
    EXPECT_EQ(is_new, 1);
    DataPoint previous;
    const int k = table.Match(PointOf(c.second), &is_new, &previous);
    EXPECT_EQ(k, c.branches);
    EXPECT_EQ(is_new, c.branches == 2 ? 1 : 0);
    // The previous point is the branch's point before the call (the point
    // itself for a new branch).
    EXPECT_EQ(previous.probs[1][1], c.branches == 2 ? *c.second.begin() : 0.5);
    EXPECT_EQ(table.NumBranches(), c.branches);
  }
  PlotBlock<double> two(2), one(1);
  EXPECT_EQ(ClusterTable::Distance(two, one), 100);
}

TEST(ClusterTable, BranchesFollowThePathAndDifferentGroupCountsNeverJoin) {
  ClusterTable table;
  EXPECT_EQ(table.Match(PointOf({0.5, 0.5})), 1);
  EXPECT_EQ(table.Match(PointOf({0.5})), 2);  // one group: never branch 1
  EXPECT_EQ(table.Match(PointOf({0.5})), 2);
  // Steps of 0.06 drift away from the first point and stay on branch 1.
  EXPECT_EQ(table.Match(PointOf({0.56, 0.5})), 1);
  EXPECT_EQ(table.Match(PointOf({0.62, 0.5})), 1);
  EXPECT_EQ(table.Match(PointOf({0.68, 0.5})), 1);
  EXPECT_EQ(table.NumBranches(), 2);
}

const char kGridTwoReduced[] =
    "Dimensionality:\n2 2 2\nGame:\n3 2 1\n1.000 1.000  0.000 0.000  \n"
    "0.000 0.000  2.000 2.000  \nSettings:\n0.010000\n3.000000\n0.100000\n0\n1\n1\n"
    "Extra:\n1\n0.050000\n0.010000\nDataFormat:\n6 5 6 1 2 3 4 \nData:\n"
    "  0.99   0.01      1      0   0.01   0.01 \n"
    "     0      1      0      1   0.01  0.005 \n"
    "     1      0      1      0  0.011  0.004 \n"
    "  0.02   0.98   0.01   0.99  0.011  0.001 \n"
    "     1      0      1      0  0.011    100 \n"
    "  0.01   0.99      0      1 0.0121  0.007 \n";

TEST(OneDot, GridFileAroundTwoEquilibriaKeepsTheBestPointOfEachBranch) {
  ScratchDir dir;
  std::string error;
  ASSERT_TRUE(OneDot(Fixture("grid_two.out").c_str(), (dir / "one.out").c_str(), &error))
      << error;
  // Two lines per lambda; at the last lambda branch 1 has no point and its
  // slot is written again, with the best objective reset to 100.
  EXPECT_EQ(ReadFile(dir / "one.out"), kGridTwoReduced);
}

TEST(OneDot, SameNameIsReplacedOnlyWhenTheReductionIsComplete) {
  ScratchDir dir;
  const std::string path = dir / "same.out";
  WriteFile(path, ReadFile(Fixture("grid_two.out")));
  chmod(path.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(OneDot(path.c_str(), path.c_str(), &error)) << error;
  EXPECT_EQ(ReadFile(path), kGridTwoReduced);
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir.Path())) {
    (void)e;
    files++;
  }
  EXPECT_EQ(files, 1);  // no temporary file is left behind

  // An input that is not a data file is refused, and the file is kept.
  WriteFile(path, "not a data file");
  EXPECT_FALSE(OneDot(path.c_str(), path.c_str(), &error));
  EXPECT_NE(error.find("not a data file"), std::string::npos) << error;
  EXPECT_EQ(ReadFile(path), "not a data file");
}

TEST(OneDot, RefusalsBeforeAnythingIsWritten) {
  ScratchDir dir;
  std::string error;
  EXPECT_FALSE(OneDot((dir / "missing.out").c_str(), (dir / "o.out").c_str(), &error));
  EXPECT_NE(error.find("could not be opened"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "o.out"));
  EXPECT_FALSE(OneDot(Fixture("grid_two.out").c_str(), (dir / "no/such/dir.out").c_str(), &error));
  EXPECT_NE(error.find("could not be created"), std::string::npos);
  const std::string long_name = dir / std::string(200, 'n');
  EXPECT_FALSE(OneDot(Fixture("grid_two.out").c_str(), long_name.c_str(), &error));
  EXPECT_NE(error.find("too long"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(long_name));
}

TEST(CopyFileBytes, CopiesEveryByteAndRefusesWhatCannotOpen) {
  ScratchDir dir;
  std::string bytes("a\0b\r\n\xff", 6);
  WriteFile(dir / "a", bytes);
  EXPECT_TRUE(CopyFileBytes((dir / "a").c_str(), (dir / "b").c_str()));
  EXPECT_EQ(ReadFile(dir / "b"), bytes);
  EXPECT_FALSE(CopyFileBytes((dir / "none").c_str(), (dir / "c").c_str()));
  EXPECT_FALSE(CopyFileBytes((dir / "a").c_str(), (dir / "x/y").c_str()));
}

}  // namespace
