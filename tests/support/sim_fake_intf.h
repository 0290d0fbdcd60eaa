// Test double of the host's interface block and request call for the hardware and display tests:
// the block pointer is the test's to set, and the requests answer as the running test installs
// them (every request answers 204 while none is installed).
#pragma once
#include <cstdint>

#include "sim_intf.h"

extern "C" sim_intf_blk* SIM_intf;

using sim_fake_rqst_fn = uint32_t (*)(uint32_t rqst);
// Installs the answers to the host requests; nullptr goes back to answering 204.
void sim_fake_rqst_set(sim_fake_rqst_fn fn);
