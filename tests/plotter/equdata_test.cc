// The data-file reader: sections, points, the range rule and File Detail.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plot_test_util.h"
#include "plotter/equdata.h"
#include "plotter/keyword.h"

namespace {

using plottest::Fixture;
using plottest::ScratchDir;
using plottest::WriteFile;

// Every point of a file that a pass reads: up to the first point out of
// range or the first failed read.
std::vector<DataPoint> PassOver(const std::string &path, const DataHeader &h) {
  // Stays empty when the file has no "Data:" keyword.
  std::vector<DataPoint> points;
  PlotFileInput in(path.c_str());
  DataPoint p(h);
  // The header gives the point its dimensions, and the storage has to be allocated before the
  // first read.
  p.AllocatePoint();
  if (!FindKeyword(in, "Data:")) return points;
  // Reading once before the loop lets the condition judge the point just read, so a failed or
  // out-of-range point is not stored.
  p.ReadPoint(in);
  while (in.IsValid() && h.PointInRange(p.lambda)) {
    // Stores a copy, since p is filled again by the next read.
    points.push_back(p);
    p.ReadPoint(in);
  }
  return points;
}

TEST(DataHeader, ZemNormalFormFileWithKeywordsInsideQuotedNames) {
  const std::string path = Fixture("nfqre_2x2.out");
  DataHeader h(path.c_str());
  ASSERT_TRUE(h.IsValid()) << h.ErrorText();
  // Groups and their strategies count from 1, so strategies[1] belongs to the first group.
  EXPECT_EQ(h.num_infosets, 2);
  EXPECT_EQ(h.strategies[1], 2);
  EXPECT_EQ(h.strategies[2], 2);
  EXPECT_EQ(h.lambda_start, 0.01);
  EXPECT_EQ(h.lambda_stop, 3);
  EXPECT_EQ(h.lambda_step, 0.1);
  EXPECT_EQ(h.data_min, 0);
  EXPECT_EQ(h.data_max, 1);
  EXPECT_EQ(h.data_type, 1);
  // Lambda and the objective take columns 1 and 2, and the two groups of two strategies follow in
  // columns 3 to 6. column_map is indexed by group and then strategy, so [2][2] is the last
  // column.
  EXPECT_EQ(h.num_columns, 6);
  EXPECT_EQ(h.lambda_column, 1);
  EXPECT_EQ(h.objective_column, 2);
  EXPECT_EQ(h.column_map[1][1], 3);
  EXPECT_EQ(h.column_map[2][2], 6);
  // A file without grid data leaves the game null and marks both grid settings with -1.
  EXPECT_EQ(h.game, nullptr);
  EXPECT_EQ(h.margin_error, -1);
  EXPECT_EQ(h.prob_step, -1);
  EXPECT_STREQ(h.file_name.CText(), path.c_str());
  const auto points = PassOver(path, h);
  ASSERT_EQ(points.size(), 3u);  // the last, without a line break, too
  // The third lambda is 0.01 * 1.1 * 1.1: on a logarithmic file a step of 0.1 means a factor of
  // 1.1.
  EXPECT_EQ(points[2].lambda, 0.0121);
  EXPECT_EQ(points[2].objective, 0.0001);
  EXPECT_EQ(points[1].probs[2][1], 0.50275);
}

TEST(DataHeader, ZemExtensiveFormAndGridFiles) {
  DataHeader ef(Fixture("efqre.out").c_str());
  ASSERT_TRUE(ef.IsValid()) << ef.ErrorText();
  EXPECT_EQ(ef.num_infosets, 3);  // one group per information set
  EXPECT_EQ(ef.strategies[3], 3);
  EXPECT_EQ(ef.column_map[3][3], 9);
  const auto points = PassOver(Fixture("efqre.out"), ef);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].probs[3][3], 0.5);

  DataHeader grid(Fixture("zemgrid_2x2.out").c_str());
  ASSERT_TRUE(grid.IsValid()) << grid.ErrorText();
  ASSERT_NE(grid.game, nullptr);
  // The game's payoffs are indexed from 0, unlike groups and strategies, so P1(1, 1) is the bottom
  // right cell.
  EXPECT_EQ(grid.game->P1(1, 1), 2);
  EXPECT_EQ(grid.game->P2(0, 0), 1);
  EXPECT_EQ(grid.margin_error, 0.01);
  EXPECT_EQ(grid.prob_step, 0.01);
  EXPECT_EQ(PassOver(Fixture("zemgrid_2x2.out"), grid).size(), 1u);  // the trailer ends it
}

