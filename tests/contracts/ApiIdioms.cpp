// The same lines as C++.
#include "ApiIdioms.c"
