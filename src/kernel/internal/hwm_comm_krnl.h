// The serial-port device's kernel side: start-up and the port state the tests read.
#pragma once
#include <cstdint>

#include "hwm_uart_pvg.h"

enum : uint16_t { HWM_CTRL_UART_SEL = 0x0004 };   // ports 2/3 selector: set for port 2
enum : uint32_t { HWM_RQST_UART_TX = 5 };

struct hwm_uart_settings {
  uint8_t baud;
  uint8_t format;
  uint32_t flags;
};

extern "C" {
void hwm_comm_init(void);
hwm_uart_settings hwm_uart_get_settings(uint32_t port);
uint32_t hwm_uart_overruns(uint32_t port);
uint32_t hwm_uart_rx_count(uint32_t port);   // bytes waiting
}
