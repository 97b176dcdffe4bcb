/*
 * Loads the whole file, computes the box, and writes the file back to the same path with two new
 * header lines in place of its old first line. The read and the checks come before the file is
 * opened for writing, so a refused file keeps its contents.
 */
#include "plotter/epsfile.h"

#include <cmath>
#include <cstdio>

#include "plotter/plotformat.h"

namespace {
bool ReadAll(const std::string &path, std::string *text) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}
}  // namespace

bool MakeEncapsulated(const std::string &path, double x0, double y0, double x1, double y1,
                      double units_per_inch, double page_height, std::string *error) {
  std::string text;
  if (!ReadAll(path, &text)) {
    *error = "The PostScript file " + path + " could not be read";
    return false;
  }
  if (text.compare(0, 4, "%!PS") != 0 || !(units_per_inch > 0)) {
    *error = "The file " + path + " is not PostScript";
    return false;
  }
  // Points per device unit: 144 units to the inch give 0.5.
  const double k = 72.0 / units_per_inch;
  const double top = page_height * k;
  auto clamp = [top](double v) { return v < 0 ? 0 : (v > top ? top : v); };
  const long llx = std::lround(std::floor(clamp(x0 * k - 1)));
  // The y axis flips, so the largest device y gives the lower edge. With k = 0.5, a page 1584 high
  // and y1 = 1440, this is 144 * 0.5 - 1 = 71.
  const long lly = std::lround(std::floor(clamp((page_height - y1) * k - 1)));
  const long urx = std::lround(std::ceil(x1 * k + 1));
  const long ury = std::lround(std::ceil(clamp((page_height - y0) * k + 1)));
  const std::size_t eol = text.find('\n');
  const std::string rest = eol == std::string::npos ? std::string() : text.substr(eol + 1);
  const std::string out = "%!PS-Adobe-2.0 EPSF-2.0\n" +
                          PlotPrintf("%%%%BoundingBox: %ld %ld %ld %ld\n", llx, lly, urx, ury) +
                          rest;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  const bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // Buffered data may reach the disk only at the close, so a failing fclose counts as a failed
  // write.
  const bool closed = f && std::fclose(f) == 0;
  if (!written || !closed) {
    *error = "Writing the EPS file " + path + " failed";
    return false;
  }
  return true;
}
