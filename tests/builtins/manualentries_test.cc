// The manual as it is built beside the programs (zem.man, joined from
// doc/*.man), against the machine as zem builds it: every entry names a
// registered built-in, Manual's search lands on each entry's own header,
// and a few entries print as they should.
//
// Layout of the file, which these tests hold it to: outside the entries a
// line is empty, a comment starting with "%", or a header "Name[...",
// which the entry's body follows at once, from a "\bd" line to the "\ed"
// line that closes it.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builtins/manual.h"
#include "tests/builtins/bitest.h"

namespace {

using bitest::Str;

std::vector<std::string> ManualLines() {
  std::ifstream in(ZEM_MANUAL_FILE);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool StartsWith(const std::string &s, const std::string &prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// The header name of a line outside the entries ("Name[" gives Name), or
// "" for a line that is no header.
std::string HeaderName(const std::string &line) {
  size_t i = 0;
  while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
  return i > 0 && i < line.size() && line[i] == '[' ? line.substr(0, i) : "";
}

// The entries of the manual by name, each with its header's line number;
// layout faults go to faults.
std::map<std::string, size_t> Entries(const std::vector<std::string> &lines,
                                      std::vector<std::string> &faults) {
  std::map<std::string, size_t> entries;
  int depth = 0;
  bool afterHeader = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const bool opensBody = afterHeader;
    afterHeader = false;
    if (depth == 0) {
      if (StartsWith(line, "\\bd")) {
        if (!opensBody) faults.push_back(where + "a body without a header");
      } else if (const std::string name = HeaderName(line); !name.empty()) {
        if (!entries.emplace(name, i).second) faults.push_back(where + "a second entry of " + name);
        if (i + 1 == lines.size() || !StartsWith(lines[i + 1], "\\bd")) {
          faults.push_back(where + "the header of " + name + " is not followed by its body");
        }
        afterHeader = true;
        continue;
      } else if (!line.empty() && line[0] != '%') {
        faults.push_back(where + "text outside an entry: " + line);
      }
    }
    if (StartsWith(line, "\\bd")) ++depth;
    if (StartsWith(line, "\\ed") && --depth < 0) {
      faults.push_back(where + "a block closed that was never opened");
      depth = 0;
    }
  }
  if (depth != 0) faults.push_back("the file ends inside a block");
  return entries;
}

class ManualEntries : public bitest::BuiltinTest {
 protected:
  // The built-in names as Help["*"] lists them.
  std::set<std::string> Registered() {
    std::unique_ptr<ListPortion> names(m.Help("*", false, true, false));
    std::set<std::string> set;
    for (int i = 1; i <= names->Length(); ++i) {
      set.insert(Str(static_cast<TextPortion *>((*names)[i])->Value()));
    }
    return set;
  }
  std::string Printed(const char *name) {
    std::ifstream probe(ZEM_MANUAL_FILE);
    EXPECT_TRUE(probe.good()) << ZEM_MANUAL_FILE;
    gFileInput file(ZEM_MANUAL_FILE);
    gStringOutput out;
    EXPECT_TRUE(PrintManualEntry(file, name, out)) << name;
    return Str(out.Text());
  }
};

TEST_F(ManualEntries, LayoutHolds) {
  const std::vector<std::string> lines = ManualLines();
  ASSERT_FALSE(lines.empty()) << ZEM_MANUAL_FILE << " is missing or empty";
  std::vector<std::string> faults;
  Entries(lines, faults);
  for (const std::string &f : faults) ADD_FAILURE() << f;
}

TEST_F(ManualEntries, EveryEntryNamesABuiltin) {
  std::vector<std::string> faults;
  const std::map<std::string, size_t> entries = Entries(ManualLines(), faults);
  const std::set<std::string> registered = Registered();
  ASSERT_GT(registered.size(), 100u);
  for (const auto &[name, line] : entries) {
    EXPECT_TRUE(registered.count(name)) << "line " << line + 1 << ": " << name
                                        << " is no built-in";
  }
}

// Manual takes the first line that begins with the name and "[", case
// ignored, wherever it stands: no earlier line may shadow the header.
TEST_F(ManualEntries, TheSearchFindsEachEntrysOwnHeader) {
  const std::vector<std::string> lines = ManualLines();
  std::vector<std::string> faults;
  for (const auto &[name, header] : Entries(lines, faults)) {
    const std::string key = Lower(name) + "[";
    const auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string &l) {
      return l.size() > name.size() && StartsWith(Lower(l), key);
    });
    EXPECT_EQ(static_cast<size_t>(first - lines.begin()), header)
        << name << ": line " << (first - lines.begin()) + 1 << " comes first";
    const std::string body = Printed(name.c_str());
    EXPECT_TRUE(std::any_of(body.begin(), body.end(), [](char c) { return std::isalpha(c); }))
        << name << " prints an empty entry";
  }
}

TEST_F(ManualEntries, EveryBuiltinHasAnEntry) {
  std::vector<std::string> faults;
  const std::map<std::string, size_t> entries = Entries(ManualLines(), faults);
  for (const std::string &name : Registered()) {
    EXPECT_TRUE(entries.count(name)) << name << " has no entry";
  }
}

// A few entries as Manual prints them: one blank of indentation per
// level, "\\item" and "\\verb|...|" rendered, the block lines blank.
TEST_F(ManualEntries, PrintsEntriesInTheirRenderedForm) {
  const struct {
    const char *name, *printed;
  } cases[] = {
      {"Not",
       " \n"
       " Three-valued negation: NOT x (also !x). Unknown stays Unknown.\n"
       " Example:\n"
       "  \n"
       "    !True\n"
       "    NOT Unknown\n"
       "  \n"
       " \n"},
      {"IsEof",
       " \n"
       " Tells whether an input stream has been read to its end.\n"
       "  \n"
       "  input: an INPUT value.\n"
       "  \n"
       " Returns: True at the end of the stream, else False.\n"
       " Example:\n"
       "  \n"
       "    Output[\"data.txt\"] << 1\n"
       "    in := Input[\"data.txt\"]\n"
       "    IsEof[in]\n"
       "  \n"
       " \n"},
  };
  for (const auto &c : cases) EXPECT_EQ(Printed(c.name), c.printed) << c.name;

  // Two "\\verb" in one line; the lines around it are the entry's own.
  const std::string write = Printed("Write");
  EXPECT_NE(write.find("\n so writes chain: \"out << a << b\" is \"Write[Write[out, a], b]\".\n"),
            std::string::npos)
      << write;
  EXPECT_EQ(write.find('\\'), std::string::npos) << write;
}

}  // namespace
