// The clique enumeration: exact printed text on small graphs (merging,
// range and bound refusals), and the maximal bicliques networkx finds on
// random graphs.

#include "solvers/clique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "solver_fixtures.h"

namespace {

using fixtures::CapturedFile;

// Runs CliqueEnumerator on edge lists and checks the text it prints. Node pairs pass through Edges
// into a gArray, which counts from 1, and Enumerate returns what the enumerator wrote to a
// captured file. Small graphs are compared with that text exactly, so the order of cliques and
// nodes matters there. For random graphs ParseCliques first reduces the text to sorted cliques,
// which are compared with those a networkx script finds.
gArray<edge> Edges(const std::vector<std::pair<int, int>> &list) {
  gArray<edge> edges(static_cast<int>(list.size()));
  for (size_t k = 0; k < list.size(); k++) {
    edges[static_cast<int>(k) + 1].left = list[k].first;
    edges[static_cast<int>(k) + 1].right = list[k].second;
  }
  return edges;
}

std::string Enumerate(const std::vector<std::pair<int, int>> &list, int a, int b) {
  gArray<edge> edges = Edges(list);
  CapturedFile out;
  // The constructor does the whole enumeration, so the text is complete as soon as the object
  // exists.
  CliqueEnumerator enumerator(edges, a, b, out.File());
  return out.Text();
}

// The first new right node goes first; each later one is taken from the
// end of the candidates into the freed place, so the rest follow in order.
std::string Star(int n) {
  std::string s = "Right bound 700 for incidence matrix reached, edge (1, 1) rejected\n{1}  x  {";
  s += std::to_string(n);
  // Node 1 is missing because its edge was refused, and n is already printed: Star(701) lists 701,
  // then 2 to 700, which makes 700 nodes.
  for (int r = 2; r < n; r++) s += ", " + std::to_string(r);
  return s + "}\n";
}

TEST(CliqueEnumerator, SmallGraphs) {
  std::vector<std::pair<int, int>> star;
  for (int r = 1; r <= 701; r++) star.push_back({1, r});
  struct Case {
    const char *name;
    std::vector<std::pair<int, int>> edges;
    // One past the highest node number admitted on each side: 2 and 3 admit 0..1 and 0..2.
    int a, b;
    std::string expected;
  } cases[] = {
      {"one edge", {{1, 1}}, 2, 2, "\nConnected component 1:\n{1}  x  {1}\n"},
      {"a x {b, c}", {{1, 1}, {1, 2}}, 2, 3, "\nConnected component 1:\n{1}  x  {2, 1}\n"},
      {"merged, gap in the numbers",
       {{1, 1}, {2, 2}, {3, 3}, {1, 2}},
       4,
       4,
       "\nConnected component 1:\n{1, 2}  x  {2}\n{1}  x  {2, 1}\n"
       "\nConnected component 2:\n{3}  x  {3}\n"},
      {"out of range",
       {{1, 1}, {0, 5}, {-1, 1}},
       2,
       3,
       "Edge (0, 5) not in admitted range (0..1, 0..2), rejected\n"
       "Edge (-1, 1) not in admitted range (0..1, 0..2), rejected\n"
       "\nConnected component 1:\n{1}  x  {1}\n"},
      {"square with a diagonal missing",
       {{1, 1}, {1, 2}, {2, 1}},
       3,
       3,
       "\nConnected component 1:\n{1, 2}  x  {1}\n{1}  x  {1, 2}\n"},
      {"701st right node", star, 2, 702, "\nConnected component 1:\n" + Star(701)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Enumerate(c.edges, c.a, c.b), c.expected);
  }
}

TEST(CliqueEnumerator, EdgeListDump) {
  gArray<edge> edges = Edges({{1, 2}, {1, 3}});
  CapturedFile out;
  CliqueEnumerator enumerator(edges, 2, 4, out.File());
  gStringOutput dump;
  // The dump comes after the enumeration: Edges fills only left and right, yet a third number is
  // expected for each edge.
  dump << edges;
  EXPECT_EQ(std::string(dump.Text()), "{ \n( 1 2 0 ) \n( 1 3 1 ) }");
}

// Our cliques as sorted "l,l|r,r" texts; fails on a repeated clique.
std::multiset<std::string> ParseCliques(const std::string &text) {
  // A multiset keeps a clique that was printed twice, so the caller can detect it by comparing
  // sizes.
  std::multiset<std::string> cliques;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '{') continue;
    // x is the brace closing the left side, and the separator is 7 characters long. In "{1, 2}  x
    // {2}" x is 5, so the parts are "1, 2" and "2", giving "1,2,|2,".
    const size_t x = line.find("}  x  {");
    auto sorted = [](std::string part) {
      std::vector<int> v;
      std::replace(part.begin(), part.end(), ',', ' ');
      std::istringstream s(part);
      for (int n; s >> n;) v.push_back(n);
      // Sorted as numbers, with a comma after each one, to match the script's own format.
      std::sort(v.begin(), v.end());
      std::string t;
      for (int n : v) t += std::to_string(n) + ",";
      return t;
    };
    cliques.insert(sorted(line.substr(1, x - 1)) + "|" +
                   sorted(line.substr(x + 7, line.size() - x - 8)));
  }
  return cliques;
}

