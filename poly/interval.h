// gInterval<T>: a closed interval [low, high].
//
// Invariant: low <= high (tolerantly, for gDouble), asserted at
// construction.  Intervals are immutable: there is no assignment; build a
// new one instead.  Instantiated for gDouble.

#ifndef POLY_INTERVAL_H
#define POLY_INTERVAL_H

template <class T>
class gInterval {
 public:
  gInterval(const T &low, const T &high);
  gInterval(const gInterval &) = default;
  gInterval &operator=(const gInterval &) = delete;

  const T &LowerBound() const { return low; }
  const T &UpperBound() const { return high; }
  T Midpoint() const;
  gInterval LeftHalf() const;
  gInterval RightHalf() const;
  // Same centre, twice the length.
  gInterval Doubled() const;

 private:
  T low, high;
};

#endif  // POLY_INTERVAL_H