TEST(DataHeader, FixtureTable) {
  struct Case {
    const char *file;
    // Gets the parsed header and the points PassOver collected, so that each case checks only what
    // its file is about.
    void (*check)(const DataHeader &, const std::vector<DataPoint> &);
  };
  const Case cases[] = {
      {"order_settings_first.out",
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         EXPECT_EQ(h.lambda_stop, 1);
         // ASSERT_EQ leaves the lambda on a wrong size, which protects the index below it; the
         // loop still goes on with the next file.
         ASSERT_EQ(pts.size(), 2u);
         EXPECT_EQ(pts[1].probs[1][2], 0.25);
       }},
      {"order_settings_last.out",  // as the likelihood file writes it
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         EXPECT_EQ(h.lambda_stop, 1);
         EXPECT_EQ(h.lambda_step, 0.1);
         ASSERT_EQ(pts.size(), 2u);
         EXPECT_EQ(pts[1].probs[1][1], 0.75);
       }},
      {"colmap_zero_last.out",
       [](const DataHeader &, const std::vector<DataPoint> &pts) {
         ASSERT_EQ(pts.size(), 1u);
         EXPECT_EQ(pts[0].probs[1][1], 0.2);
         EXPECT_EQ(pts[0].probs[1][2], 0.3);
         // The third probability is the remainder 1 - 0.2 - 0.3, as its strategy has no column. It
         // is computed and not read, so it is compared with a rounding tolerance.
         EXPECT_DOUBLE_EQ(pts[0].probs[1][3], 0.5);
         EXPECT_EQ(pts[0].objective, 7);
       }},
      {"no_objective.out",
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         EXPECT_EQ(h.objective_column, 0);
         ASSERT_EQ(pts.size(), 2u);
         // Objective column 0 means the file has none, and the value is then 0 for every point.
         for (const auto &p : pts) EXPECT_EQ(p.objective, 0);
         EXPECT_EQ(pts[1].lambda, 0.2);
       }},
      {"datatype_two.out",  // 2 is logarithmic: lambda < 2 / 1.1 / 1.1 = 1.65
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         EXPECT_EQ(h.data_type, 2);
         ASSERT_EQ(pts.size(), 6u);
         // 1.61051 is 1.1^5 and lies below the limit of about 1.653; the next power, 1.77, would
         // be past it.
         EXPECT_EQ(pts.back().lambda, 1.61051);
       }},
      {"cutoff_arith.out",  // stop 1.0, step 0.1: up to, not including, 0.9
       [](const DataHeader &, const std::vector<DataPoint> &pts) {
         ASSERT_EQ(pts.size(), 5u);
         EXPECT_EQ(pts.back().lambda, 0.85);
       }},
      {"extra_zero.out",
       [](const DataHeader &h, const std::vector<DataPoint> &) {
         // Zeros after "Extra:" count as no setting at all: they end up as -1, and File Detail
         // leaves the line out.
         EXPECT_EQ(h.margin_error, -1);
         EXPECT_EQ(h.prob_step, -1);
         EXPECT_EQ(FileDetailText(h).find("Probability step"), std::string::npos);
       }},
      {"game_2x3.out",
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         // Not keeping a 2 x 3 game does not make the file invalid; its points are read as usual.
         EXPECT_EQ(h.game, nullptr);
         ASSERT_EQ(pts.size(), 1u);
         EXPECT_EQ(pts[0].probs[2][3], 0.5);
       }},
      {"keyword_last.out",  // "Extra:" is the last word: not found
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         EXPECT_EQ(h.margin_error, -1);
         EXPECT_EQ(pts.size(), 1u);
       }},
      {"long_word.out",  // 300-character words, one ending in "Settings:"
       [](const DataHeader &h, const std::vector<DataPoint> &pts) {
         // The long word that ends in "Settings:" must not be taken for the keyword, or the values
         // would be read from the wrong place.
         EXPECT_EQ(h.num_infosets, 1);
         EXPECT_EQ(h.lambda_stop, 1);
         EXPECT_EQ(pts.size(), 1u);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = Fixture(c.file);
    DataHeader h(path.c_str());
    ASSERT_TRUE(h.IsValid()) << h.ErrorText();
    c.check(h, PassOver(path, h));
  }
}

