#include "exepath.h"
