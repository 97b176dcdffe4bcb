#ifndef LANGUAGE_JORVEL_H
#define LANGUAGE_JORVEL_H

// The machine of the language.

class Jorvel {
 public:
  // The number of values that carry game (an Nfg * or an Efg *), by
  // reference so that the caller may change it. The first look-up of a game
  // creates its entry with 0; an entry stays when its count returns to 0, so
  // a later game at the same address starts again from 0. The table is
  // built on first use and never destroyed, so values can move counts from
  // any static constructor or destructor.
  static int &GameRefCount(void *game);
};

#endif  // LANGUAGE_JORVEL_H
