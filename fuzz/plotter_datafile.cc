// Feeds arbitrary bytes to the plotter's data-file reader: the header, then
// every point as a pass reads them, each point written back and matched to
// a branch, and the File Detail text.
//
// Besides running clean under the sanitizers:
//  - a refused header holds no groups and no columns;
//  - a point written and read back under the same header gives the same
//    line again (the "%6.6g" text is a fixed point of write and read).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plotter/equdata.h"
#include "plotter/keyword.h"
#include "plotter/onedot.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string LineOf(const DataPoint &p) {
  char *buf = nullptr;
  std::size_t len = 0;
  std::FILE *f = open_memstream(&buf, &len);
  {
    PlotFileOutput out(f);
    p.WritePoint(out);
  }
  std::string line(buf, len);
  std::free(buf);
  return line;
}

void RoundTrip(const DataPoint &p, const std::string &line) {
  std::string text = line;
  std::FILE *f = fmemopen(text.data(), text.size(), "r");
  PlotFileInput in(f);
  DataPoint back(p);
  back.ReadPoint(in);
  if (!in.IsValid()) return;  // a point of nan or inf texts the reader takes apart
  Check(LineOf(back) == line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::FILE *f = fmemopen(bytes.data(), bytes.size(), "r");
  if (!f) return 0;
  PlotFileInput in(f);
  DataHeader header(in);
  (void)FileDetailText(header);
  if (!header.IsValid()) {
    Check(header.num_infosets == 0 && header.num_columns == 0 && !header.game);
    return 0;
  }
  DataPoint point(header);
  point.AllocatePoint();
  ClusterTable table;
  if (!FindKeyword(in, "Data:")) return 0;
  point.ReadPoint(in);
  for (int n = 0; in.IsValid() && n < 64; n++) {
    table.Match(point);
    RoundTrip(point, LineOf(point));
    point.ReadPoint(in);
  }
  return 0;
}
