#ifndef SOLVERS_QUVFILE_H
#define SOLVERS_QUVFILE_H

// Writers of the plotter data file, the one file zem and the plotter share.
//
// A file is a header of keyword sections ("Dimensionality:", "Settings:",
// "DataFormat:", optionally "Game:" and "Extra:") and then, after "Data:",
// one point per lambda: the lambda, an objective or distance value, and the
// probabilities of a profile group by group (a group per player). Words are
// separated by white space and line breaks mean nothing to the reader. In
// every file written here the column map is the identity: lambda in column
// 1, the value in column 2, probability k in column k + 2.
//
// Every real goes through the stream's real format (fixed with 6 decimals
// unless the stream was set otherwise), every int as a decimal integer.
// Each header and each data line is assembled in memory with the stream's
// format and handed to the stream in one write, so a stream that reopens
// its file around every write does so once per line, and a line is never
// left half written.

#include "foundation/gstream.h"
#include "foundation/gvector.h"
#include "foundation/gwatch.h"
#include "games/efg.h"
#include "games/nfg.h"

// The header of a normal-form quantal-response path: the dimensions, the
// game's .nfg text (written with 6 decimals, which marks the game saved),
// the settings (powLam is written as given) and the identity data format.
void WriteNFQreHeader(gOutput &out, const Nfg &game, double minLam, double maxLam,
                      double delLam, int powLam);

// The header of an extensive-form quantal-response path: one group per
// information set of the personal players (player by player, set by set)
// with its number of actions in the game, the settings as above and the
// identity data format.
void WriteEFQreHeader(gOutput &out, const FullEfg &game, double minLam, double maxLam,
                      double delLam, int powLam);

// A quantal-response data line: "\n", lambda, " ", value, " ", then every
// probability followed by " ". probs holds every strategy of the game (or
// action of every information set) in group order. Nothing is formatted
// for a null output.
void WriteQreDataLine(gOutput &out, double lambda, double value, const gVector<double> &probs);

// The header of a grid search: the dimensions, a "Game:" section of the
// payoff pairs when the game has two players with equally many strategies,
// the settings, the grid's margin of error (tol1) and probability step
// (delp1), and the identity data format. Exact fractional payoffs are
// written as decimals in the stream's real format, since the plotter reads
// decimal reals; integers are written as integers.
void WriteGridHeader(gOutput &out, const Nfg &game, double minLam, double maxLam,
                     double delLam, int powLam, double tol1, double delp1);

// A grid-search data line: lambda, " ", distance, " ", every probability
// followed by " ", then "\n".
void WriteGridLine(gOutput &out, double lambda, double distance, const gVector<double> &probs);

// The grid search's trailer: "Simulation took ", the watch's elapsed text,
// "\n". It ends the data for the reader.
void WriteGridTrailer(gOutput &out, gWatch &watch);

#endif  // SOLVERS_QUVFILE_H
