// The engine pages of the turbine build.
#pragma once
#include "cdp_main.h"
#include "engdisp_t.h"
