// gInteger arithmetic.
//
// Values below 2^63 in magnitude are handled inline with machine arithmetic
// (overflow detected with the compiler's checked builtins); everything else
// runs on magnitudes of 64-bit limbs, least significant first. The kernels
// below work on raw limb spans; the gIntegerOps layer maps gIntegers onto
// spans ("views"), picks a destination buffer and restores the normal form.

#include "foundation/integer.h"

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

using limb = uint64_t;
using u128 = unsigned __int128;
using i128 = __int128;

namespace {

constexpr limb kTopBit = limb(1) << 63;

inline int BitLen64(limb v) { return v ? 64 - __builtin_clzll(v) : 0; }

// Bits in a normalised magnitude of n limbs.
inline long BitLenSpan(const limb* p, int n) {
  return n ? 64L * (n - 1) + BitLen64(p[n - 1]) : 0;
}

// Length in 16-bit digits, the unit in which working sizes are limited.
inline long Digits16(const limb* p, int n) {
  return (BitLenSpan(p, n) + 15) / 16;
}

inline void CheckDigits(long digits16) {
  if (digits16 > gInteger::kMaxDigits16) throw gInteger::TooLarge();
}

// Operands of this many limbs in all cannot reach the limit (4 digits per
// limb), so the exact digit count need not be formed.
constexpr int kSafeLimbs = int(gInteger::kMaxDigits16 / 4) - 2;

// (hi:lo) / d with hi < d; the remainder goes to *rem.
inline limb Div2by1(limb hi, limb lo, limb d, limb* rem) {
#if defined(__x86_64__)
  limb q, r;
  __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(lo), "d"(hi), "rm"(d) : "cc");
  *rem = r;
  return q;
#else
  u128 n = (u128(hi) << 64) | lo;
  *rem = limb(n % d);
  return limb(n / d);
#endif
}

