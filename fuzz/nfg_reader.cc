// Feeds arbitrary bytes to the .nfg reader.
//
// Besides running clean under the sanitizers:
//  - a failed read leaves no game and gives a reason starting with "line ";
//  - a game that reads is written, and the text reads back to an equal game
//    (exact payoffs equal, doubles equal to their written decimals) that
//    writes the same text again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/gnumber.h"
#include "foundation/gstream.h"
#include "games/nfg.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

constexpr int kDecimals = 6;
// Larger tables are read but not written back: the round trip of a table
// of millions of cells would take the fuzzer's time for little gain.
constexpr int kRoundTripCells = 1 << 16;

std::string Write(const Nfg &nfg) {
  gStringOutput out;
  nfg.WriteNfgFile(out, kDecimals);
  return std::string(static_cast<const char *>(out.Text()));
}

std::unique_ptr<Nfg> Read(const std::string &text) {
  gStringInput in(text.c_str());
  Nfg *nfg = nullptr;
  gText reason;
  const int ok = ReadNfgFile(in, nfg, &reason);
  if (!ok) {
    Check(nfg == nullptr);
    Check(reason.Length() > 5 && std::string(reason).rfind("line ", 0) == 0);
    return nullptr;
  }
  Check(nfg != nullptr && !nfg->IsDirty());
  return std::unique_ptr<Nfg>(nfg);
}

// A double payoff as it comes back from its written decimals.
gNumber AsWritten(const gNumber &x) {
  if (x.Precision() == precRATIONAL) return x;
  gStringOutput out;
  out.SetPrecision(kDecimals);
  out << x;
  gStringInput in(out.Text());
  gNumber back;
  in >> back;
  return back;
}

void CheckEqual(const Nfg &a, const Nfg &b) {
  Check(a.GetTitle() == b.GetTitle() && a.Comment() == b.Comment());
  Check(a.NumPlayers() == b.NumPlayers());
  for (int pl = 1; pl <= a.NumPlayers(); ++pl) {
    Check(a.Players()[pl]->GetName() == b.Players()[pl]->GetName());
    Check(a.NumStrats(pl) == b.NumStrats(pl));
    for (int j = 1; j <= a.NumStrats(pl); ++j)
      Check(a.Strategies(pl)[j]->GetName() == b.Strategies(pl)[j]->GetName());
  }
  Check(a.NumOutcomes() == b.NumOutcomes());
  for (int k = 1; k <= a.NumOutcomes(); ++k) {
    const NFOutcome *x = a.Outcomes()[k], *y = b.Outcomes()[k];
    Check(x->GetName() == y->GetName());
    for (int pl = 1; pl <= a.NumPlayers(); ++pl)
      Check(AsWritten(x->Payoffs()[pl]) == y->Payoffs()[pl]);
  }
  Check(a.NumCells() == b.NumCells());
  for (int c = 1; c <= a.NumCells(); ++c) {
    const NFOutcome *x = a.CellOutcome(c), *y = b.CellOutcome(c);
    Check((x ? x->GetNumber() : 0) == (y ? y->GetNumber() : 0));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  // A syntax error writes "parse error" on gout; keep the fuzzer's log
  // readable.
  static gRedirect quiet(gout, gNullOut);
  static gRedirect quietErr(gerr, gNullOut);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // The reader sees a C string, as a file would be read up to a NUL.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::unique_ptr<Nfg> first = Read(bytes.c_str());
  if (!first || first->NumCells() > kRoundTripCells) return 0;
  const std::string text = Write(*first);
  std::unique_ptr<Nfg> second = Read(text);
  Check(second != nullptr);
  CheckEqual(*first, *second);
  Check(Write(*second) == text);
  return 0;
}
