/*
 * Turns square two-player games into text and back. ReadPlain takes a stand-alone game file and
 * ReadDataSection the game inside a data file; both check the dimension before they size the
 * table, and the caller owns the game they return. The three writers walk the same table row by
 * row through P1 and P2, which rest on the flat layout that Index defines.
 */
#include "plotter/gamematrix.h"

#include "plotter/keyword.h"
#include "plotter/plotassert.h"
#include "plotter/plotformat.h"

GameMatrix::GameMatrix(int d) : dim(d) {
  // 46340 squared is 2147395600, just within a 32-bit int, while 46341 squared is beyond it.
  PLOT_ASSERT(d >= 1 && d <= 46340);  // dim * dim fits an int
  cells.assign(2 * static_cast<std::size_t>(d) * static_cast<std::size_t>(d), 0.0);
}

std::size_t GameMatrix::Index(int row, int col) const {
  PLOT_ASSERT(row >= 0 && row < dim && col >= 0 && col < dim);
  // Each cell takes two neighbouring doubles: with dim 3, row 1 and column 2 give 2 * (1 * 3 + 2)
  // = 10, so P1 is at 10 and P2 at 11.
  return 2 * (static_cast<std::size_t>(row) * static_cast<std::size_t>(dim) +
              static_cast<std::size_t>(col));
}

bool GameMatrix::ReadPairs(PlotFileInput &in) {
  for (double &v : cells) {
    in >> v;
    if (!in.IsValid()) return false;
  }
  return true;
}

GameMatrix *GameMatrix::ReadPlain(PlotFileInput &in, std::string *error) {
  in.Seek(0);
  int players = 0, rows = 0, cols = 0;
  in >> players;
  if (in.IsValid()) in >> rows;
  if (in.IsValid()) in >> cols;
  if (!in.IsValid()) {
    *error = "This is not a matrix file: it does not begin with three integers";
    return nullptr;
  }
  if (players != 2) {
    *error = "The matrix file does not hold a two-player game";
    return nullptr;
  }
  if (rows != cols) {
    *error = "The matrix file does not hold a square game";
    return nullptr;
  }
  if (rows < kMinGridDim || rows > kMaxGridDim) {
    *error = PlotPrintf("The game's dimension must lie between %d and %d", kMinGridDim,
                        kMaxGridDim);
    return nullptr;
  }
  // The three integers that WritePlain puts out as "3 2 1" must be present, but their values are
  // not used.
  int ignored = 0;
  for (int i = 0; i < 3 && in.IsValid(); i++) in >> ignored;
  auto *game = new GameMatrix(rows);
  if (!in.IsValid() || !game->ReadPairs(in)) {
    delete game;
    *error = "The matrix file ends before all its payoffs";
    return nullptr;
  }
  return game;
}

GameMatrix *GameMatrix::ReadDataSection(PlotFileInput &in, int max_dim) {
  if (!FindKeyword(in, "Dimensionality:")) return nullptr;
  int players = 0, rows = 0, cols = 0;
  in >> players;
  if (in.IsValid()) in >> rows;
  if (in.IsValid()) in >> cols;
  if (!in.IsValid() || players != 2 || rows != cols || rows < 1 || rows > max_dim) return nullptr;
  if (!FindKeyword(in, "Game:")) return nullptr;
  int ignored = 0;
  for (int i = 0; i < 3 && in.IsValid(); i++) in >> ignored;
  if (!in.IsValid()) return nullptr;
  // The pairs are read as they come, so a huge dimension in a short file
  // costs no more memory than the file holds.
  std::vector<double> read;
  // Two payoffs per cell: a dimension of 3 needs 18 numbers.
  const std::size_t want = 2 * static_cast<std::size_t>(rows) * static_cast<std::size_t>(rows);
  read.reserve(want < 4096 ? want : 4096);
  while (read.size() < want) {
    double v = 0;
    in >> v;
    if (!in.IsValid()) return nullptr;
    read.push_back(v);
  }
  // The swap keeps the table's invariant because read holds exactly the want numbers that the
  // constructor allots for this dimension.
  auto *game = new GameMatrix(rows);
  game->cells.swap(read);
  return game;
}

void GameMatrix::WritePlain(PlotFileOutput &out) const {
  out.WriteInt(2) << ' ';
  out.WriteInt(dim) << ' ';
  out.WriteInt(dim) << '\n';
  out << "3 2 1\n";
  for (int r = 0; r < dim; r++) {
    for (int c = 0; c < dim; c++) out << P1(r, c) << ' ' << P2(r, c) << ' ';
    out << '\n';
  }
}

std::string GameMatrix::GridSectionText() const {
  std::string text = "Game:\n" + PlotPrintf("%d %d %d\n", 3, 2, 1);
  for (int r = 0; r < dim; r++) {
    // Payoffs are rounded to three decimals here, so 1.23456 is written as 1.235.
    for (int c = 0; c < dim; c++) text += PlotPrintf("%3.3lf %3.3lf  ", P1(r, c), P2(r, c));
    text += "\n";
  }
  return text;
}

std::string GameMatrix::RowText(int row) const {
  std::string text;
  for (int c = 0; c < dim; c++) text += PlotPrintf("%2.1lf,%2.1lf ", P1(row, c), P2(row, c));
  return text;
}
