/*
 * Reduces a data file to one point per branch and lambda, and copies files byte for byte. OneDot
 * copies the header lines, then reads points in file order; ClusterTable assigns each point to a
 * branch, and slot k holds the best point of branch k for the current lambda. When lambda changes
 * the slots are written and refilled, while the table lives on so that branches keep their
 * numbers. Points of one lambda must therefore stand next to each other in the input.
 */
#include "plotter/onedot.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "plotter/keyword.h"
#include "plotter/tempfile.h"

// ------------------------------------------------------------- ClusterTable

double ClusterTable::Distance(const PlotBlock<double> &a, const PlotBlock<double> &b) {
  if (a.Length() != b.Length()) return 100;
  const double *x = a.Data(), *y = b.Data();
  double sum = 0;
  for (int j = 0; j < a.Length(); j++) sum += (x[j] - y[j]) * (x[j] - y[j]);
  return std::sqrt(sum);
}

int ClusterTable::Nearest(const DataPoint &point) const {
  double best = 100;
  int index = 1;
  for (int i = 1; i <= branches.Length(); i++) {
    const DataPoint &branch = branches[i];
    if (branch.num_infosets != point.num_infosets) continue;
    const int groups = branch.probs.Length() < point.probs.Length() ? branch.probs.Length()
                                                                     : point.probs.Length();
    double d = 0;
    // The group distances add up: 0.03 and 0.04 give 0.07 and match under the default tolerance of
    // 0.1, while 0.06 and 0.05 give 0.11 and do not.
    for (int m = 1; m <= groups; m++) d += Distance(branch.probs[m], point.probs[m]);
    if (d < best) {
      best = d;
      index = i;
    }
  }
  return best >= tolerance ? 0 : index;
}

int ClusterTable::Match(const DataPoint &point, int *isNew, DataPoint *previous) {
  if (isNew) *isNew = 0;
  int k = Nearest(point);
  if (k == 0) {
    k = branches.Append(point);
    if (isNew) *isNew = 1;
  }
  // The old point must be handed out before the next line overwrites it; the plot passes draw
  // their connecting lines from it.
  if (previous) *previous = branches[k];
  branches[k] = point;
  return k;
}

// ------------------------------------------------------------- OneDot

namespace {

// Copies the header lines of in to out, up to and including the line that
// begins with "Data:" (or the end of the input).
void CopyHeaderLines(PlotFileInput &in, PlotFileOutput &out) {
  // Parsing the header has already moved the read position.
  in.Seek(0);
  std::string line;
  char c = 0;
  for (;;) {
    line.clear();
    bool more = in.GetChar(c);
    while (more) {
      line += c;
      if (c == '\n') break;
      more = in.GetChar(c);
    }
    if (!line.empty()) out.Write(line);
    if (!more || line.compare(0, 5, "Data:") == 0) return;
  }
}

}  // namespace

bool OneDot(const char *input, const char *output, std::string *error) {
  if (std::strlen(output) >= 200) {
    *error = "The output file name is too long: at most 199 characters";
    return false;
  }
  PlotFileInput in(input);
  if (!in.IsOpen()) {
    *error = std::string("The input file ") + input + " could not be opened";
    return false;
  }
  DataHeader header(in);
  if (!header.IsValid()) {
    *error = std::string(input) + ": " + header.ErrorText();
    return false;
  }
  const bool in_place = std::strcmp(input, output) == 0;
  std::string temp;
  // Opening the output with "w" would empty the input when both names are equal, so that case
  // writes to a neighbouring file and swaps at the end.
  PlotFileOutput out(in_place ? CreateTempBeside(output, &temp) : std::fopen(output, "w"));
  if (!out.IsOpen()) {
    *error = std::string("The output file ") + output + " could not be created";
    return false;
  }

  CopyHeaderLines(in, out);

  ClusterTable table;
  PlotBlock<DataPoint> slots;
  DataPoint point(header);
  point.AllocatePoint();
  if (FindKeyword(in, "Data:")) point.ReadPoint(in);
  while (in.IsValid() && out.IsValid() && point.PointInRange(point.lambda)) {
    const double group_lambda = point.lambda;
    for (int s = 1; s <= slots.Length(); s++) slots[s].objective = 100;
    do {
      int is_new = 0;
      const int k = table.Match(point, &is_new);
      if (is_new) {
        // The table numbers new branches consecutively, so appending one slot here keeps slot k
        // matched to branch k.
        slots.Append(DataPoint());
        slots[slots.Length()].objective = 100;
      }
      // The strict comparison keeps the earlier of two equal objectives, and a point at 100 or
      // above never enters a slot.
      if (slots[k].objective > point.objective) slots[k] = point;
      point.ReadPoint(in);
    } while (point.lambda == group_lambda && in.IsValid() && out.IsValid() &&
             point.PointInRange(point.lambda));
    for (int s = 1; s <= slots.Length(); s++) slots[s].WritePoint(out);
  }

  // Buffered output may fail only on closing, so Close is part of the test.
  const bool written = out.IsValid() && out.Close();
  if (!written) {
    if (in_place) std::remove(temp.c_str());
    *error = std::string("Writing ") + output + " failed";
    return false;
  }
  if (in_place && !ReplaceWithTemp(temp, output)) {
    *error = std::string("The reduced file could not replace ") + output;
    return false;
  }
  return true;
}

bool CopyFileBytes(const char *from, const char *to) {
  std::FILE *src = std::fopen(from, "rb");
  if (!src) return false;
  std::FILE *dst = std::fopen(to, "wb");
  if (!dst) {
    std::fclose(src);
    return false;
  }
  char buf[65536];
  bool ok = true;
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, src)) > 0) {
    if (std::fwrite(buf, 1, n, dst) != n) {
      ok = false;
      break;
    }
  }
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  if (std::ferror(src)) ok = false;
  std::fclose(src);
  if (std::fclose(dst) != 0) ok = false;
  return ok;
}
