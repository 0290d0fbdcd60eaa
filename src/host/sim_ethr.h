// The host's four Ethernet ports and the simulated Ethernet controllers that the kernel programs:
// the controllers execute the commands of the kernel's control blocks and move frames between
// the kernel's transmit blocks and receive descriptors and the ports.
#pragma once
#include <cstdint>
#include <string>

#include "hwm_ethr_pvg.h"
#include "sim_intf.h"

class CEthrPort;

enum : uint32_t { SIM_ETHR_PORTS = 4 };

// Settings a port is opened with (the settings of the main window, or a test's).
struct sim_ethr_port_cfg {
  std::string dest;    // "ethrportN"
  bool swap = false;   // "SwapPortsN"
};

// The destination text with unit names replaced by their simulated addresses and settings
// entries of adapters cut to the adapter's name.
std::string sim_ethr_resolve(const char* text);

// What the environment's ORL_ETHR_UDP_OFFSET adds to every UDP port of the Ethernet ports (0
// unless set): lets several trainers, or tests, run side by side on one machine.
uint32_t sim_ethr_port_offset(void);
// Request 26: deletes and reopens the four ports from the settings.
void sim_ethr_open_all(void);
// Opens one port with the given settings (request 26's step for one port).
void sim_ethr_open(uint32_t port, const sim_ethr_port_cfg& cfg);
void sim_ethr_close_all(void);
// The port's object (null when none).
CEthrPort* sim_ethr_port(uint32_t port);
// The main window's log flags ("EnblEthrPortNLogging") and the log files' directory.
void sim_ethr_set_log(uint32_t port, bool on);

// Request 27: sends the request block's buffer on its port. Request 28: takes one packet of at
// most 4 bytes into the block's buffer and stores the answer in its length.
void sim_ethr_rqst_send(const sim_ethr_cmd_blk* blk);
void sim_ethr_rqst_recv(const sim_ethr_cmd_blk* blk);

// Frames the controller handed the ports and took from them.
uint32_t sim_ethr_tx_count(uint32_t port);
uint32_t sim_ethr_rx_count(uint32_t port);
