// Feeds arbitrary bytes to the readers of Read and ReadText: each typed
// reader, a typed list read and the undetermined reader, in turn, over
// the same stream until it is used up.
//
// Besides running clean under the sanitizers: a failed read must leave the
// stream where it was, a successful one must consume input (so a loop of
// reads always ends), and a value read undetermined must read back the
// same from its own text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "builtins/readers.h"
#include "foundation/gstream.h"
#include "language/listportion.h"
#include "language/portion.h"
#include "language/zemstatus.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The text the undetermined reader reads back as v: the value's own text
// with texts quoted and lists in braces.
void RoundTrip(const Portion &v) {
  gText text = v.OutputString();
  // An infinity or NaN read from a decimal prints as a word, no number.
  if (std::strstr(text, "inf") || std::strstr(text, "nan")) return;
  gStringInput in(text);
  std::unique_ptr<Portion> back(ReadUndetermined(in));
  Check(back->OutputString() == text);
}

// A list of two numbers and a nested pair of texts, read in place.
std::unique_ptr<ListPortion> Shape() {
  auto inner = std::make_unique<ListPortion>();
  inner->Append(new NumberPortion(gNumber(0)));
  inner->Append(new NumberPortion(gNumber(0)));
  auto outer = std::make_unique<ListPortion>();
  outer->Append(inner.release());
  outer->Append(new NumberPortion(gNumber(0)));
  return outer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // A stream over a text holds no NUL byte, so the input ends at the first.
  std::string bytes(reinterpret_cast<const char *>(data), size);
  gStringInput in(bytes.c_str());
  Portion::SetWriteQuote(true);
  for (int round = 0; !in.AtEnd(); ++round) {
    const long before = in.Position();
    try {
      switch (round % 7) {
        case 0:
          ReadBoolean(in);
          break;
        case 1:
          ReadNumber(in);
          break;
        case 2:
          ReadQuotedText(in);
          break;
        case 3: {
          std::unique_ptr<ListPortion> list = Shape();
          ReadList(in, *list, false);
          break;
        }
        case 4: {
          std::unique_ptr<Portion> v(ReadUndetermined(in));
          RoundTrip(*v);
          break;
        }
        case 5:
          ReadUntil(in, "}");
          break;
        default:
          ReadCharacters(in, 3);
          break;
      }
      Check(in.Position() > before);
    } catch (const zemRuntimeError &) {
      // Only the undetermined reader, failing at the end of the stream,
      // keeps the white space it skipped.
      Check(in.Position() == before || (round % 7 == 4 && in.AtEnd()));
      // Every reader may fail at a character; step over it.
      char c;
      if (!in.GetChar(c)) break;
    }
  }
  return 0;
}
