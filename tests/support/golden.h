// Golden files: a text a test makes, compared with the one kept beside the
// test data. A missing golden file fails the test and is written as
// <file>.new from the text, to be reviewed and renamed on purpose.

#ifndef TESTS_SUPPORT_GOLDEN_H
#define TESTS_SUPPORT_GOLDEN_H

#include <string>

namespace golden {

// The whole of a file, byte for byte; empty when it cannot be read.
std::string FileText(const std::string &path);

// Fails the test unless text is the golden file at path (naming it), or,
// when there is no such file, writes text to path + ".new" and fails.
void ExpectMatches(const std::string &text, const std::string &path);

}  // namespace golden

#endif  // TESTS_SUPPORT_GOLDEN_H
