// Unit endpoints and bus traffic carried in UDP, and the simulated IIC bus through which kernel
// drivers program and read device registers.
#pragma once
#include <cstdint>

#include "hwm_lru_pvg.h"

struct hwm_lru_endpoint {
  uint32_t ip4;        // network order as stored; 0 when the unit has no address on the port
  uint16_t rx_port;    // both 0 without an address
  uint16_t tx_port;
};

struct hwm_iic_rqst {
  const uint8_t* first;    // register-address bytes, written first
  uint8_t first_len;
  uint8_t* second;         // data bytes, written or filled by a read
  uint8_t second_len;
  uint8_t held;            // the caller holds the bus already
  uint32_t polls;
  uint32_t poll_ms;
};

enum : uint32_t {
  HWM_IIC_PORT = 0xFFFFF6ACu,    // the host's general-purpose byte port carrying the bus
};

extern "C" {
hwm_lru_endpoint hwm_lru_endpoint_of(uint32_t port, uint32_t unit_bit);
// True when an IPv4/UDP datagram on the port is bus traffic for this unit: the sender becomes the
// port's last peer and *payload points after the UDP header. len bounds what is read.
bool hwm_lru_bus_traffic(uint32_t port, const uint8_t* ip, uint32_t len, const uint8_t* eth_hdr,
                         const uint8_t** payload);
uint32_t hwm_lru_last_peer(uint32_t port);
void hwm_lru_reset(void);                // device start: the last peers forgotten

int32_t hwm_iic_take(void);              // 0, or -19
int32_t hwm_iic_give(void);
bool hwm_iic_wait_ready(uint32_t dir, uint32_t dev, uint32_t polls, uint32_t poll_ms);
bool hwm_iic_write_bytes(const uint8_t* buf, uint32_t len);
bool hwm_iic_read_bytes(uint8_t* buf, uint32_t len);
int32_t hwm_iic_write(uint32_t dev, const hwm_iic_rqst* r);       // 0, or -16
int32_t hwm_iic_write_read(uint32_t dev, const hwm_iic_rqst* r);  // 0, or -15

// The serial-device port (hwm_ser_dev): len bytes of device dev from location loc into buf under
// semaphore 84; -15 for no buffer, a length of 0 or less or a location plus length above 0x10000,
// -16 when a bus step fails, else 0.
int32_t hwm_ser_dev_read(uint8_t dev, void* buf, uint16_t loc, int32_t len);
}
