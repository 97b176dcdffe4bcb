#include "foundation/ghash.h"

// The tables of the language's reference counts: of the games held by values
// (by address), and of the bodies of user-defined functions.
template class HashTable<void *, int>;
template class HashTable<zemExpression *, int>;
template class RefCountHashTable<void *>;
template class RefCountHashTable<zemExpression *>;
