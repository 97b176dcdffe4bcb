#ifndef FOUNDATION_GSYSTEM_H
#define FOUNDATION_GSYSTEM_H

// Calls on the process environment and the command interpreter.
//
// The command interpreter is the program named by COMSPEC when that is set,
// else by SHELL, else /bin/sh. Messages about failures go to gerr.

class System {
 public:
  System() = delete;

  // The variable's value, or null when it is not set. Null for a null name.
  static const char *GetEnv(const char *name);

  // Set (overwriting) or remove a variable. 0 on success; -1 when the name
  // is null, empty or contains '=' (value must not be null either), or when
  // the environment cannot be changed.
  static int SetEnv(const char *name, const char *value);
  static int UnSetEnv(const char *name);

  // Runs command through /bin/sh and waits for it; a null command starts the
  // command interpreter instead. Returns the command's exit status (-1 when
  // it could not be run or did not exit normally). Without any interpreter
  // it writes a two-line message to gerr and returns -1.
  static int Shell(const char *command);

  // Starts the program of the command line (split into words at blanks; a
  // double-quoted stretch is one word) without a shell and without waiting;
  // a null command starts the command interpreter. The child's standard
  // input is the null device, so it never reads the console's keys; its
  // output streams are the interpreter's. Returns 0 once started,
  // else writes a message to gerr and returns -1. Children started earlier
  // that have finished are reaped on every call.
  static int Spawn(const char *command);

  // Reaps the children started by Spawn that have finished, and returns how
  // many of them are still running.
  static int ReapSpawned();

  static char Slash() { return '/'; }

  // Replaces every '/' and '\\' of path by Slash(), in place; returns path.
  static char *ConvertSlashes(char *path);
};

#endif  // FOUNDATION_GSYSTEM_H
