// A Windows console or pipe has no non-blocking mode to be left in: the
// runtime's streams serve as they are.
#include "strumienie.h"

void strumienie() {}