TEST(CliqueEnumerator, AgreesWithNetworkx) {
  ZEM_REQUIRE_PYTHON("networkx");
  oracle::ScratchDir dir("cliques");
  ASSERT_FALSE(dir.Path().empty());
  const std::string script = dir.File("bicliques.py");
  // Joining all left nodes to each other, and all right nodes likewise, turns maximal bicliques
  // into maximal cliques, which find_cliques lists; cliques with an empty side are dropped. The
  // temporary stream closes at the end of this statement, so the script is on disk before it runs.
  std::ofstream(script) << R"(import sys, itertools, networkx as nx
for line in open(sys.argv[1]):
    es = [tuple(map(int, e.split(':'))) for e in line.split()]
    g = nx.Graph()
    ls = sorted({l for l, r in es}); rs = sorted({r for l, r in es})
    g.add_edges_from((('L', l), ('R', r)) for l, r in es)
    g.add_edges_from(itertools.combinations([('L', l) for l in ls], 2))
    g.add_edges_from(itertools.combinations([('R', r) for r in rs], 2))
    out = []
    for c in nx.find_cliques(g):
        L = sorted(n for s, n in c if s == 'L'); R = sorted(n for s, n in c if s == 'R')
        if L and R:
            out.append(''.join('%d,' % n for n in L) + '|' + ''.join('%d,' % n for n in R))
    print(' '.join(sorted(out)))
)";
  std::mt19937 rng(20261226);
  std::vector<std::vector<std::pair<int, int>>> graphs;
  std::ofstream input(dir.File("graphs.txt"));
  for (int g = 0; g < 40; g++) {
    // Each side has 2 to 15 nodes, within the 0..16 that the bound 17 admits below.
    const int nl = 2 + static_cast<int>(rng() % 14), nr = 2 + static_cast<int>(rng() % 14);
    const double density = 0.2 + 0.7 * (rng() % 100) / 100.0;
    std::vector<std::pair<int, int>> es;
    for (int l = 1; l <= nl; l++)
      for (int r = 1; r <= nr; r++)
        if ((rng() % 1000) / 1000.0 < density) es.push_back({l, r});
    // Keeps every input line non-blank and every edge array non-empty.
    if (es.empty()) es.push_back({1, 1});
    std::shuffle(es.begin(), es.end(), rng);
    for (auto &e : es) input << e.first << ":" << e.second << " ";
    input << "\n";
    graphs.push_back(es);
  }
  // Flushes the graphs to disk before the script reads them.
  input.close();
  std::istringstream answers(oracle::Run(std::string(oracle::kPython) + " " + script + " " +
                                         dir.File("graphs.txt")));
  for (size_t g = 0; g < graphs.size(); g++) {
    SCOPED_TRACE(g);
    std::string line;
    // The script prints one line per graph in input order, so answers pair up by position; if it
    // stops early, the test ends here.
    ASSERT_TRUE(std::getline(answers, line));
    std::multiset<std::string> expected;
    std::istringstream words(line);
    for (std::string w; words >> w;) expected.insert(w);
    const std::multiset<std::string> ours = ParseCliques(Enumerate(graphs[g], 17, 17));
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(std::set<std::string>(ours.begin(), ours.end()).size(), ours.size());
  }
}

}  // namespace
