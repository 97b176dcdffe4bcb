#ifndef PLOTTER_GAMEMATRIX_H
#define PLOTTER_GAMEMATRIX_H

// GameMatrix: a square two-player game, a dim x dim table of payoff pairs
// (player 1 chooses the row, player 2 the column), rows and columns
// indexed from 0.
//
// Invariants: dim >= 1 and the table holds dim * dim pairs, row-major.
// Copies are deep.
//
// The plain matrix file (Save Game / Load Game, offered as "*.nfg"):
//   2 <dim> <dim>
//   3 2 1
//   <dim> rows of "<p1> <p2> " cells, each number "%6.6g"
// It is not zem's .nfg: the reader refuses a file that does not begin with
// three integers, and zem refuses this one.

#include <string>
#include <vector>

#include "plotter/tarvikio.h"

// The dimensions the grid solver accepts (Enter Game, Load Game).
constexpr int kMinGridDim = 2;
constexpr int kMaxGridDim = 10;

class GameMatrix {
 public:
  // A dim x dim game of zero payoffs; dim >= 1.
  explicit GameMatrix(int dim);

  int Dim() const { return dim; }
  double &P1(int row, int col) { return cells[Index(row, col)]; }
  double &P2(int row, int col) { return cells[Index(row, col) + 1]; }
  double P1(int row, int col) const { return cells[Index(row, col)]; }
  double P2(int row, int col) const { return cells[Index(row, col) + 1]; }
  bool operator==(const GameMatrix &m) const { return dim == m.dim && cells == m.cells; }

  // Load Game: reads a plain matrix file from its start. Returns the game,
  // or null with the reason in *error: a file that does not begin with
  // three integers (a zem .nfg begins "NFG"), not two players, unequal
  // dimensions, a dimension outside kMinGridDim..kMaxGridDim, or too few
  // payoffs.
  static GameMatrix *ReadPlain(PlotFileInput &in, std::string *error);

  // The "Game:" section of a data file: finds "Dimensionality:" and reads
  // players and the two counts, which must be 2 and equal (at most
  // max_dim); finds "Game:", skips three integers and reads the pairs.
  // Returns null when any of that fails.
  static GameMatrix *ReadDataSection(PlotFileInput &in, int max_dim);

  // Save Game: the plain matrix file.
  void WritePlain(PlotFileOutput &out) const;
  // The grid solver's section: "Game:\n3 2 1\n", then rows of
  // "%3.3lf %3.3lf  " cells, each row ended by "\n".
  std::string GridSectionText() const;
  // One row as File Detail and the matrix display show it: "%2.1lf,%2.1lf "
  // per cell.
  std::string RowText(int row) const;

 private:
  std::size_t Index(int row, int col) const;
  // Reads dim * dim pairs; false at the first that fails.
  bool ReadPairs(PlotFileInput &in);

  int dim;
  std::vector<double> cells;  // (p1, p2) per cell, row-major
};

#endif  // PLOTTER_GAMEMATRIX_H
