#ifndef GAMES_SOLTOLERANCE_H
#define GAMES_SOLTOLERANCE_H

// The tolerance a solution record in double arithmetic carries: a record
// made from a double profile starts with it, and an exact record whose
// profile turns to double takes it in place of its exact 0.
constexpr double kDoubleEpsilon = 1e-8;

#endif  // GAMES_SOLTOLERANCE_H
