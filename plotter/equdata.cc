/*
 * Parses a data file's header section by section, then reads and writes its points one line at a
 * time. Read collects the group counts and column layout in local variables and copies them into
 * the header once those sections have passed; a fault found at any stage goes through Refuse,
 * which empties the structure again. The checks made there are what let ReadPoint and WritePoint
 * index columns without testing them. A DataPoint carries its own copy of the header, and
 * AllocatePoint has to size its probabilities before ReadPoint will read anything.
 */
#include "plotter/equdata.h"

#include "plotter/keyword.h"
#include "plotter/plotformat.h"

// ------------------------------------------------------------- DataHeader

DataHeader::DataHeader()
    : num_infosets(0),
      lambda_step(0),
      lambda_start(0),
      lambda_stop(0),
      data_max(0),
      data_min(0),
      data_type(0),
      margin_error(-1),
      prob_step(-1),
      num_columns(0),
      lambda_column(0),
      objective_column(0),
      valid(false) {}

// Delegating to the default constructor first gives every number a defined value, even when the
// file does not open.
DataHeader::DataHeader(const char *path) : DataHeader() {
  file_name = path;
  PlotFileInput stream(path);
  if (!stream.IsOpen()) {
    Refuse(std::string("The file ") + (path ? path : "") + " could not be opened");
    return;
  }
  Read(stream);
}

DataHeader::DataHeader(PlotFileInput &stream) : DataHeader() {
  if (!stream.IsOpen()) {
    Refuse("The data file could not be opened");
    return;
  }
  Read(stream);
}

// Written out because game is a unique_ptr: the copy gets a matrix of its own, so changing or
// destroying one header leaves the other's intact.
DataHeader::DataHeader(const DataHeader &h)
    : num_infosets(h.num_infosets),
      strategies(h.strategies),
      lambda_step(h.lambda_step),
      lambda_start(h.lambda_start),
      lambda_stop(h.lambda_stop),
      data_max(h.data_max),
      data_min(h.data_min),
      data_type(h.data_type),
      margin_error(h.margin_error),
      prob_step(h.prob_step),
      num_columns(h.num_columns),
      lambda_column(h.lambda_column),
      objective_column(h.objective_column),
      column_map(h.column_map),
      game(h.game ? new GameMatrix(*h.game) : nullptr),
      file_name(h.file_name),
      valid(h.valid),
      error(h.error) {}

DataHeader &DataHeader::operator=(const DataHeader &h) {
  if (this == &h) return *this;
  num_infosets = h.num_infosets;
  strategies = h.strategies;
  lambda_step = h.lambda_step;
  lambda_start = h.lambda_start;
  lambda_stop = h.lambda_stop;
  data_max = h.data_max;
  data_min = h.data_min;
  data_type = h.data_type;
  margin_error = h.margin_error;
  prob_step = h.prob_step;
  num_columns = h.num_columns;
  lambda_column = h.lambda_column;
  objective_column = h.objective_column;
  column_map = h.column_map;
  // Points are copied once per point in the passes: reuse the matrix when
  // the dimensions agree instead of allocating a new one.
  if (!h.game) {
    game.reset();
  } else if (game && game->Dim() == h.game->Dim()) {
    *game = *h.game;
  } else {
    game.reset(new GameMatrix(*h.game));
  }
  file_name = h.file_name;
  valid = h.valid;
  error = h.error;
  return *this;
}

DataHeader::~DataHeader() = default;

// Clears what describes the structure, so loops over groups or columns run zero times. The lambda
// settings and file_name keep what they held. The result is false in every case, which lets a
// caller refuse and return in one statement.
bool DataHeader::Refuse(const std::string &why) {
  num_infosets = 0;
  strategies.Flush();
  num_columns = lambda_column = objective_column = 0;
  column_map.Flush();
  game.reset();
  valid = false;
  error = why;
  return false;
}

// A header read from an open stream has no file name, so the message then starts with "The file".
bool DataHeader::RefuseFile(const std::string &why) {
  const std::string name = file_name.Length() ? std::string(file_name.CText()) : "The file";
  return Refuse(name + " is not a data file: " + why);
}

