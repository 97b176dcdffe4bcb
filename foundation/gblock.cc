/*
 * Instantiates the growable sequence for each element type that the header declares extern.
 */
#include "foundation/gblock.h"

template class gBlock<bool>;
template class gBlock<char>;
template class gBlock<int>;
template class gBlock<long>;
template class gBlock<double>;
template class gBlock<gText>;
template class gArray<gBlock<bool>>;
template class gBlock<gBlock<bool>>;
