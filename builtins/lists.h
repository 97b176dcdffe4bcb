#ifndef BUILTINS_LISTS_H
#define BUILTINS_LISTS_H

// The list built-ins: access and construction (Concat, Index, Contains,
// NumElements, Length, NthElement, Remove, List, Filter, Flatten) and
// ordering and matrices (Sort, Dot, ArgMax, Transpose, Inverse).
//
// No handler changes its arguments, a partly built result is freed when
// an error stops the call, and lists nested to any depth are walked with
// explicit stacks. Counts and positions are truncated toward zero through
// the saturating conversion.

class Jorvel;
class Portion;

// Whether two lists have the same shape: equal lengths and, position by
// position, equal depths, nested lists alike in turn. Two empty lists have
// the same shape. "Internal error in ListDimCheck()" unless both are lists.
bool ListDimCheck(const Portion *a, const Portion *b);

void RegisterConcat(Jorvel *machine);
void RegisterIndex(Jorvel *machine);
void RegisterNumElements(Jorvel *machine);
void RegisterLength(Jorvel *machine);
void RegisterContains(Jorvel *machine);
// The list form of NthElement; the text form is its own step.
void RegisterNthElementList(Jorvel *machine);
void RegisterRemove(Jorvel *machine);
void RegisterNthElementText(Jorvel *machine);
void RegisterList(Jorvel *machine);
void RegisterFilter(Jorvel *machine);
void RegisterFlatten(Jorvel *machine);

void RegisterDot(Jorvel *machine);
void RegisterArgMax(Jorvel *machine);
void RegisterTranspose(Jorvel *machine);
void RegisterInverse(Jorvel *machine);
void RegisterSort(Jorvel *machine);

#endif  // BUILTINS_LISTS_H
