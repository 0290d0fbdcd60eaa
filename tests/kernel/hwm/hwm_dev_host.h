// The host side that the serial, IIC and video tests watch: the interface block with its serial
// sub-blocks, the serial parameter calls and the general-purpose byte port.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct dev_host_log {
  std::vector<uint32_t> rx_param, tx_param;     // port << 16 | baud << 8 | format
  std::string sent[6];                          // bytes each serial port transmitted
  std::vector<uint8_t> gp_out;                  // bytes written to the IIC port
  uint8_t gp_in = 0;
  int loop_port = -1;                           // transmissions of this port come back
  std::string nonvol;                           // the nonvolatile directory (none when empty)
};
extern dev_host_log g_dev_host;
// A fresh interface block (in simulated memory) and an empty log.
void dev_host_reset();
// The host's receive cell.
uint8_t* dev_host_cell();