bool DataHeader::MissingSection(const char *section) {
  return RefuseFile(std::string("it has no \"") + section + "\" section");
}

bool DataHeader::IncompleteSection(const char *section) {
  return RefuseFile(std::string("its \"") + section + "\" section is incomplete");
}

bool DataHeader::ReadDimensionality(PlotFileInput &stream, PlotBlock<int> &counts) {
  if (!FindKeyword(stream, "Dimensionality:")) return MissingSection("Dimensionality:");
  int groups = 0;
  stream >> groups;
  if (!stream.IsValid()) return IncompleteSection("Dimensionality:");
  if (groups < 1 || groups > kMaxDataGroups) {
    return RefuseFile(PlotPrintf("its number of players or information sets, %d, is not "
                                 "between 1 and %d",
                                 groups, kMaxDataGroups));
  }
  // Sized only after groups has passed its range check, so a damaged count cannot cause a huge
  // allocation.
  counts = PlotBlock<int>(groups);
  long total = 0;
  for (int i = 1; i <= groups; i++) {
    stream >> counts[i];
    if (!stream.IsValid()) return IncompleteSection("Dimensionality:");
    if (counts[i] < 1 || counts[i] > kMaxDataMembers) {
      return RefuseFile(
          PlotPrintf("the strategy count %d of group %d is not positive", counts[i], i));
    }
    // Tested after each addition: both the old total and the new count are at most
    // kMaxDataMembers, so the sum never passes twice that and cannot overflow.
    total += counts[i];
    if (total > kMaxDataMembers) {
      return RefuseFile(PlotPrintf("it has more than %d strategies in all", kMaxDataMembers));
    }
  }
  return true;
}

// The values come in a fixed order: start, stop, step, minimum, maximum, type. They go straight
// into the members, and after a failed read the remaining ones are not attempted.
bool DataHeader::ReadSettings(PlotFileInput &stream) {
  if (!FindKeyword(stream, "Settings:")) return MissingSection("Settings:");
  stream >> lambda_start;
  if (stream.IsValid()) stream >> lambda_stop;
  if (stream.IsValid()) stream >> lambda_step;
  if (stream.IsValid()) stream >> data_min;
  if (stream.IsValid()) stream >> data_max;
  if (stream.IsValid()) stream >> data_type;
  if (!stream.IsValid()) return IncompleteSection("Settings:");
  return true;
}

bool DataHeader::ReadDataFormat(PlotFileInput &stream, const PlotBlock<int> &counts,
                                DataFormat &format) {
  if (!FindKeyword(stream, "DataFormat:")) return MissingSection("DataFormat:");
  int &n = format.columns, &l = format.lambda, &o = format.objective;
  stream >> n;
  if (stream.IsValid()) stream >> l;
  if (stream.IsValid()) stream >> o;
  if (!stream.IsValid()) return IncompleteSection("DataFormat:");
  if (n < 1 || n > kMaxDataColumns) {
    return RefuseFile(PlotPrintf("its number of columns, %d, is not between 1 and %d", n,
                                 kMaxDataColumns));
  }
  // Lambda must have a column, since the passes decide by it when to stop; the objective may have
  // none, given as 0.
  if (l < 1 || l > n) {
    return RefuseFile(PlotPrintf("its lambda column %d is outside 1 to %d", l, n));
  }
  if (o < 0 || o > n) {
    return RefuseFile(PlotPrintf("its objective column %d is outside 0 to %d", o, n));
  }
  const int groups = counts.Length();
  PlotBlock<PlotBlock<int>> &map = format.map;
  map = PlotBlock<PlotBlock<int>>(groups);
  for (int i = 1; i <= groups; i++) {
    map[i].Resize(counts[i]);
    for (int j = 1; j <= counts[i]; j++) {
      stream >> map[i][j];
      if (!stream.IsValid()) return IncompleteSection("DataFormat:");
      // ReadPoint uses column - 1 as an index with no test of its own, so an entry beyond n must
      // be stopped here. 0 is allowed and marks a probability that is computed rather than stored.
      if (map[i][j] < 0 || map[i][j] > n) {
        return RefuseFile(PlotPrintf(
            "the column %d of strategy %d of group %d is outside 0 to %d", map[i][j], j, i, n));
      }
    }
  }
  return true;
}

