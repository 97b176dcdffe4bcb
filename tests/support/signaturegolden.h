#ifndef TESTS_SUPPORT_SIGNATUREGOLDEN_H
#define TESTS_SUPPORT_SIGNATUREGOLDEN_H

// The registration tests of the built-in libraries compare what each
// library registers with a golden list of prototypes, one per line:
//   Name[p->TYPE, {q->TYPE default}, r<->TYPE] =: RESULT | flags
// Empty lines and lines starting with "#" are comments; a line starting
// with "!" is a prototype that must not be registered.

#include <map>
#include <string>
#include <vector>

class Portion;
class zemFunction;

namespace signaturegolden {

// How a test writes a parameter's default.
using DefaultText = std::string (*)(const Portion *);

// The standard streams by their names ("StdOut", "NullOut"), anything
// else by its output text.
std::string StreamOrText(const Portion *def);

// Signature i (from 0) of f as a golden line.
std::string SignatureLine(const zemFunction &f, int i, DefaultText defaultText);

// The function name of a golden line.
std::string NameOf(const std::string &line);

struct Golden {
  // The prototypes of each name, in registration order.
  std::map<std::string, std::vector<std::string>> expected;
  // The prototypes marked "!".
  std::vector<std::string> absent;
};

// False when the file cannot be read.
bool ReadGolden(const std::string &path, Golden &golden);

// The first signature of f that reads line; NumSignatures() when none does.
int FirstSignature(const zemFunction &f, const std::string &line, DefaultText defaultText);

}  // namespace signaturegolden

#endif  // TESTS_SUPPORT_SIGNATUREGOLDEN_H
