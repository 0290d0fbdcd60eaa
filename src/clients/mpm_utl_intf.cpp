// Size tables of the map task's messages: the property reply sizes by type and the control
// channels' argument and reply sizes, shared with the map task.
#include "mpm_utl_intf.h"

#include "utl_rpt.h"

namespace {

const char SRC[] = "mpm_utl_intf";
enum : uint32_t { LINE_PROP = 422, LINE_CTRL_RQST = 653, LINE_CTRL_RPLY = 800 };

// Reply bytes by property type 0..36 (1 unless listed).
constexpr uint8_t PROP_SIZE[MPM_PROP_TYPES] = {
    1, 4, 4, 4, 1, 1, 4, 1, 1, 1,    // 0..9
    8, 1, 1, 1, 1, 1, 1, 1, 1, 1,    // 10..19
    8, 24, 1, 1, 1, 1, 1, 1, 1, 22,  // 20..29
    8, 1, 1, 1, 1, 14, 1,            // 30..36
};

// Argument bytes by channel 0..66 (1 unless listed).
constexpr uint8_t CTRL_RQST_SIZE[MPM_CTRL_CHANNELS] = {
    0, 16, 12, 10, 0, 5, 4, 1, 16, 0,     // 0..9
    12, 0, 0, 1, 4, 4, 4, 1, 20, 2,       // 10..19
    1, 1, 48, 1, 140, 1, 4, 1, 5, 4,      // 20..29
    1, 1, 1, 8, 1, 1, 1, 1, 1, 8,         // 30..39
    24, 1, 52, 1, 3, 1, 4, 1, 1, 1,       // 40..49
    1, 1, 1, 1, 1, 1, 1, 8, 1, 1,         // 50..59
    1, 1, 0, 4, 2, 2, 16,                 // 60..66
};

// Reply bytes by channel 0..66 (0 unless listed).
constexpr uint8_t CTRL_RPLY_SIZE[MPM_CTRL_CHANNELS] = {
    1, 16, 0, 0, 0, 5, 4, 1, 16, 0,   // 0..9
    12, 0, 0, 0, 0, 0, 0, 0, 0, 0,    // 10..19
    0, 0, 0, 0, 0, 0, 0, 0, 5, 4,     // 20..29
    0, 0, 0, 0, 0, 0, 0, 1, 0, 8,     // 30..39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // 40..49
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0,     // 50..59
    0, 1, 0, 0, 2, 2, 0,              // 60..66
};

}  // namespace

extern "C" uint32_t mpm_utl_intf_prop_size(uint32_t type) {
  if (type >= MPM_PROP_TYPES) {
    UTL_rpt_err(SRC, LINE_PROP, UTL_RPT_FATAL, nullptr);
    return 0;
  }
  return PROP_SIZE[type];
}

extern "C" uint32_t mpm_utl_intf_ctrl_rqst_size(uint32_t channel) {
  if (channel >= MPM_CTRL_CHANNELS) {
    UTL_rpt_err(SRC, LINE_CTRL_RQST, UTL_RPT_FATAL, nullptr);
    return 0;
  }
  return CTRL_RQST_SIZE[channel];
}

extern "C" uint32_t mpm_utl_intf_ctrl_rply_size(uint32_t channel) {
  if (channel >= MPM_CTRL_CHANNELS) {
    UTL_rpt_err(SRC, LINE_CTRL_RPLY, UTL_RPT_FATAL, nullptr);
    return 0;
  }
  return CTRL_RPLY_SIZE[channel];
}
