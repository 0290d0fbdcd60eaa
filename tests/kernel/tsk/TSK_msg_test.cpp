#include "krnl_fixture.h"
