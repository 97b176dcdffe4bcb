// Feeds arbitrary bytes to the plotter's plain matrix reader (Load Game).
//
// Besides running clean under the sanitizers: a game read is written back,
// and that text reads back to a game that writes the same text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plotter/gamematrix.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::string TextOf(const GameMatrix &game) {
  char *buf = nullptr;
  std::size_t len = 0;
  std::FILE *f = open_memstream(&buf, &len);
  {
    PlotFileOutput out(f);
    game.WritePlain(out);
  }
  std::string text(buf, len);
  std::free(buf);
  return text;
}

GameMatrix *Read(std::string &bytes, std::string *error) {
  std::FILE *f = fmemopen(bytes.data(), bytes.size(), "r");
  if (!f) return nullptr;
  PlotFileInput in(f);
  return GameMatrix::ReadPlain(in, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char *>(data), size);
  std::string error;
  GameMatrix *game = Read(bytes, &error);
  if (!game) {
    Check(!error.empty());
    return 0;
  }
  std::string text = TextOf(*game);
  (void)game->RowText(0);
  (void)game->GridSectionText();
  delete game;
  GameMatrix *back = Read(text, &error);
  Check(back != nullptr);
  std::string again = TextOf(*back);
  delete back;
  Check(again == text);
  return 0;
}
