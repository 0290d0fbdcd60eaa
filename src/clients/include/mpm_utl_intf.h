// The sizes of the map task's messages: the reply of each view property type and the argument and
// reply bytes of each control channel.
#pragma once
#include <cstdint>

enum : uint32_t {
  MPM_PROP_TYPES = 37,     // types 0..36
  MPM_CTRL_CHANNELS = 67,  // channels 0..66
};

extern "C" {
// Reply bytes of a view property type; a type of 37 or more is a fatal report and 0.
uint32_t mpm_utl_intf_prop_size(uint32_t type);
// Argument bytes of a control channel; a channel above 66 is a fatal report and 0.
uint32_t mpm_utl_intf_ctrl_rqst_size(uint32_t channel);
// Reply bytes of a control channel; a channel above 66 is a fatal report and 0.
uint32_t mpm_utl_intf_ctrl_rply_size(uint32_t channel);
}
