#include "pivoting/pathguard.h"

#include <algorithm>

// The hash is taken relative to the starting basis: it is the exclusive or
// of the keys of the labels in which the current basis and the start differ,
// so the start hashes to 0 and the guard never needs to know its labels.
PathGuard::PathGuard() : hash(0) { seen.emplace(hash, 0); }

// splitmix64 of the label: keys of neighbouring labels share no bit pattern.
std::uint64_t PathGuard::Key(int label) {
  std::uint64_t z = static_cast<std::uint64_t>(static_cast<std::int64_t>(label)) +
                    0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

void PathGuard::Pivoted(int entering, int leaving) {
  hash ^= Key(entering) ^ Key(leaving);
  pivots.emplace_back(entering, leaving);
  const int now = static_cast<int>(pivots.size());
  auto [it, fresh] = seen.emplace(hash, now);
  if (fresh) return;
  if (SameBasis(it->second, now)) throw Cycle();
  // A collision of two different bases: remember the newer one. Should the
  // path really circle through the older one, it meets it again one round
  // later and is stopped then.
  it->second = now;
}

bool PathGuard::SameBasis(int earlier, int later) const {
  std::vector<std::pair<int, int>> moves;
  moves.reserve(2 * static_cast<std::size_t>(later - earlier));
  for (int k = earlier; k < later; k++) {
    moves.emplace_back(pivots[k].first, 1);
    moves.emplace_back(pivots[k].second, -1);
  }
  std::sort(moves.begin(), moves.end());
  for (std::size_t i = 0; i < moves.size();) {
    int net = 0;
    std::size_t j = i;
    for (; j < moves.size() && moves[j].first == moves[i].first; j++) net += moves[j].second;
    if (net != 0) return false;
    i = j;
  }
  return true;
}