TEST(DataHeader, InvalidFilesAreRefusedWithTheirReason) {
  const struct {
    const char *file;
    const char *reason;
  } cases[] = {
      {"bad_no_settings.out", "no \"Settings:\" section"},
      {"bad_no_data.out", "no \"Data:\" section"},
      {"long_word_data.out", "no \"Data:\" section"},
      {"bad_zero_groups.out", "is not between 1 and"},
      {"bad_negative_count.out", "is not positive"},
      {"bad_huge_count.out", "is not between 1 and"},
      {"bad_column.out", "outside 0 to 3"},
      {"bad_lambda_column.out", "lambda column 0 is outside 1 to 3"},
      {"bad_huge_columns.out", "\"DataFormat:\" section is incomplete"},
      {"no_such_file.out", "could not be opened"},
  };
  for (const auto &c : cases) {
    const std::string path = Fixture(c.file);
    DataHeader h(path.c_str());
    EXPECT_FALSE(h.IsValid()) << c.file;
    // Only a part of the message is compared, because the full text can also carry details such as
    // the offending number.
    EXPECT_NE(h.ErrorText().find(c.reason), std::string::npos) << c.file << ": " << h.ErrorText();
    // A refused header has its counts at 0, even if the file gave usable ones before the fault, so
    // loops over groups or columns do nothing.
    EXPECT_EQ(h.num_infosets, 0);
    EXPECT_EQ(h.num_columns, 0);
    // Nothing reads with a refused header.
    DataPoint p(h);
    p.AllocatePoint();
    PlotFileInput in(path.c_str());
    // The case of the missing file has no open stream to read from.
    if (in.IsOpen()) {
      EXPECT_TRUE(p.ReadPoint(in));
    }
  }
}

TEST(DataPoint, WritePointFillsTheMappedColumnsAndZeroesTheRest) {
  ScratchDir dir;
  // DataFormat gives 6 columns, lambda in 5, the objective in 2 and the strategies in 3, 1 and 0.
  // The line therefore reads as lambda 0.75, objective 0.125 and probabilities 0.5 and 0.25, with
  // the third derived as 1 - 0.75 = 0.25. The 9 and the 8 belong to no field.
  WriteFile(dir / "w.out",
            "Dimensionality: 1 3 Settings: 0 1 0.1 0 1 0 DataFormat: 6 5 2 3 1 0 Data: "
            "0.25 0.125 0.5 9 0.75 8\n");
  DataHeader h((dir / "w.out").c_str());
  ASSERT_TRUE(h.IsValid()) << h.ErrorText();
  const auto pts = PassOver(dir / "w.out", h);
  // Lambda 0.75 is below the limit of 0.9 that stop 1 and step 0.1 give; a value at or above it
  // would leave no point to write.
  ASSERT_EQ(pts.size(), 1u);
  {
    // The stream has to be gone before the file is read back, hence the inner scope.
    PlotFileOutput out((dir / "line.out").c_str());
    pts[0].WritePoint(out);
  }
  // Columns 4 and 6 are filled by no field: they are written as 0.
  EXPECT_EQ(plottest::ReadFile(dir / "line.out"), "  0.25  0.125    0.5      0   0.75      0 \n");
}

TEST(FileDetail, GoldenTextOfAGridFile) {
  DataHeader h(Fixture("grid_two.out").c_str());
  ASSERT_TRUE(h.IsValid()) << h.ErrorText();
  // The whole text is compared, so blanks count too, including the one that ends each matrix row.
  // The title shows the file name without its directory, and each cell holds the payoffs of both
  // players with one decimal.
  EXPECT_EQ(FileDetailText(h),
            "Detail for: grid_two.out\n"
            "Error (lambda) step:  1.1000\n"
            "Error (lambda) start: 0.0100\n"
            "Error (lambda) stop : 3.0000\n"
            "Minimum data value  : 0.0000\n"
            "Maximum data value  : 1.0000\n"
            "Data type:  Logarithmic\n"
            "\n"
            "Probability step :    0.0100\n"
            "Margin of error:      0.0500\n"
            "Matrix dimensions:    2 x 2\n"
            "_______MATRIX_______\n"
            "1.0,1.0 0.0,0.0 \n"
            "0.0,0.0 2.0,2.0 \n");
}

}  // namespace
