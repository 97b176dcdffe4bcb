#ifndef PLOTTER_EQUDATA_H
#define PLOTTER_EQUDATA_H

// The data-file model: a file's header (DataHeader) and the one point just
// read from it (DataPoint). Points are never held in memory: every pass
// (drawing, likelihood, OneDot) reopens the file, finds "Data:" and reads
// the points one after the other into one reused DataPoint.
//
// Invariants of a header that IsValid():
//   num_infosets >= 1, strategies[i] >= 1, the total of the strategies at
//   most kMaxDataMembers; 1 <= num_columns <= kMaxDataColumns;
//   1 <= lambda_column <= num_columns; 0 <= objective_column <= num_columns;
//   column_map[i] has strategies[i] entries, each in 0..num_columns (0: the
//   probability is 1 minus the sum of the group's earlier stored ones);
//   game, when present, is square with dimension strategies[1] ==
//   strategies[2]. A header that is not valid holds no groups, no columns
//   and no game, and says why in ErrorText(); nothing reads points with it.

#include <memory>
#include <string>
#include <vector>

#include "plotter/gamematrix.h"
#include "plotter/gblock.h"
#include "plotter/gstring.h"
#include "plotter/tarvikio.h"

// Sane caps on the counts of a data file, checked before anything is sized.
constexpr int kMaxDataGroups = 10000;
constexpr int kMaxDataMembers = 1000000;  // strategies of all groups together
constexpr int kMaxDataColumns = 1000000;

class DataHeader {
 public:
  DataHeader();
  // Opens path, reads the header, closes the file; file_name is the path.
  explicit DataHeader(const char *path);
  // Reads the header from an open stream; file_name stays empty.
  explicit DataHeader(PlotFileInput &stream);
  DataHeader(const DataHeader &h);
  DataHeader &operator=(const DataHeader &h);
  virtual ~DataHeader();

  bool IsValid() const { return valid; }
  // Why the file was refused (empty when valid).
  const std::string &ErrorText() const { return error; }

  // The range rule of every pass: logarithmic files (data_type not 0) go
  // on while lambda < lambda_stop / (1 + step) / (1 + step), arithmetic
  // ones while lambda < lambda_stop - step.
  bool PointInRange(double lambda) const;
  // Two headers of the same structure: equal groups and strategy counts.
  bool SameStructure(const DataHeader &h) const;

  int num_infosets;
  PlotBlock<int> strategies;
  double lambda_step, lambda_start, lambda_stop, data_max, data_min;
  int data_type;
  double margin_error, prob_step;
  int num_columns, lambda_column, objective_column;
  PlotBlock<PlotBlock<int>> column_map;
  std::unique_ptr<GameMatrix> game;
  PlotString file_name;

 protected:
  // Reads every section; on a fault empties the header and records why.
  void Read(PlotFileInput &stream);
  bool Refuse(const std::string &why);

  bool valid;
  std::string error;

 private:
  // The "DataFormat:" section: the number of columns, the lambda and
  // objective columns, and the column of each strategy of each group.
  struct DataFormat {
    int columns = 0, lambda = 0, objective = 0;
    PlotBlock<PlotBlock<int>> map;
  };
  // The sections of Read, in file order. Each reads its section, or
  // refuses the file (answering false) where it is missing or faulty.
  bool ReadDimensionality(PlotFileInput &stream, PlotBlock<int> &counts);
  bool ReadSettings(PlotFileInput &stream);
  bool ReadDataFormat(PlotFileInput &stream, const PlotBlock<int> &counts, DataFormat &format);
  // The optional "Extra:" section; margin_error and prob_step stay -1
  // where it is absent, off or incomplete.
  void ReadExtra(PlotFileInput &stream);
  // Refuse with "<file> is not a data file: " before why.
  bool RefuseFile(const std::string &why);
  bool MissingSection(const char *section);
  bool IncompleteSection(const char *section);
};

class DataPoint : public DataHeader {
 public:
  // Empty blocks, lambda and objective 0, no game, empty name.
  DataPoint();
  explicit DataPoint(const DataHeader &h);
  DataPoint(const DataPoint &p);
  DataPoint &operator=(const DataPoint &p);
  ~DataPoint() override;

  // Sizes probs from num_infosets and strategies (all zero). Every pass
  // calls it before the first ReadPoint.
  void AllocatePoint();

  // Reads the next point: num_columns reals, lambda from lambda_column, the
  // objective from objective_column (kept when that is 0), and the
  // probabilities by column_map. NOTE the sense: returns true when the
  // reading must STOP, that is when the stream is at its end or the read
  // failed. A pass tests the stream's IsValid() rather than this result,
  // since the last point of a file without a final line break is read
  // fine and still ends at the end of the file. A failed read leaves the
  // point as it was, so no pass ever takes a lambda from it.
  bool ReadPoint(PlotFileInput &stream);

  // Writes the point as one data line: num_columns values "%6.6g" and a
  // blank each (columns no field fills are 0), then "\n".
  void WritePoint(PlotFileOutput &stream) const;

  PlotBlock<PlotBlock<double>> probs;
  double lambda, objective;

 private:
  std::vector<double> columns;  // scratch of ReadPoint, never copied
};

// The File Detail text of a header (Display > File Detail).
std::string FileDetailText(const DataHeader &h);

#endif  // PLOTTER_EQUDATA_H
