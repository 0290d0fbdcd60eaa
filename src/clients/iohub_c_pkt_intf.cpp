// Packet store C of I/O process C (task 27, semaphore 18).
#include "iohub_pkt_store.h"

namespace {
void* g_data = nullptr;
const char SRC[] = "iohub_c_pkt_intf";
}  // namespace

const mem_usr_share_desc iohub_c_pkt_intf_desc = {IOHUB_C_PKT_PATH, MEM_USR_SHARE_READER, IOHUB_C_PKT_SIZE, 0, &g_data};

namespace {
const iohub_pkt_store STORE = {SRC, &iohub_c_pkt_intf_desc, IOHUB_C_PKT_LAYOUT, IOHUB_C_PKT_SMPHR, IOP_TSK_C};
}  // namespace

extern "C" void iohub_c_pkt_reset_mapping(void) { iohub_pkt_store_reset(STORE); }

IOHUB_PKT_STORE_ENTRIES(c, get_part, STORE)
