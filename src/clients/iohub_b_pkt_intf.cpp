// Packet store B of I/O process B (task 26, semaphore 15), and the mapping of I/O process B's
// filtered outputs, which is forgotten together with the store's.
#include "iohub_pkt_store.h"

namespace {
void* g_data = nullptr;
const char SRC[] = "iohub_b_pkt_intf";
}  // namespace

void* iohub_b_fltr_data_intf_data = nullptr;
const mem_usr_share_desc iohub_b_fltr_data_intf_desc = {IOHUB_B_FLTR_PATH, MEM_USR_SHARE_READER, IOHUB_B_FLTR_SIZE,
                                                        0, &iohub_b_fltr_data_intf_data};
const mem_usr_share_desc iohub_b_pkt_intf_desc = {IOHUB_B_PKT_PATH, MEM_USR_SHARE_READER, IOHUB_B_PKT_SIZE, 0, &g_data};

namespace {
const iohub_pkt_store STORE = {SRC, &iohub_b_pkt_intf_desc, IOHUB_B_PKT_LAYOUT, IOHUB_B_PKT_SMPHR, IOP_TSK_B};
}  // namespace

extern "C" void iohub_b_pkt_reset_mapping(void) {
  iohub_pkt_store_reset(STORE);
  __atomic_store_n(&iohub_b_fltr_data_intf_data, nullptr, __ATOMIC_RELEASE);
}

IOHUB_PKT_STORE_ENTRIES(b, read_part, STORE)