void DataHeader::ReadExtra(PlotFileInput &stream) {
  if (FindKeyword(stream, "Extra:")) {
    int flag = 0;
    stream >> flag;
    if (stream.IsValid() && flag != 0) {
      stream >> margin_error;
      if (stream.IsValid()) stream >> prob_step;
      // Both values are kept or neither: FileDetailText looks at margin_error alone before it
      // prints the two.
      if (!stream.IsValid()) margin_error = prob_step = -1;
    }
  }
}

void DataHeader::Read(PlotFileInput &stream) {
  margin_error = prob_step = -1;

  PlotBlock<int> counts;
  if (!ReadDimensionality(stream, counts)) return;
  if (!ReadSettings(stream)) return;
  DataFormat format;
  if (!ReadDataFormat(stream, counts, format)) return;

  // The structure is filled in only now that its sections have passed. ReadExtra and the search
  // for the game below may still find nothing without making the file invalid.
  num_infosets = counts.Length();
  strategies = counts;
  num_columns = format.columns;
  lambda_column = format.lambda;
  objective_column = format.objective;
  column_map = format.map;

  // A square matrix fits only two groups of equal size. The test for two groups comes first
  // because strategies[2] need not exist otherwise.
  if (num_infosets == 2 && strategies[1] == strategies[2] && FindKeyword(stream, "Game:")) {
    game.reset(GameMatrix::ReadDataSection(stream, strategies[1]));
  }

  ReadExtra(stream);

  // Without this section there are no points to read, so the fields filled above are emptied
  // again.
  if (!FindKeyword(stream, "Data:")) {
    MissingSection("Data:");
    return;
  }
  valid = true;
  error.clear();
}

// With a stop of 100 and a step of 0.1, a logarithmic file goes on below 100 / 1.1 / 1.1, about
// 82.6. With a stop of 10 and a step of 0.5, an arithmetic one goes on below 9.5. The limit itself
// is already out of range.
bool DataHeader::PointInRange(double lambda) const {
  if (data_type != 0) return lambda < lambda_stop / (1 + lambda_step) / (1 + lambda_step);
  return lambda < lambda_stop - lambda_step;
}

bool DataHeader::SameStructure(const DataHeader &h) const {
  return num_infosets == h.num_infosets && strategies == h.strategies;
}

// ------------------------------------------------------------- DataPoint

DataPoint::DataPoint() : lambda(0), objective(0) {}

// Copies the header only; probs stays empty until AllocatePoint is called.
DataPoint::DataPoint(const DataHeader &h) : DataHeader(h), lambda(0), objective(0) {}

DataPoint::DataPoint(const DataPoint &p)
    : DataHeader(p), probs(p.probs), lambda(p.lambda), objective(p.objective) {}

DataPoint &DataPoint::operator=(const DataPoint &p) {
  if (this == &p) return *this;
  DataHeader::operator=(p);
  probs = p.probs;
  lambda = p.lambda;
  objective = p.objective;
  return *this;
}

DataPoint::~DataPoint() = default;

void DataPoint::AllocatePoint() {
  probs.Resize(num_infosets);
  for (int i = 1; i <= num_infosets; i++) probs[i].Resize(strategies[i]);
}