// Working space for a computation: on the stack when small.
class Scratch {
 public:
  explicit Scratch(size_t n) : p_(n <= kLocal ? local_ : new limb[n]) {}
  ~Scratch() {
    if (p_ != local_) delete[] p_;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  limb* get() { return p_; }

 private:
  static constexpr size_t kLocal = 200;
  limb local_[kLocal];
  limb* p_;
};

inline int CmpSpan(const limb* a, int an, const limb* b, int bn) {
  if (an != bn) return an < bn ? -1 : 1;
  for (int i = an - 1; i >= 0; --i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

inline int Trim(const limb* p, int n) {
  while (n > 0 && p[n - 1] == 0) --n;
  return n;
}

// r = a + b over an limbs (an >= bn); returns the carry out. r may be a or b.
limb AddSpan(limb* r, const limb* a, int an, const limb* b, int bn) {
  limb carry = 0;
  int i = 0;
  for (; i < bn; ++i) {
    limb s = a[i] + carry;
    limb c1 = s < carry;
    limb t = s + b[i];
    r[i] = t;
    carry = c1 | (t < s);
  }
  for (; i < an; ++i) {
    limb t = a[i] + carry;
    r[i] = t;
    carry = t < carry;
  }
  return carry;
}

// r = a - b over an limbs, a >= b (an >= bn). r may be a or b.
void SubSpan(limb* r, const limb* a, int an, const limb* b, int bn) {
  limb borrow = 0;
  int i = 0;
  for (; i < bn; ++i) {
    limb ai = a[i], bi = b[i];
    limb t = ai - bi - borrow;
    borrow = (ai < bi) | ((ai == bi) & borrow);
    r[i] = t;
  }
  for (; i < an; ++i) {
    limb ai = a[i];
    r[i] = ai - borrow;
    borrow = ai < borrow;
  }
}

// r[0..an) = a * m + add; returns the carry limb. r may be a.
limb MulAdd1(limb* r, const limb* a, int an, limb m, limb add) {
  limb carry = add;
  for (int i = 0; i < an; ++i) {
    u128 t = u128(a[i]) * m + carry;
    r[i] = limb(t);
    carry = limb(t >> 64);
  }
  return carry;
}

// r[0..an) += a * m; returns the carry limb.
inline limb AddMul1(limb* r, const limb* a, int an, limb m) {
  limb carry = 0;
  for (int i = 0; i < an; ++i) {
    u128 t = u128(a[i]) * m + r[i] + carry;
    r[i] = limb(t);
    carry = limb(t >> 64);
  }
  return carry;
}

// r[0..an) -= a * m; returns the borrow limb.
inline limb SubMul1(limb* r, const limb* a, int an, limb m) {
  limb borrow = 0;
  for (int i = 0; i < an; ++i) {
    u128 p = u128(a[i]) * m + borrow;
    limb lo = limb(p);
    borrow = limb(p >> 64);
    limb ri = r[i];
    r[i] = ri - lo;
    borrow += ri < lo;
  }
  return borrow;
}

// Schoolbook product, r[0..an+bn) = a * b; r distinct from a and b.
void MulBasecase(limb* r, const limb* a, int an, const limb* b, int bn) {
  r[bn] = MulAdd1(r, b, bn, a[0], 0);
  for (int i = 1; i < an; ++i) r[i + bn] = AddMul1(r + i, b, bn, a[i]);
}

// Square, r[0..2n) = a^2 for n >= 2, r distinct from a. Each cross product
// a[i] a[j] (i < j) is formed once and doubled, then the squares of the
// limbs are added on the diagonal: about half the multiplications of
// MulBasecase.
void SqrBasecase(limb* r, const limb* a, int n) {
  r[0] = 0;
  r[2 * n - 1] = 0;
  r[n] = MulAdd1(r + 1, a + 1, n - 1, a[0], 0);
  for (int i = 1; i < n - 1; ++i)
    r[i + n] = AddMul1(r + 2 * i + 1, a + i + 1, n - i - 1, a[i]);
  limb bit = 0;
  for (int k = 0; k < 2 * n; ++k) {
    limb next = r[k] >> 63;
    r[k] = (r[k] << 1) | bit;
    bit = next;
  }
  limb carry = 0;
  for (int i = 0; i < n; ++i) {
    u128 sq = u128(a[i]) * a[i];
    u128 t = u128(r[2 * i]) + limb(sq) + carry;
    r[2 * i] = limb(t);
    t = u128(r[2 * i + 1]) + limb(sq >> 64) + limb(t >> 64);
    r[2 * i + 1] = limb(t);
    carry = limb(t >> 64);
  }
}

// Products of operands at least this many limbs long go through Karatsuba.
constexpr int kKaratsubaThreshold = 32;

// Adds c[0..cn) into r[0..rn) (rn >= cn), propagating the carry; returns it.
inline limb AddInto(limb* r, int rn, const limb* c, int cn) {
  limb carry = AddSpan(r, r, cn, c, cn);
  for (int i = cn; carry && i < rn; ++i) carry = ++r[i] == 0;
  return carry;
}

// r[0..2n) = a[0..n) * b[0..n), with scratch of at least 4n + 256 limbs
// (each level takes 4 ceil(n/2) limbs and the next level the rest).
void MulKaratsuba(limb* r, const limb* a, const limb* b, int n,
                  limb* scratch) {
  if (n < kKaratsubaThreshold) {
    MulBasecase(r, a, n, b, n);
    return;
  }
  // a = a1 B^h + a0, b = b1 B^h + b0 with h = ceil(n/2), low halves longer.
  const int h = (n + 1) / 2, l = n - h;
  limb* sa = scratch;          // |a0 - a1|, h limbs
  limb* sb = scratch + h;      // |b0 - b1|, h limbs
  limb* mid = scratch + 2 * h; // product of the differences, 2h limbs
  limb* rest = scratch + 4 * h;
  auto absdiff = [h, l](limb* d, const limb* x) {
    // |x0 - x1| where x0 has h limbs and x1 has l limbs; returns the sign.
    const limb* x0 = x;
    const limb* x1 = x + h;
    int c = CmpSpan(x0, Trim(x0, h), x1, Trim(x1, l));
    if (c >= 0) {
      SubSpan(d, x0, h, x1, l);
      return false;
    }
    // x1 > x0: x1 has l limbs, pad to h.
    std::memcpy(d, x1, sizeof(limb) * l);
    if (h > l) d[l] = 0;
    SubSpan(d, d, h, x0, h);
    return true;
  };
  bool na = absdiff(sa, a);
  bool nb = absdiff(sb, b);
  MulKaratsuba(mid, sa, sb, h, rest);
  MulKaratsuba(r, a, b, h, rest);                   // a0 b0 in r[0..2h)
  MulKaratsuba(r + 2 * h, a + h, b + h, l, rest);   // a1 b1 in r[2h..2n)
  // Middle term: a0 b1 + a1 b0 = a0 b0 + a1 b1 - (a0 - a1)(b0 - b1).
  limb* t = rest;  // 2h + 1 limbs
  std::memcpy(t, r, sizeof(limb) * 2 * h);
  t[2 * h] = 0;
  AddInto(t, 2 * h + 1, r + 2 * h, 2 * l);
  if (na != nb) {
    AddInto(t, 2 * h + 1, mid, 2 * h);
  } else {
    SubSpan(t, t, 2 * h + 1, mid, 2 * h);
  }
  AddInto(r + h, 2 * n - h, t, Trim(t, 2 * h + 1));
}

// r[0..an+bn) = a * b, an >= bn >= 1, r distinct from a and b.
void MulSpan(limb* r, const limb* a, int an, const limb* b, int bn) {
  if (bn < kKaratsubaThreshold) {
    MulBasecase(r, a, an, b, bn);
    return;
  }
  Scratch space(6 * size_t(an) + 512);
  limb* scratch = space.get();
  if (an == bn) {
    MulKaratsuba(r, a, b, an, scratch);
  } else {
    // Unbalanced: multiply b by bn-sized pieces of a and add them up.
    limb* piece = scratch + 4 * size_t(bn) + 256;
    std::memset(r, 0, sizeof(limb) * (an + bn));
    int off = 0;
    for (; off + bn <= an; off += bn) {
      MulKaratsuba(piece, a + off, b, bn, scratch);
      AddInto(r + off, an + bn - off, piece, 2 * bn);
    }
    if (off < an) {
      int rem = an - off;
      MulBasecase(piece, b, bn, a + off, rem);
      AddInto(r + off, an + bn - off, piece, bn + rem);
    }
  }
}

// q[0..an) = a / d, returns a % d. q may be a; q may be null (remainder only).
limb DivRem1(limb* q, const limb* a, int an, limb d) {
  limb r = 0;
  for (int i = an - 1; i >= 0; --i) {
    limb qi = Div2by1(r, a[i], d, &r);
    if (q) q[i] = qi;
  }
  return r;
}

// Long division (Knuth's algorithm D) of a (an limbs) by b (bn >= 2 limbs,
// top limb non-zero), an >= bn. Writes an - bn + 1 quotient limbs to q (if
// non-null) and bn remainder limbs to r (if non-null). None may alias.
void DivRemSpan(limb* q, limb* r, const limb* a, int an, const limb* b,
                int bn) {
  const int s = __builtin_clzll(b[bn - 1]);
  const size_t need = size_t(an) + 1 + bn;
  Scratch space(need);
  limb* buf = space.get();
  limb* u = buf;           // an + 1 limbs: the scaled dividend
  limb* v = buf + an + 1;  // bn limbs: the scaled divisor
  if (s) {
    for (int i = bn - 1; i > 0; --i) v[i] = (b[i] << s) | (b[i - 1] >> (64 - s));
    v[0] = b[0] << s;
    u[an] = a[an - 1] >> (64 - s);
    for (int i = an - 1; i > 0; --i) u[i] = (a[i] << s) | (a[i - 1] >> (64 - s));
    u[0] = a[0] << s;
  } else {
    std::memcpy(v, b, sizeof(limb) * bn);
    std::memcpy(u, a, sizeof(limb) * an);
    u[an] = 0;
  }
  const limb d1 = v[bn - 1], d0 = v[bn - 2];
  for (int j = an - bn; j >= 0; --j) {
    const int i = j + bn;
    limb qhat, rhat;
    bool rhat_big = false;
    if (u[i] >= d1) {
      // u[i] == d1: the estimate saturates at B - 1.
      qhat = ~limb(0);
      rhat = u[i - 1] + d1;
      rhat_big = rhat < d1;
    } else {
      qhat = Div2by1(u[i], u[i - 1], d1, &rhat);
    }
    while (!rhat_big &&
           u128(qhat) * d0 > ((u128(rhat) << 64) | u[i - 2])) {
      --qhat;
      rhat += d1;
      rhat_big = rhat < d1;
    }
    limb borrow = SubMul1(u + j, v, bn, qhat);
    if (u[i] < borrow) {
      --qhat;
      AddSpan(u + j, u + j, bn, v, bn);
      u[i] = 0;
    } else {
      u[i] -= borrow;
    }
    if (q) q[j] = qhat;
  }
  if (r) {
    if (s) {
      for (int i = 0; i < bn - 1; ++i) r[i] = (u[i] >> s) | (u[i + 1] << (64 - s));
      r[bn - 1] = u[bn - 1] >> s;
    } else {
      std::memcpy(r, u, sizeof(limb) * bn);
    }
  }
}


// Limb buffers have power-of-two capacities of at least 4 limbs.
inline uint32_t RoundCapacity(int n) {
  uint32_t cap = 4;
  while (cap < uint32_t(n)) cap *= 2;
  return cap;
}

// Buffers of up to 64 limbs are recycled through one free list per
// capacity, since arithmetic on values of a few words would otherwise spend
// most of its time in the allocator. The program is single-threaded; the
// lists are bounded, and a build with ZEM_NO_POOL (the sanitizer build)
// takes every buffer from the global allocator instead.
#ifndef ZEM_NO_POOL
constexpr int kPoolClasses = 5;  // capacities 4, 8, 16, 32, 64
constexpr int kPoolDepth = 256;
limb* pool_head[kPoolClasses];
int pool_count[kPoolClasses];

inline int PoolClass(uint32_t cap) { return __builtin_ctz(cap) - 2; }
#endif

limb* AllocLimbs(uint32_t cap) {
#ifndef ZEM_NO_POOL
  int c = PoolClass(cap);
  if (c < kPoolClasses && pool_head[c]) {
    limb* b = pool_head[c];
    std::memcpy(&pool_head[c], b, sizeof(limb*));
    --pool_count[c];
    return b;
  }
#endif
  return new limb[cap];
}

void FreeLimbs(limb* b, uint32_t cap) noexcept {
  if (!b) return;
#ifndef ZEM_NO_POOL
  int c = PoolClass(cap);
  if (c < kPoolClasses && pool_count[c] < kPoolDepth) {
    // The link to the next free buffer lives in the buffer's first limb.
    std::memcpy(b, &pool_head[c], sizeof(limb*));
    pool_head[c] = b;
    ++pool_count[c];
    return;
  }
#else
  (void)cap;
#endif
  delete[] b;
}

// A buffer that is handed back once the computation that still reads it is
// done.
struct Retired {
  limb* p = nullptr;
  uint32_t cap = 0;
  Retired() = default;
  Retired(const Retired&) = delete;
  Retired& operator=(const Retired&) = delete;
  ~Retired() { FreeLimbs(p, cap); }
};

}  // namespace

// A read-only span over a gInteger's magnitude. An inline value is copied
// into `tmp`, so a view must not be copied or moved once made.
struct IntView {
  const limb* p;
  int n;
  bool neg;
  limb tmp;
  IntView(const IntView&) = delete;
  IntView& operator=(const IntView&) = delete;
  explicit IntView(const gInteger& x);
};

class gIntegerOps {
 public:
  static void View(const gInteger& x, IntView& v) {
    if (x.size_ == 0) {
      v.neg = x.small_ < 0;
      v.tmp = v.neg ? limb(-x.small_) : limb(x.small_);
      v.p = &v.tmp;
      v.n = v.tmp ? 1 : 0;
    } else {
      v.p = x.limbs_;
      v.n = x.size_ < 0 ? -x.size_ : x.size_;
      v.neg = x.size_ < 0;
    }
  }

  static void SetInline(gInteger& z, int64_t v) {
    z.small_ = v;
    z.size_ = 0;
  }

  // Makes z's buffer hold at least n limbs. The old contents are kept only
  // when `keep` is set. Returns the buffer.
  static limb* Reserve(gInteger& z, int n, bool keep) {
    if (z.limbs_ && z.cap_ >= uint32_t(n)) return z.limbs_;
    uint32_t cap = RoundCapacity(n);
    limb* b = AllocLimbs(cap);
    if (keep && z.limbs_ && z.size_ != 0) {
      int used = z.size_ < 0 ? -z.size_ : z.size_;
      std::memcpy(b, z.limbs_, sizeof(limb) * used);
    }
    FreeLimbs(z.limbs_, z.cap_);
    z.limbs_ = b;
    z.cap_ = cap;
    return b;
  }

  // Gives z the magnitude held in z.limbs_[0..n) with the given sign, in
  // normal form.
  static void Finish(gInteger& z, int n, bool neg) {
    n = Trim(z.limbs_, n);
    if (n == 0) {
      SetInline(z, 0);
    } else if (n == 1 && z.limbs_[0] < kTopBit) {
      int64_t v = int64_t(z.limbs_[0]);
      SetInline(z, neg ? -v : v);
    } else {
      z.size_ = neg ? -n : n;
    }
  }

  static void SetMag(gInteger& z, const limb* p, int n, bool neg) {
    if (n == 0) {
      SetInline(z, 0);
      return;
    }
    if (n == 1 && p[0] < kTopBit) {
      int64_t v = int64_t(p[0]);
      SetInline(z, neg ? -v : v);
      return;
    }
    if (p != z.limbs_) {
      // p may point into z's own buffer only when it is z's value itself.
      limb* b = Reserve(z, n, false);
      std::memmove(b, p, sizeof(limb) * n);
    }
    z.size_ = neg ? -n : n;
  }

  static void SetU128(gInteger& z, u128 mag, bool neg) {
    if (mag < kTopBit) {
      int64_t v = int64_t(mag);
      SetInline(z, neg ? -v : v);
      return;
    }
    limb* b = Reserve(z, 2, false);
    b[0] = limb(mag);
    b[1] = limb(mag >> 64);
    z.size_ = b[1] ? (neg ? -2 : 2) : (neg ? -1 : 1);
  }

  // z = x + (flip ? -y : y).
  static void Add(gInteger& z, const gInteger& x, const gInteger& y,
                  bool flip) {
    if (x.size_ == 0 && y.size_ == 0) {
      int64_t b = flip ? -y.small_ : y.small_;
      int64_t r;
      if (!__builtin_add_overflow(x.small_, b, &r) && r != INT64_MIN) {
        SetInline(z, r);
        return;
      }
      i128 s = i128(x.small_) + b;
      SetU128(z, s < 0 ? u128(-s) : u128(s), s < 0);
      return;
    }
    IntView X(x), Y(y);
    if (flip && Y.n) Y.neg = !Y.neg;
    if (X.n <= 1 && Y.n <= 1) {
      i128 sx = X.n ? i128(X.p[0]) : 0, sy = Y.n ? i128(Y.p[0]) : 0;
      i128 t = (X.neg ? -sx : sx) + (Y.neg ? -sy : sy);
      SetU128(z, t < 0 ? u128(-t) : u128(t), t < 0);
      return;
    }
    if (Y.n == 0) {
      SetMag(z, X.p, X.n, X.neg);
      return;
    }
    if (X.n == 0) {
      SetMag(z, Y.p, Y.n, Y.neg);
      return;
    }
    if (X.neg == Y.neg) {
      const IntView& L = X.n >= Y.n ? X : Y;
      const IntView& S = X.n >= Y.n ? Y : X;
      if (L.n > kSafeLimbs)
        CheckDigits(std::max(Digits16(X.p, X.n), Digits16(Y.p, Y.n)) + 1);
      bool neg = X.neg;
      Retired old;
      Detach(z, L.n + 1, X, Y, old);
      limb carry = AddSpan(z.limbs_, L.p, L.n, S.p, S.n);
      z.limbs_[L.n] = carry;
      Finish(z, L.n + 1, neg);
      return;
    }
    int c = CmpSpan(X.p, X.n, Y.p, Y.n);
    if (c == 0) {
      SetInline(z, 0);
      return;
    }
    const IntView& L = c > 0 ? X : Y;
    const IntView& S = c > 0 ? Y : X;
    bool neg = L.neg;
    Retired old;
    Detach(z, L.n, X, Y, old);
    SubSpan(z.limbs_, L.p, L.n, S.p, S.n);
    Finish(z, L.n, neg);
  }

  // Prepares z's buffer for n limbs of result computed limb by limb from
  // the views (in-place safe kernels). If a new buffer is needed while an
  // operand still reads z's old one, the old buffer goes to `old`, to be
  // freed after the computation.
  static void Detach(gInteger& z, int n, const IntView& X, const IntView& Y,
                     Retired& old) {
    if (z.limbs_ && z.cap_ >= uint32_t(n)) return;
    limb* prev = z.limbs_;
    uint32_t prev_cap = z.cap_;
    const uint32_t cap = RoundCapacity(n);
    z.limbs_ = AllocLimbs(cap);  // may throw: z is still intact until here
    z.cap_ = cap;
    if (prev && (X.p == prev || Y.p == prev)) {
      old.p = prev;
      old.cap = prev_cap;
    } else {
      FreeLimbs(prev, prev_cap);
    }
  }

  static void Mul(gInteger& z, const gInteger& x, const gInteger& y) {
    if (x.size_ == 0 && y.size_ == 0) {
      int64_t r;
      if (!__builtin_mul_overflow(x.small_, y.small_, &r) && r != INT64_MIN) {
        SetInline(z, r);
        return;
      }
      bool neg = (x.small_ < 0) != (y.small_ < 0);
      u128 m = u128(x.small_ < 0 ? limb(-x.small_) : limb(x.small_)) *
               (y.small_ < 0 ? limb(-y.small_) : limb(y.small_));
      SetU128(z, m, neg);
      return;
    }
    IntView X(x), Y(y);
    if (X.n == 0 || Y.n == 0) {
      SetInline(z, 0);
      return;
    }
    bool neg = X.neg != Y.neg;
    if (X.n == 1 && Y.n == 1) {
      SetU128(z, u128(X.p[0]) * Y.p[0], neg);
      return;
    }
    if (X.n == 1 && X.p[0] == 1) {
      SetMag(z, Y.p, Y.n, neg);
      return;
    }
    if (Y.n == 1 && Y.p[0] == 1) {
      SetMag(z, X.p, X.n, neg);
      return;
    }
    if (X.n + Y.n > kSafeLimbs)
      CheckDigits(Digits16(X.p, X.n) + Digits16(Y.p, Y.n));
    const int n = X.n + Y.n;
    const IntView& L = X.n >= Y.n ? X : Y;
    const IntView& S = X.n >= Y.n ? Y : X;
    bool alias = z.limbs_ && (X.p == z.limbs_ || Y.p == z.limbs_);
    if (alias || !z.limbs_ || z.cap_ < uint32_t(n)) {
      uint32_t cap = RoundCapacity(n);
      limb* b = AllocLimbs(cap);
      if (S.n == 1) {
        b[L.n] = MulAdd1(b, L.p, L.n, S.p[0], 0);
      } else if (L.p == S.p && L.n < kKaratsubaThreshold) {
        SqrBasecase(b, L.p, L.n);
      } else {
        MulSpan(b, L.p, L.n, S.p, S.n);
      }
      FreeLimbs(z.limbs_, z.cap_);
      z.limbs_ = b;
      z.cap_ = cap;
    } else if (S.n == 1) {
      z.limbs_[L.n] = MulAdd1(z.limbs_, L.p, L.n, S.p[0], 0);
    } else if (L.p == S.p && L.n < kKaratsubaThreshold) {
      SqrBasecase(z.limbs_, L.p, L.n);
    } else {
      MulSpan(z.limbs_, L.p, L.n, S.p, S.n);
    }
    Finish(z, n, neg);
  }

  // q = x / y and r = x % y; either pointer may be null, and q, r may alias
  // x or y (but not each other).
  static void DivMod(const gInteger& x, const gInteger& y, gInteger* q,
                     gInteger* r) {
    if (y.size_ == 0) {
      if (y.small_ == 0) throw gInteger::DivideByZero();
      if (x.size_ == 0) {
        // Neither operand is INT64_MIN, so the quotient cannot overflow.
        int64_t a = x.small_, b = y.small_;
        int64_t qq = a / b, rr = a % b;
        if (q) SetInline(*q, qq);
        if (r) SetInline(*r, rr);
        return;
      }
    }
    IntView X(x), Y(y);
    int c = CmpSpan(X.p, X.n, Y.p, Y.n);
    if (c < 0) {
      // The remainder is x itself; copy it before q may overwrite x.
      if (r) {
        if (r != &x) *r = x;
      }
      if (q) SetInline(*q, 0);
      return;
    }
    bool qneg = X.neg != Y.neg, rneg = X.neg;
    if (c == 0) {
      if (q) SetInline(*q, qneg ? -1 : 1);
      if (r) SetInline(*r, 0);
      return;
    }
    if (Y.n == 1) {
      // The long algorithm, with its scaled copy of the dividend, only runs
      // for divisors of more than one 16-bit digit.
      if (Y.p[0] >= 65536 && X.n > kSafeLimbs)
        CheckDigits(Digits16(X.p, X.n) + 1);
      gInteger qt;
      limb* qb = q ? Reserve(qt, X.n, false) : nullptr;
      limb rem = DivRem1(qb, X.p, X.n, Y.p[0]);
      if (r) SetU128(*r, rem, rneg);
      if (q) {
        Finish(qt, X.n, qneg);
        *q = std::move(qt);
      }
      return;
    }
    if (X.n > kSafeLimbs) CheckDigits(Digits16(X.p, X.n) + 1);
    gInteger qt, rt;
    limb* qb = q ? Reserve(qt, X.n - Y.n + 1, false) : nullptr;
    limb* rb = r ? Reserve(rt, Y.n, false) : nullptr;
    DivRemSpan(qb, rb, X.p, X.n, Y.p, Y.n);
    if (q) Finish(qt, X.n - Y.n + 1, qneg);
    if (r) Finish(rt, Y.n, rneg);
    if (q) *q = std::move(qt);
    if (r) *r = std::move(rt);
  }

  static void ShiftLeft(gInteger& z, long n) {
    IntView X(z);
    if (X.n == 0) return;
    CheckDigits(Digits16(X.p, X.n) + n / 16 + 1);
    const int wshift = int(n / 64), bshift = int(n % 64);
    const int rn = X.n + wshift + 1;
    bool neg = X.neg;
    limb top = 0;
    if (z.size_ == 0) {
      limb v = X.tmp;
      limb* b = Reserve(z, rn, false);
      std::memset(b, 0, sizeof(limb) * wshift);
      b[wshift] = v << bshift;
      b[wshift + 1] = bshift ? v >> (64 - bshift) : 0;
      Finish(z, rn, neg);
      return;
    }
    const int xn = X.n;
    limb* b = Reserve(z, rn, true);
    if (bshift) {
      top = b[xn - 1] >> (64 - bshift);
      for (int i = xn - 1; i > 0; --i)
        b[i + wshift] = (b[i] << bshift) | (b[i - 1] >> (64 - bshift));
      b[wshift] = b[0] << bshift;
    } else {
      std::memmove(b + wshift, b, sizeof(limb) * xn);
    }
    b[xn + wshift] = top;
    std::memset(b, 0, sizeof(limb) * wshift);
    Finish(z, rn, neg);
  }

  static void ShiftRight(gInteger& z, long n) {
    if (z.size_ == 0) {
      int64_t v = z.small_;
      if (n >= 63) {
        SetInline(z, 0);
      } else {
        limb m = v < 0 ? limb(-v) : limb(v);
        m >>= n;
        SetInline(z, v < 0 ? -int64_t(m) : int64_t(m));
      }
      return;
    }
    int xn = z.size_ < 0 ? -z.size_ : z.size_;
    bool neg = z.size_ < 0;
    if (n / 64 >= xn) {
      SetInline(z, 0);
      return;
    }
    const int wshift = int(n / 64), bshift = int(n % 64);
    limb* b = z.limbs_;
    const int rn = xn - wshift;
    if (bshift) {
      for (int i = 0; i < rn - 1; ++i)
        b[i] = (b[i + wshift] >> bshift) | (b[i + wshift + 1] << (64 - bshift));
      b[rn - 1] = b[xn - 1] >> bshift;
    } else {
      std::memmove(b, b + wshift, sizeof(limb) * rn);
    }
    Finish(z, rn, neg);
  }

  static gInteger FromWord(limb v) {
    gInteger z;
    SetU128(z, v, false);
    return z;
  }

  static gInteger Gcd(const gInteger& x, const gInteger& y);
  static gInteger Pow(const gInteger& x, long n);
  static double Ratio(const gInteger& x, const gInteger& y);
  static gText ToText(const gInteger& x);
  static gInteger FromText(const char* s, int base);
  static limb* Limbs(gInteger& z) { return z.limbs_; }
  static void SetSize(gInteger& z, int n) { z.size_ = n; }
};

IntView::IntView(const gInteger& x) { gIntegerOps::View(x, *this); }

// ---------------------------------------------------------------------------
// Exceptions

gText gInteger::DivideByZero::Message() const {
  return "Division by zero in gInteger";
}

gText gInteger::TooLarge::Message() const {
  return "gInteger too large: more than 65530 16-bit digits needed";
}

gText gInteger::BadBase::Message() const {
  return "Base of an integer text must lie between 2 and 36";
}

// ---------------------------------------------------------------------------
// Construction and assignment

void gInteger::ReleaseLimbs() noexcept { FreeLimbs(limbs_, cap_); }

void gInteger::SetMinLong() {
  limb* b = gIntegerOps::Reserve(*this, 1, false);
  b[0] = kTopBit;
  size_ = -1;
  small_ = 0;
}

void gInteger::CopyLimbs(const gInteger& x) {
  int n = x.size_ < 0 ? -x.size_ : x.size_;
  limb* b = gIntegerOps::Reserve(*this, n, false);
  std::memcpy(b, x.limbs_, sizeof(limb) * n);
  size_ = x.size_;
}

long gInteger::BitLength() const noexcept {
  IntView v(*this);
  return BitLenSpan(v.p, v.n);
}

// ---------------------------------------------------------------------------
// Arithmetic

void gInteger::AddTo(gInteger& z, const gInteger& x, const gInteger& y,
                     bool subtract) {
  gIntegerOps::Add(z, x, y, subtract);
}

void gInteger::MulTo(gInteger& z, const gInteger& x, const gInteger& y) {
  gIntegerOps::Mul(z, x, y);
}

void gInteger::DivTo(const gInteger& x, const gInteger& y, gInteger* q,
                     gInteger* r) {
  gIntegerOps::DivMod(x, y, q, r);
}

gInteger& gInteger::operator+=(long n) { return *this += gInteger(n); }
gInteger& gInteger::operator-=(long n) { return *this -= gInteger(n); }
gInteger& gInteger::operator*=(long n) { return *this *= gInteger(n); }

gInteger& gInteger::operator<<=(long n) {
  if (n > 0) gIntegerOps::ShiftLeft(*this, n);
  return *this;
}

gInteger& gInteger::operator>>=(long n) {
  if (n > 0) gIntegerOps::ShiftRight(*this, n);
  return *this;
}

gInteger gInteger::FromWideInt128(__int128 v) {
  gInteger z;
  gIntegerOps::SetU128(z, v < 0 ? -u128(v) : u128(v), v < 0);
  return z;
}

gInteger gInteger::operator-() const {
  gInteger r(*this);
  r.Negate();
  return r;
}

void gInteger::Negate() noexcept {
  if (size_ == 0)
    small_ = -small_;
  else
    size_ = -size_;
}

long gInteger::ToLong() const noexcept {
  constexpr long kMax = 2147483647L, kMin = -2147483648L;
  if (size_ != 0) return size_ < 0 ? kMin : kMax;
  if (small_ > kMax) return kMax;
  if (small_ < kMin) return kMin;
  return small_;
}


gInteger operator*(const gInteger& x, long n) { return x * gInteger(n); }
gInteger operator*(long n, const gInteger& x) { return gInteger(n) * x; }


void Divide(const gInteger& x, const gInteger& y, gInteger& q, gInteger& r) {
  gIntegerOps::DivMod(x, y, &q, &r);
}

gInteger Abs(const gInteger& x) {
  gInteger r(x);
  if (r.IsNegative()) r.Negate();
  return r;
}

// ---------------------------------------------------------------------------
// Comparison

int gInteger::CompareGeneral(const gInteger& x, const gInteger& y) noexcept {
  bool xn = x.IsNegative(), yn = y.IsNegative();
  if (xn != yn) return xn ? -1 : 1;
  int c = MagnitudeCompare(x, y);
  return xn ? -c : c;
}

int MagnitudeCompare(const gInteger& x, const gInteger& y) noexcept {
  IntView X(x), Y(y);
  return CmpSpan(X.p, X.n, Y.p, Y.n);
}

int Compare(const gInteger& x, long n) noexcept {
  if (x.size_ == 0) return x.small_ < n ? -1 : (x.small_ > n ? 1 : 0);
  // A heap magnitude is at least 2^63; only -2^63 itself can be a long.
  if (x.size_ == -1 && x.limbs_[0] == kTopBit && n == INT64_MIN) return 0;
  return x.size_ < 0 ? -1 : 1;
}


// ---------------------------------------------------------------------------
// Greatest common divisor (Lehmer's method on the top 62 bits, finishing in
// single words), least common multiple, power

namespace {

// The 62 bits of the magnitude p[0..n) starting at bit s.
inline int64_t Window62(const limb* p, int n, long s) {
  int i = int(s / 64), o = int(s % 64);
  u128 w = p[i];
  if (i + 1 < n) w |= u128(p[i + 1]) << 64;
  return int64_t(limb(w >> o) & ((limb(1) << 62) - 1));
}

// r[0..n) = A*a + B*b for cofactors of opposite signs (or zero) whose
// result is known to be non-negative; r may be a or b.
void Combine(limb* r, int64_t A, const limb* a, int64_t B, const limb* b,
             int n) {
  i128 carry = 0;
  for (int i = 0; i < n; ++i) {
    i128 t = i128(A) * i128(a[i]) + i128(B) * i128(b[i]) + carry;
    r[i] = limb(t);
    carry = t >> 64;
  }
}

}  // namespace

gInteger gIntegerOps::Gcd(const gInteger& x, const gInteger& y) {
  if (x.size_ == 0 && y.size_ == 0) {
    limb a = x.small_ < 0 ? limb(-x.small_) : limb(x.small_);
    limb b = y.small_ < 0 ? limb(-y.small_) : limb(y.small_);
    return FromWord(gWordGcd(a, b));
  }
  if (y.IsZero()) return Abs(x);
  if (x.IsZero()) return Abs(y);
  {
    IntView X(x), Y(y);
    if (X.n == 1 && Y.n == 1) return FromWord(gWordGcd(X.p[0], Y.p[0]));
    if (Y.n == 1) return FromWord(gWordGcd(Y.p[0], DivRem1(nullptr, X.p, X.n, Y.p[0])));
    if (X.n == 1) return FromWord(gWordGcd(X.p[0], DivRem1(nullptr, Y.p, Y.n, X.p[0])));
  }
  gInteger a = Abs(x), b = Abs(y);
  if (MagnitudeCompare(a, b) < 0) std::swap(a, b);
  Scratch scratch(a.size_);  // for the combination step
  limb* ta = scratch.get();
  for (;;) {
    // Invariant: a >= b > 0.
    if (a.size_ == 0) return FromWord(gWordGcd(limb(a.small_), limb(b.small_)));
    if (b.size_ == 0) {
      limb bs = limb(b.small_);
      return FromWord(gWordGcd(bs, DivRem1(nullptr, a.limbs_, a.size_, bs)));
    }
    const int an = a.size_, bn = b.size_;
    const long s = BitLenSpan(a.limbs_, an) - 62;
    int64_t ah = Window62(a.limbs_, an, s);
    int64_t bh = (bn * 64L > s) ? Window62(b.limbs_, bn, s) : 0;
    // Simulate Euclid on the leading bits while the quotients are certain.
    int64_t A = 1, B = 0, C = 0, D = 1;
    for (;;) {
      int64_t dc = bh + C, dd = bh + D;
      if (dc <= 0 || dd <= 0) break;
      int64_t q = (ah + A) / dc;
      if (q != (ah + B) / dd) break;
      int64_t t = A - q * C;
      A = C;
      C = t;
      t = B - q * D;
      B = D;
      D = t;
      t = ah - q * bh;
      ah = bh;
      bh = t;
    }
    if (B == 0) {
      // No certain step: one full division.
      gInteger r;
      DivMod(a, b, nullptr, &r);
      a = std::move(b);
      b = std::move(r);
      if (b.IsZero()) return a;
      continue;
    }
    // (a, b) <- (A a + B b, C a + D b); b is padded to a's length.
    limb* bp = Reserve(b, an, true);
    for (int i = bn; i < an; ++i) bp[i] = 0;
    Combine(ta, A, a.limbs_, B, bp, an);
    Combine(bp, C, a.limbs_, D, bp, an);
    std::memcpy(a.limbs_, ta, sizeof(limb) * an);
    Finish(a, an, false);
    Finish(b, an, false);
    if (b.IsZero()) return a;
  }
}

gInteger Gcd(const gInteger& x, const gInteger& y) {
  return gIntegerOps::Gcd(x, y);
}

gInteger Lcm(const gInteger& x, const gInteger& y) {
  if (x.IsZero() || y.IsZero()) return gInteger();
  gInteger g = Gcd(x, y);
  return (x / g) * y;
}

gInteger gIntegerOps::Pow(const gInteger& x, long n) {
  const bool odd = n & 1;
  const bool neg = x.IsNegative() && odd;
  IntView X(x);
  if (n == 0 || (X.n == 1 && X.p[0] == 1)) return gInteger(neg ? -1 : 1);
  if (X.n == 0 || n < 0) return gInteger();
  if (n == 1) return x;
  // The running square and the result are sized for |x|^n up front.
  u128 need = u128(BitLenSpan(X.p, X.n)) * u128(n) / 16 + 2;
  if (need > u128(gInteger::kMaxDigits16)) throw gInteger::TooLarge();
  gInteger b = Abs(x), r(1);
  for (;;) {
    if (n & 1) r *= b;
    n >>= 1;
    if (n == 0) break;
    b *= b;
  }
  if (neg) r.Negate();
  return r;
}

gInteger Pow(const gInteger& x, long n) { return gIntegerOps::Pow(x, n); }

// ---------------------------------------------------------------------------
// Conversion to double

namespace {

inline int BitAt(const limb* p, int n, long pos) {
  int i = int(pos / 64);
  return i < n ? int((p[i] >> (pos % 64)) & 1) : 0;
}

// The magnitude p[0..n) accumulated bit by bit from the top: 2 * acc + bit
// in plain double arithmetic, ending with HUGE_VAL once the accumulator has
// reached DBL_MAX / 2 before a further bit.
double BitwiseToDouble(const limb* p, int n) {
  long bits = BitLenSpan(p, n);
  if (bits == 0) return 0.0;
  // While the accumulator stays below 2^53 every step is exact, so the top
  // 53 bits (or all of them) can be taken in one go.
  long pos = bits - 1;
  double acc = 0.0;
  long take = bits < 53 ? bits : 53;
  limb top = 0;
  for (long k = 0; k < take; ++k, --pos) top = (top << 1) | BitAt(p, n, pos);
  acc = double(top);
  for (; pos >= 0; --pos) {
    if (acc >= DBL_MAX / 2) return HUGE_VAL;
    acc = 2.0 * acc + BitAt(p, n, pos);
  }
  return acc;
}

}  // namespace

double gIntegerOps::Ratio(const gInteger& x, const gInteger& y) {
  if (y.IsZero()) throw gInteger::DivideByZero();
  constexpr int64_t kExact = int64_t(1) << 53;
  if (x.size_ == 0 && y.size_ == 0 && x.small_ < kExact && x.small_ > -kExact &&
      y.small_ < kExact && y.small_ > -kExact) {
    // Every quantity below is an exact double, so the general steps reduce
    // to these three operations.
    int64_t q = x.small_ / y.small_, r = x.small_ % y.small_;
    double d1 = double(q);
    if (r == 0) return d1;
    double d2 = double(y.small_ < 0 ? -y.small_ : y.small_);
    // The fraction is r / y: against a negative divisor it takes the sign
    // opposite to the remainder's.
    return d1 + double(y.small_ < 0 ? -r : r) / d2;
  }
  gInteger q, r;
  DivMod(x, y, &q, &r);
  IntView Q(q), R(r), Y(y);
  double d1 = BitwiseToDouble(Q.p, Q.n);
  if (Q.neg) d1 = -d1;
  if (d1 >= DBL_MAX || d1 <= -DBL_MAX || R.n == 0) return d1;
  double d2 = 0.0, d3 = 0.0;
  for (long pos = BitLenSpan(Y.p, Y.n) - 1; pos >= 0; --pos) {
    if (d2 + 1.0 == d2) break;
    d2 = 2.0 * d2 + BitAt(Y.p, Y.n, pos);
    d3 = 2.0 * d3 + BitAt(R.p, R.n, pos);
  }
  // x / y = q + r / y, and d2 holds |y|: the fraction's sign is that of r
  // times that of y (the remainder has the dividend's sign).
  if (R.neg != Y.neg) d3 = -d3;
  return d1 + d3 / d2;
}

double Ratio(const gInteger& x, const gInteger& y) {
  return gIntegerOps::Ratio(x, y);
}

// ---------------------------------------------------------------------------
// Text

namespace {

constexpr limb kTen19 = 10000000000000000000ULL;

// Writes v's decimal digits backwards ending at `end`; returns the start.
// With `width`, pads with leading zeros to exactly that many digits.
char* PutDigits(char* end, limb v, int width) {
  char* p = end;
  if (width) {
    for (int i = 0; i < width; ++i) {
      *--p = char('0' + v % 10);
      v /= 10;
    }
  } else {
    do {
      *--p = char('0' + v % 10);
      v /= 10;
    } while (v);
  }
  return p;
}

}  // namespace

gText gIntegerOps::ToText(const gInteger& x) {
  IntView X(x);
  if (X.n <= 1) {
    char buf[24];
    char* end = buf + sizeof(buf) - 1;
    *end = '\0';
    char* p = PutDigits(end, X.n ? X.p[0] : 0, 0);
    if (X.neg) *--p = '-';
    return gText(p);
  }
  // 19 decimal digits per limb division, at most 20 digits per limb.
  const size_t size = size_t(X.n) * 20 + 2;
  char local[1024];
  std::unique_ptr<char[]> heap(size <= sizeof(local) ? nullptr : new char[size]);
  char* buf = heap ? heap.get() : local;
  char* end = buf + size - 1;
  *end = '\0';
  Scratch space(X.n);
  limb* scratch = space.get();
  std::memcpy(scratch, X.p, sizeof(limb) * X.n);
  int n = X.n;
  char* p = end;
  for (;;) {
    limb rem = DivRem1(scratch, scratch, n, kTen19);
    n = Trim(scratch, n);
    if (n == 0) {
      p = PutDigits(p, rem, 0);
      break;
    }
    p = PutDigits(p, rem, 19);
  }
  if (X.neg) *--p = '-';
  return gText(p);
}

gText IntegerToText(const gInteger& x) { return gIntegerOps::ToText(x); }

gOutput& operator<<(gOutput& os, const gInteger& x) {
  gText t = IntegerToText(x);
  return os << static_cast<const char*>(t);
}

namespace {

inline int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

inline bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

gInteger gIntegerOps::FromText(const char* s, int base) {
  if (base < 2 || base > 36) throw gInteger::BadBase();
  if (!s) return gInteger();
  // The working size is fixed by the text's length before reading it.
  const long c = long(std::strlen(s));
  CheckDigits(long((u128(c) * u128(BitLen64(limb(base)))) / 16) + 1);
  while (IsBlank(*s)) ++s;
  bool neg = false;
  if (*s == '-') {
    neg = true;
    ++s;
  } else if (*s == '+') {
    ++s;
  }
  const char* d = s;
  while (DigitValue(*d) < base) ++d;
  const long ndigits = d - s;
  // Digits are taken in groups of k, the most that base^k keeps in a limb.
  int k = 1;
  limb bk = limb(base);
  while (bk <= ~limb(0) / limb(base)) {
    bk *= limb(base);
    ++k;
  }
  gInteger z;
  if (ndigits <= k) {
    limb v = 0;
    for (const char* p = s; p < d; ++p) v = v * limb(base) + limb(DigitValue(*p));
    SetU128(z, v, neg && v != 0);
    return z;
  }
  const int cap = int(ndigits / k) + 2;
  limb* b = Reserve(z, cap, false);
  int n = 0;
  const char* p = s;
  long first = ndigits % k;
  if (first == 0) first = k;
  while (p < d) {
    limb chunk = 0, mul = 1;
    for (long i = 0; i < first; ++i, ++p) {
      chunk = chunk * limb(base) + limb(DigitValue(*p));
      mul *= limb(base);
    }
    first = k;
    limb carry = MulAdd1(b, b, n, mul, chunk);
    if (carry) b[n++] = carry;
  }
  Finish(z, n, neg);
  return z;
}

gInteger TextToInteger(const char* s, int base) {
  return gIntegerOps::FromText(s, base);
}
