// The manual's renderer and entry reader.

#include "builtins/manual.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/builtins/bitest.h"

namespace {

using bitest::Str;

// \tt goes together with the character after it, whatever that is: "\t\ttt" loses its last four
// characters and keeps "\t". An unclosed \verb quotes the rest of the line without a closing mark.
TEST(Manual, RendersMarkUp) {
  const struct {
    const char *line, *rendered;
  } cases[] = {
      {"\\bd", ""},
      {"{\\tt Name} and text", "{Name} and text"},
      {"it's $a$ b", "it's 'a' b"},
      {"\\item one \\em two", "one two"},
      {"x \\verb|a b| y", "x \"a b\" y"},
      {"x \\verb+open", "x \"open"},
      {"x \\verb", "x "},
      {"ends \\tt", "ends "},
      {"ends \\em", "ends "},
      {"\\t\\ttt", "\\t"},
  };
  for (const auto &c : cases) EXPECT_EQ(Str(RenderManualLine(c.line)), c.rendered) << c.line;
}

TEST(Manual, FindsTheEntryAndIndentsByDepth) {
  // The bare "foo" is no heading; "FOO[" is, whatever its case. Output starts at \bd and stops
  // when the depth returns to 0, and each \ed line is still indented at the depth it closes.
  gStringInput file(
      "foo\nFOO[x] =: X\nskipped\n\\bd\nouter\n\\bd\ninner\n\\ed\n\\ed\nafter\n");
  gStringOutput out;
  EXPECT_TRUE(PrintManualEntry(file, "foo", out));
  EXPECT_EQ(Str(out.Text()), " \n outer\n  \n  inner\n  \n \n");
  gStringInput none("foo\nbar[\n");
  EXPECT_FALSE(PrintManualEntry(none, "foo", out));
}

}  // namespace
