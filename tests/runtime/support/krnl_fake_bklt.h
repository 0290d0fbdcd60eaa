// The display backlight configuration calls as the test double takes them, for the programs
// whose code under test sets a backlight record (the others keep stand-ins of their own).
#pragma once
#include <cstdint>
#include <vector>

namespace kf {

// One HWM_pvg_dspl_bklt_set_cnfg: the unit bit and the 8-byte manual record (empty when none).
struct bklt_call {
  uint32_t unit;
  std::vector<uint8_t> man;
};
const std::vector<bklt_call>& bklt_calls();
void bklt_reset();

}  // namespace kf
