// The Ethernet device's kernel calls: start-up, sending and receiving frames, and the port state
// that the data bus, the TCP/IP stack and the tests read.
#pragma once
#include <cstdint>

#include "hwm_ethr_pvg.h"

enum : int32_t {
  HWM_ETHR_ERR_PORT = -1000,        // port above 3
  HWM_ETHR_ERR_FAILED = -999,       // the port's initialisation failed
  HWM_ETHR_ERR_NO_TCB = -998,       // no transmit block
};

enum : uint32_t {
  HWM_ETHR_INIT_MAX = 10,           // initialisation attempts of a port
  HWM_ETHR_INIT_BACKOFF_MS = 60000, // times the attempts made so far
  HWM_ETHR_Q_START_CNT = 15,        // more queued blocks start the queue
  HWM_ETHR_Q_BATCH_MIN = 40,        // from this many queued, only ...
  HWM_ETHR_Q_BATCH = 35,            // ... this many are handed over at once
  HWM_ETHR_EVNT_RX = 0x200,         // to the bus manager (task 24)
  HWM_ETHR_BUS_TASK = 24,
};

extern "C" {
// Device start-up of every port.
void hwm_ethr_init(void);
// Queues one frame: hdr gives the destination (bytes 0-5) and the type (u16 at 12, host
// order). 0, -1000, -999 or -998; -15 for a length outside 0..1500.
int32_t hwm_ethr_send(uint32_t port, const void* data, int32_t length, const uint8_t* hdr, uint8_t prio);
// As hwm_ethr_send, with -16 for any failure.
int32_t hwm_ethr_send_chk(uint32_t port, const void* data, int32_t length, const uint8_t* hdr, uint8_t prio);
// The next received frame: its payload length (0 when none) with the header (type in host
// order) and the payload; the descriptor stays the caller's until hwm_ethr_free_rx.
int32_t hwm_ethr_rcv(uint32_t port, uint8_t** hdr, uint8_t** data);
void hwm_ethr_free_rx(uint32_t port, uint8_t* data);

// Port state.
uint32_t hwm_ethr_ports(void);                   // ports the unit has
int32_t hwm_ethr_port_err(uint32_t port);        // 0 healthy, else the last attempt's error
uint32_t hwm_ethr_init_attempts(uint32_t port);
uint32_t hwm_ethr_init_time(uint32_t port);      // kernel time of the last attempt
uint32_t hwm_ethr_queued(uint32_t port);         // transmit blocks waiting
bool hwm_ethr_poll_armed(void);
}
