// What the IPv4 side of the stack tells the sockets: the counts of their statistics.
#pragma once
#include <cstdint>

#include "net_krnl.h"

extern "C" {
void iop_net_ip_init(void);
void iop_sk_count_tx(uint32_t sock, bool ok, uint32_t bytes);
void iop_sk_count_no_route(uint32_t sock);
// The link a test put under the stack (null: the Ethernet device).
const iop_net_link_type* iop_net_link_get(void);
}
