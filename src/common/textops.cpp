#include "textops.h"
