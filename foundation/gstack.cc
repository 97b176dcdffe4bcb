/*
 * Instantiates gStack once for the element types gstack.h declares extern.
 */
#include "foundation/gstack.h"

template class gStack<bool>;
template class gStack<int>;
template class gStack<gText>;
template class gStack<void *>;
