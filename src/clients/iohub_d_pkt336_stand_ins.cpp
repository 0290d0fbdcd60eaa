// Least form of the carbon-monoxide reset packet of I/O process D until it exists: the reset
// key is there and sends nothing yet.
#include <cstdint>

extern "C" void iohub_d_send_pkt336(void) {}
