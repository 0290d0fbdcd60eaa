// I/O process C's packet store on the client side: the region is mapped read-only and every
// copy is made under the store's kernel semaphore after the packet's validity and age checks.
#include "iohub_pkt_intf.h"

#include <cstring>

#include "mem_usr_share.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

// Hands out copies of packets from a shared store and sends packets and transmit requests the
// other way as messages to IOHUB_C_TASK, so the store is never written here. Reading, sending and
// requesting each begin by turning the packet id into a slot, which also attaches the store on
// demand. That slot indexes two parallel tables, the status rows and the descriptors, and a
// descriptor gives the place of the packet's bytes in the data area.
static const char SRC[] = "iohub_c_pkt_intf";

enum : uint32_t {
  ID_MAX = 1150,
  SLOT_CNT = 1146,
  STORE_SIZE = 196116,
  OFS_STATUS = 1148,
  OFS_DATA = 28652,
  // The areas adjoin: 1146 status rows of 24 bytes from 1148 end at 28652, and 1146 descriptors of
  // 76 bytes from 104420 end at 191516. A change to a count or row size moves every later offset.
  OFS_DESC = 104420,
  OFS_SLOT_OF_ID = 191516,
  STS_SIZE = 24,
  DESC_SIZE = 76,
  SMPHR_WAIT_MS = 10,
  NO_SLOT = 0xFFFF,
};

// Offsets inside a status row and a descriptor.
enum : uint32_t {
  STS_BLOCKED = 0, STS_STATE = 1, STS_CUR_SIZE = 4, STS_STORE_MS = 16,
  DESC_PKT_SIZE = 26, DESC_DATA_OFS = 28, DESC_PERIOD = 36, DESC_TIMEOUT = 40,
};

static void* g_store = nullptr;
static const mem_usr_share_desc STORE_DESC = {"/shr_mem/iohub_c_pkt_intf.shr", MEM_USR_SHARE_READER, STORE_SIZE, 0,
                                              &g_store};

static const uint8_t* store() { return static_cast<const uint8_t*>(g_store); }
static const uint8_t* sts_of(uint16_t slot) { return store() + OFS_STATUS + slot * STS_SIZE; }
static const uint8_t* desc_of(uint16_t slot) { return store() + OFS_DESC + slot * DESC_SIZE; }

// Only forgets the pointer, nothing is unmapped here; the next slot lookup goes through the attach
// again.
extern "C" void iohub_c_pkt_reset_mapping(void) { __atomic_store_n(&g_store, nullptr, __ATOMIC_RELEASE); }

// NO_SLOT stands for an id above 1150 (also reported), a failed attach, or a table entry of 1146
// or more, so a returned slot can index both tables without another check.
extern "C" uint16_t iohub_c_pkt_get_slot(uint16_t id) {
  if (id > ID_MAX) {
    UTL_rpt_err(SRC, __LINE__, 0, "packet id out of range");
    return NO_SLOT;
  }
  if (!mem_usr_share_attach(&STORE_DESC)) return NO_SLOT;
  uint16_t slot = utl_get_le16(store() + OFS_SLOT_OF_ID + 2u * id);
  return slot < SLOT_CNT ? slot : static_cast<uint16_t>(NO_SLOT);
}

// Only an answer of 1 means buf was filled. Any other stored state is returned as it is with buf
// untouched, and 0 also covers every failure. The caller passes no size, so buf must hold the
// descriptor's packet size.
extern "C" uint8_t iohub_c_pkt_get(uint16_t id, void* buf) {
  uint32_t now = tsk_usr_get_timer();
  uint16_t slot = iohub_c_pkt_get_slot(id);
  if (slot == NO_SLOT || !buf) return 0;
  // From here on failures set r instead of returning, so that the release below is always reached.
  if (tsk_usr_reserve_smphr(IOHUB_C_SMPHR, SMPHR_WAIT_MS) != TSK_OK) return 0;
  const uint8_t* s = sts_of(slot);
  const uint8_t* d = desc_of(slot);
  uint8_t state = s[STS_STATE];
  uint8_t r = state;
  if (state == 1) {
    uint16_t size = utl_get_le16(d + DESC_PKT_SIZE);
    uint32_t period = utl_get_le32(d + DESC_PERIOD);
    uint32_t stale_at = utl_get_le32(s + STS_STORE_MS) + utl_get_le32(d + DESC_TIMEOUT);
    // A period of 0 switches the age check off. Otherwise a packet stored at 1000 with a timeout
    // of 500 is still good at 1500 and refused at 1501.
    if (utl_get_le16(s + STS_CUR_SIZE) != size || s[STS_BLOCKED] || (period && stale_at < now)) {
      r = 0;
    } else {
      uint32_t at = utl_get_le32(d + DESC_DATA_OFS);
      // The sum is made in 64 bits so a large offset cannot wrap past the check; the copy must end
      // before the descriptors.
      if (uint64_t{OFS_DATA} + at + size <= OFS_DESC) memcpy(buf, store() + OFS_DATA + at, size);
      else r = 0;
    }
  }
  tsk_usr_release_smphr(IOHUB_C_SMPHR);
  return r;
}

// With var 1 the caller's len counts, and one above IOP_PKT_DATA_MAX drops the packet. With any
// other var len is ignored and the size in the status row is used, so data must hold that many
// bytes; if the semaphore is not obtained, the message goes out with length 0.
extern "C" void iohub_c_pkt_send(uint16_t id, const void* data, uint8_t var, uint16_t len, uint8_t state) {
  uint16_t slot = iohub_c_pkt_get_slot(id);
  if (slot == NO_SLOT) return;
  uint8_t m[IOP_PKT_MSG_SIZE] = {};
  utl_put_le16(m, 0x8000);
  m[5] = state;
  m[6] = var;
  utl_put_le16(m + 10, id);
  uint16_t n = 0;
  if (var == 1) {
    if (len > IOP_PKT_DATA_MAX) return;
    n = len;
  } else if (tsk_usr_reserve_smphr(IOHUB_C_SMPHR, SMPHR_WAIT_MS) == TSK_OK) {
    n = utl_get_le16(sts_of(slot) + STS_CUR_SIZE);
    if (n > IOP_PKT_DATA_MAX) n = IOP_PKT_DATA_MAX;
    tsk_usr_release_smphr(IOHUB_C_SMPHR);
  }
  if (n && data) memcpy(m + 16, data, n);
  utl_put_le16(m + 8, n);
  utl_put_le32(m + 12, tsk_usr_get_timer());
  iop_send_msg(IOHUB_C_TASK, m);
}

// The slot is looked up only to refuse unknown ids. The id sits at byte 4 here, not at 10 as in
// the packet message.
extern "C" void iohub_c_pkt_rqst(uint16_t id, uint32_t mask) {
  if (iohub_c_pkt_get_slot(id) == NO_SLOT) return;
  uint8_t m[12] = {};
  utl_put_le16(m, 0x8001);
  utl_put_le16(m + 4, id);
  utl_put_le32(m + 8, mask);
  iop_send_msg(IOHUB_C_TASK, m);
}
