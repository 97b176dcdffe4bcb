/*
 * Emits gArray's member code for the element types garray.h declares extern; the lists must match.
 */
#include "foundation/garray.h"

template class gArray<bool>;
template class gArray<char>;
template class gArray<int>;
template class gArray<long>;
template class gArray<double>;
template class gArray<gText>;
