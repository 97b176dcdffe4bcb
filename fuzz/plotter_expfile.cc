// Feeds arbitrary bytes to the plotter's observation-file (.exp) reader,
// against a fixed data file of two players with 2 and 3 strategies, with
// the likelihood written to memory.
//
// Besides running clean under the sanitizers: a refused file gives its
// reason, and an accepted one has a best record per observation set.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plotter/expdata.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

const char kData[] =
    "Dimensionality:\n2 2 3\nSettings:\n0\n1\n0.1\n0\n1\n0\nDataFormat:\n7 1 2 3 4 5 6 7\n"
    "Data:\n0.1 0 0.5 0.5 0.2 0.3 0.5\n0.1 0 0 1 1 0 0\n0.2 0 0.9 0.1 0.1 0.1 0.8\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::string game(kData);
  PlotFileInput obs(fmemopen(bytes.data(), bytes.size(), "r"));
  PlotFileInput in(fmemopen(game.data(), game.size(), "r"));
  char *buf = nullptr;
  std::size_t len = 0;
  ExpData *e = nullptr;
  std::string error;
  {
    PlotFileOutput like(open_memstream(&buf, &len));
    ExpDataParams params;
    params.data = &in;
    params.obs = &obs;
    params.like = &like;
    e = ExpData::Make(params, &error);
  }
  std::free(buf);
  if (!e) {
    Check(!error.empty());
    return 0;
  }
  Check(e->best.Length() == e->num_points && e->obs.Height() == e->num_points);
  (void)e->ObservationsAt(0.1);
  delete e;
  return 0;
}
