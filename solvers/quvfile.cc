/*
 * Assembles the headers, data lines and trailer of the plotter file as text in memory. Each public
 * writer makes a LineBuffer with the target's number format, fills it directly and through the
 * shared helpers, and ends with FlushTo, the one step that writes to the target. Nothing is
 * remembered between calls, so the caller keeps the order: one header, then data lines, then for a
 * grid search the trailer.
 */
#include "solvers/quvfile.h"

namespace {

// An in-memory line or header formatted as the target stream formats.
class LineBuffer : public gStringOutput {
 public:
  explicit LineBuffer(const gOutput &target) {
    // The target receives finished text, so its own number format can no longer act on the values;
    // it has to be copied before the first one is formatted.
    SetWidth(target.Width());
    SetPrecision(target.Precision());
    if (target.FloatMode() == 'e')
      SetExponentMode();
    else
      SetFixedMode();
  }
  // Hands everything collected to out in one write.
  void FlushTo(gOutput &out) const { out << static_cast<const char *>(Text()); }
};

void WriteDimensions(gOutput &buf, const Nfg &game) {
  buf << "Dimensionality:\n" << game.NumPlayers() << " ";
  for (int pl = 1; pl <= game.NumPlayers(); pl++) buf << game.NumStrats(pl) << " ";
  buf << "\n";
}

void WriteSettings(gOutput &buf, double minLam, double maxLam, double delLam, int powLam) {
  buf << "Settings:\n" << minLam << "\n" << maxLam << "\n" << delLam << "\n"
      << "0" << "\n" << "1" << "\n" << powLam << "\n";
}

int TotalStrategies(const Nfg &game) {
  int n = 0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) n += game.NumStrats(pl);
  return n;
}

// A payoff for the plotter: exact integers as integers, exact fractions and
// doubles in the stream's real format.
void WritePayoff(gOutput &buf, const gNumber &v) {
  // A value held as a double takes the second branch even when whole: in fixed format with 6
  // decimals, rational 3 gives 3, double 3 gives 3.000000 and rational 1/2 gives 0.500000.
  if (v.Precision() == precRATIONAL && v.IsInteger())
    buf << v;
  else
    buf << v.ToDouble();
}

}  // namespace

void WriteNFQreHeader(gOutput &out, const Nfg &game, double minLam, double maxLam,
                      double delLam, int powLam) {
  LineBuffer buf(out);
  WriteDimensions(buf, game);
  game.WriteNfgFile(buf, 6);
  WriteSettings(buf, minLam, maxLam, delLam, powLam);
  const int n = TotalStrategies(game) + 2;
  buf << "DataFormat:\n" << n;
  for (int i = 1; i <= n; i++) buf << " " << i;
  buf << "\nData:\n";
  buf.FlushTo(out);
}

void WriteEFQreHeader(gOutput &out, const FullEfg &game, double minLam, double maxLam,
                      double delLam, int powLam) {
  LineBuffer buf(out);
  // The number of sets is written before their action counts, hence a counting pass first. Sets
  // with 2 and 3 actions give "2 2 3" and then 5 + 2 = 7 columns.
  int sets = 0, actions = 0;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const EFPlayer *player = game.Players()[pl];
    sets += player->NumInfosets();
    for (int iset = 1; iset <= player->NumInfosets(); iset++)
      actions += player->Infosets()[iset]->NumActions();
  }
  buf << "Dimensionality:\n" << sets;
  for (int pl = 1; pl <= game.NumPlayers(); pl++) {
    const EFPlayer *player = game.Players()[pl];
    for (int iset = 1; iset <= player->NumInfosets(); iset++)
      buf << " " << player->Infosets()[iset]->NumActions();
  }
  buf << "\n";
  WriteSettings(buf, minLam, maxLam, delLam, powLam);
  const int n = actions + 2;
  buf << "DataFormat:" << "\n" << n;
  for (int i = 1; i <= n; i++) buf << " " << i;
  buf << "\nData:\n";
  buf.FlushTo(out);
}

void WriteQreDataLine(gOutput &out, double lambda, double value, const gVector<double> &probs) {
  // The paths write a line per accepted point; the null output would only
  // discard the formatted text.
  if (dynamic_cast<gNullOutput *>(&out)) return;
  LineBuffer buf(out);
  // The newline leads, so the first point follows an empty line after "Data:" and the last one
  // ends without a newline.
  buf << "\n" << lambda << " " << value << " ";
  for (int i = probs.First(); i <= probs.Last(); i++) buf << probs[i] << " ";
  buf.FlushTo(out);
}

void WriteGridHeader(gOutput &out, const Nfg &game, double minLam, double maxLam,
                     double delLam, int powLam, double tol1, double delp1) {
  LineBuffer buf(out);
  WriteDimensions(buf, game);
  // The player count is tested first, so a one-player game is never asked for the strategies of
  // player 2.
  if (game.NumPlayers() == 2 && game.NumStrats(1) == game.NumStrats(2)) {
    const int m = game.NumStrats(1);
    buf << "Game:\n" << "3 2 1\n";
    gArray<int> cell(2);
    for (int j = 1; j <= m; j++) {
      for (int k = 1; k <= m; k++) {
        cell[1] = j;
        cell[2] = k;
        const NFOutcome *o = game.Outcome(cell);
        WritePayoff(buf, game.Payoff(o, 1));
        buf << " ";
        WritePayoff(buf, game.Payoff(o, 2));
        buf << " ";
      }
      buf << "\n";
    }
  }
  WriteSettings(buf, minLam, maxLam, delLam, powLam);
  buf << "Extra:\n" << "1" << "\n" << tol1 << "\n" << delp1 << "\n";
  const int n = TotalStrategies(game) + 2;
  buf << "DataFormat:\n" << n << " ";
  for (int i = 1; i <= n; i++) buf << i << " ";
  buf << "\n" << "Data:\n";
  buf.FlushTo(out);
}

void WriteGridLine(gOutput &out, double lambda, double distance, const gVector<double> &probs) {
  LineBuffer buf(out);
  buf << lambda << " " << distance << " ";
  for (int i = probs.First(); i <= probs.Last(); i++) buf << probs[i] << " ";
  // Ending the line here lets the next point or the trailer start on its own line.
  buf << "\n";
  buf.FlushTo(out);
}

void WriteGridTrailer(gOutput &out, gWatch &watch) {
  LineBuffer buf(out);
  buf << "Simulation took " << watch.ElapsedText() << "\n";
  buf.FlushTo(out);
}
