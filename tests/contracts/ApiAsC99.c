#include "tessacq.h"
