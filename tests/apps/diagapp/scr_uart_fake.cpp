// The diagnostics tests' double of the unit's serial ports: each port's settings, the bytes the
// code under test wrote, and the bytes a test gave it to read (taken as they are asked for).
#include <map>
#include <string>

#include "hwm_uart_pvg.h"
#include "scr_uart_fake.h"

namespace {

struct fake_uart {
  uart_fake::cfg cfg;
  std::string in, out;
};
std::map<uint32_t, fake_uart> g_uarts;

}  // namespace

namespace uart_fake {
void reset() { g_uarts.clear(); }
void feed(uint32_t port, const std::string& bytes) { g_uarts[port].in += bytes; }
std::string sent(uint32_t port) { return g_uarts.count(port) ? g_uarts[port].out : std::string(); }
cfg settings(uint32_t port) { return g_uarts.count(port) ? g_uarts[port].cfg : cfg{}; }
}  // namespace uart_fake

extern "C" void HWM_pvg_set_uart(uint32_t port, uint32_t baud, uint32_t format, uint32_t flags) {
  fake_uart& u = g_uarts[port];
  u.cfg = uart_fake::cfg{true, baud, format, flags};
}

extern "C" int32_t HWM_pvg_put_uart(uint32_t port, const void* data, int32_t length) {
  if (port >= HWM_UART_CNT || !data || length < 0) return length;
  g_uarts[port].out.append(static_cast<const char*>(data), size_t(length));
  return 0;
}

extern "C" int32_t HWM_pvg_get_uart(uint32_t port, void* buf, int32_t length) {
  if (port >= HWM_UART_CNT || length <= 0 || !buf) return 0;
  std::string& in = g_uarts[port].in;
  const size_t n = in.size() < size_t(length) ? in.size() : size_t(length);
  in.copy(static_cast<char*>(buf), n);
  in.erase(0, n);
  return int32_t(n);
}
