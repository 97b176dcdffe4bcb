#ifndef BUILTINS_TEXTWATCH_H
#define BUILTINS_TEXTWATCH_H

// Text conversion and the stopwatch: Text, Integer, NumChars, StartWatch,
// StopWatch, ElapsedTime and IsWatchRunning.
//
// One stopwatch serves the whole run: built stopped, reading 0 until the
// first StartWatch; a stopped watch keeps its reading.

class Jorvel;

void RegisterNumChars(Jorvel *machine);
void RegisterText(Jorvel *machine);
void RegisterInteger(Jorvel *machine);
void RegisterStartWatch(Jorvel *machine);
void RegisterStopWatch(Jorvel *machine);
void RegisterElapsedTime(Jorvel *machine);
void RegisterIsWatchRunning(Jorvel *machine);

#endif  // BUILTINS_TEXTWATCH_H
