#ifndef BUILTINS_ENVIRON_H
#define BUILTINS_ENVIRON_H

// The environment, shell and system built-ins: GetEnv, SetEnv, UnSetEnv,
// Shell, ExePath, Platform, Date, Assign, UnAssign and IsList.
//
// The environment is changed through System (setenv and unsetenv); a name
// that is empty or holds "=" is refused before anything changes. ExePath
// works on the program's real path, recorded when the built-ins are
// registered at start-up, with "/" as the separator.

class Jorvel;

void RegisterAssign(Jorvel *machine);
void RegisterUnAssign(Jorvel *machine);
void RegisterDate(Jorvel *machine);
void RegisterShell(Jorvel *machine);
void RegisterGetEnv(Jorvel *machine);
void RegisterSetEnv(Jorvel *machine);
void RegisterUnSetEnv(Jorvel *machine);
void RegisterExePath(Jorvel *machine);
void RegisterPlatform(Jorvel *machine);
void RegisterIsList(Jorvel *machine);

#endif  // BUILTINS_ENVIRON_H