bool DataPoint::ReadPoint(PlotFileInput &stream) {
  // An invalid header, or a point never allocated, reads nothing.
  if (num_columns < 1 || probs.Length() != num_infosets) return true;
  // The scratch vector keeps its storage from one point to the next, so a pass allocates it once.
  columns.resize(static_cast<std::size_t>(num_columns));
  // The whole line goes into the scratch vector first. Lambda, objective and probabilities change
  // only after the last value has been read, which is how a failed read leaves the point
  // untouched.
  for (double &v : columns) {
    stream >> v;
    if (!stream.IsValid()) return true;
  }
  lambda = columns[static_cast<std::size_t>(lambda_column - 1)];
  if (objective_column != 0) objective = columns[static_cast<std::size_t>(objective_column - 1)];
  for (int i = 1; i <= num_infosets; i++) {
    // The blocks count from 1, but these raw pointers count from 0, hence the different loop
    // bounds for i and j.
    const int *map = column_map[i].Data();
    double *p = probs[i].Data();
    const int n = strategies[i];
    double sum = 0;
    for (int j = 0; j < n; j++) {
      if (map[j] != 0) {
        p[j] = columns[static_cast<std::size_t>(map[j] - 1)];
        sum += p[j];
      } else {
        // The sum holds the stored entries met so far in this group. With columns 2, 3 and 0 for
        // three strategies, and 0.5 and 0.3 in the first two, the third becomes 1 - 0.8 = 0.2.
        p[j] = 1 - sum;
      }
    }
  }
  return stream.AtEnd() || !stream.IsValid();
}

void DataPoint::WritePoint(PlotFileOutput &stream) const {
  std::vector<double> out(static_cast<std::size_t>(num_columns > 0 ? num_columns : 0), 0.0);
  // A point never allocated has fewer groups than its header; taking the smaller count writes
  // zeros for its probabilities instead of indexing past the end.
  const int groups = probs.Length() < num_infosets ? probs.Length() : num_infosets;
  for (int i = 1; i <= groups; i++) {
    for (int j = 1; j <= strategies[i] && j <= probs[i].Length(); j++) {
      const int col = column_map[i][j];
      // A computed probability has no column to go to; ReadPoint works it out again from the
      // others.
      if (col != 0) out[static_cast<std::size_t>(col - 1)] = probs[i][j];
    }
  }
  // An emptied header has lambda column 0, which would give index -1 without this test. Lambda and
  // objective are stored after the probabilities, so they win if a column is shared.
  if (lambda_column >= 1) out[static_cast<std::size_t>(lambda_column - 1)] = lambda;
  if (objective_column >= 1) out[static_cast<std::size_t>(objective_column - 1)] = objective;
  for (double v : out) stream << v << ' ';
  stream << '\n';
}

// ------------------------------------------------------------- File Detail

std::string FileDetailText(const DataHeader &h) {
  std::string text;
  text += "Detail for: " + PlotFileNamePart(h.file_name.CText()) + "\n";
  // Logarithmic files store the step as the growth less one, in line with the 1 + step in
  // PointInRange; the text shows the whole factor, so 0.1 appears as 1.1000.
  text += PlotPrintf("Error (lambda) step:  %4.4f\n", h.lambda_step + (h.data_type != 0 ? 1 : 0));
  text += PlotPrintf("Error (lambda) start: %4.4f\n", h.lambda_start);
  text += PlotPrintf("Error (lambda) stop : %4.4f\n", h.lambda_stop);
  text += PlotPrintf("Minimum data value  : %4.4f\n", h.data_min);
  text += PlotPrintf("Maximum data value  : %4.4f\n", h.data_max);
  text += PlotPrintf("Data type:  %s\n", h.data_type != 0 ? "Logarithmic" : "Arithmetic");
  text += "\n";
  // Both values are -1 when the file gave none; the threshold just above it avoids testing a
  // double for equality.
  if (h.margin_error > -0.99) {
    text += PlotPrintf("Probability step :    %4.4f\n", h.prob_step);
    text += PlotPrintf("Margin of error:      %4.4f\n", h.margin_error);
  }
  if (h.game) {
    text += PlotPrintf("Matrix dimensions:    %d x %d\n", h.game->Dim(), h.game->Dim());
    text += "_______MATRIX_______\n";
    for (int r = 0; r < h.game->Dim(); r++) text += h.game->RowText(r) + "\n";
  }
  return text;
}
