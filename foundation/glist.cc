/*
 * Instantiates these list and array types once; each line matches an extern declaration in the
 * header, so change both together.
 */
#include "foundation/glist.h"

template class gList<bool>;
template class gList<int>;
template class gList<long>;
template class gList<double>;
template class gList<gText>;
template class gList<void *>;
template class gList<gList<bool>>;
template class gList<gList<int>>;
template class gList<gArray<int>>;
template class gList<gArray<int> *>;
template class gArray<gList<bool>>;
template class gArray<gList<gList<bool>>>;
