/*
 * Guards the first lambda; the negated comparison makes a NaN fail too.
 */
#include "solvers/tolerance.h"

QreBadRequest::~QreBadRequest() = default;

void RequireMinimumLambda(double minLam, const char *what) {
  if (!(minLam >= kMinimumLambda))
    throw QreBadRequest(gText(what) + ": the first lambda minLam must be at least 1e-200");
}
