// The tests' rule for an oracle that is not installed: skip, naming the
// package to install, or, when oracles are required (ZEM_REQUIRE_ORACLES,
// set by CI), fail. CTest counts a skip as a pass, so without the switch a
// machine missing every oracle would still report green.

#ifndef TESTS_SUPPORT_REQUIRETOOL_H
#define TESTS_SUPPORT_REQUIRETOOL_H

#include <gtest/gtest.h>

#include "support/oracle.h"

// In a test body or SetUp(): returns from it (skipped or failed) when the
// tool is not on PATH.
#define ZEM_REQUIRE_TOOL(tool, package)                                    \
  do {                                                                     \
    if (!::oracle::OnPath(tool)) {                                         \
      if (::oracle::Required())                                            \
        FAIL() << ::oracle::MissingText(tool, package)                     \
               << "; ZEM_REQUIRE_ORACLES is set, so this is an error";     \
      else                                                                 \
        GTEST_SKIP() << ::oracle::MissingText(tool, package);              \
    }                                                                      \
  } while (0)

// The same for the modules of kPython (a comma-separated list).
#define ZEM_REQUIRE_PYTHON(modules)                                                  \
  do {                                                                               \
    if (!::oracle::PythonHas(modules)) {                                             \
      const std::string why = std::string(::oracle::kPython) + " lacks " + (modules) + \
                              " (apt-get install python3-numpy python3-scipy "       \
                              "python3-networkx)";                                   \
      if (::oracle::Required())                                                      \
        FAIL() << why << "; ZEM_REQUIRE_ORACLES is set, so this is an error";        \
      else                                                                           \
        GTEST_SKIP() << why;                                                         \
    }                                                                                \
  } while (0)

#endif  // TESTS_SUPPORT_REQUIRETOOL_H
