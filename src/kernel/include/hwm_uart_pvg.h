// Serial ports 0 to 3 of the unit: configuration, transmission through the host, reception from
// the host's request task one byte at a time, and the loopback self-test. Ports 2 and 3 are one
// physical port behind a selector.
#pragma once
#include <cstdint>

enum : uint32_t { HWM_UART_CNT = 4, HWM_UART_BAUD_CNT = 14, HWM_UART_RING = 16384 };

extern "C" {
// A bad port or baud index is a fault report; nothing changes.
void HWM_pvg_set_uart(uint32_t port, uint32_t baud, uint32_t format, uint32_t flags);
// 0 once the host has sent the bytes; otherwise a fault report and the length argument.
int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length);
// Bytes copied from the receive ring, oldest first.
int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length);
// The host's receive hand-over: takes the byte in the host's receive cell.
void HWM_pvg_uart_isr(uint32_t port);
int32_t HWM_pvg_tx_busy(uint32_t port);
// 33333333 / (16 x divisor of the port's kind); 0 for a bad port or index.
uint32_t HWM_pvg_get_real_baud(uint32_t baud, uint32_t port);
int32_t HWM_pvg_lpbk_uart(uint32_t port);

// The host's serial parameter services (bound weakly: without a host the ports go nowhere).
uint32_t SIM_set_comm_rx_param(uint32_t port, uint32_t baud_code, uint32_t parity_code) __attribute__((weak));
uint32_t SIM_set_comm_tx_param(uint32_t port, uint32_t baud_code, uint32_t parity_code) __attribute__((weak));
}
