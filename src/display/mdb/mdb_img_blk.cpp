// The map container reader's block cache: 132 buffers of one 512-byte sector each in one list;
// a miss takes the unreferenced buffer released longest ago, and the sector is read from its
// flash region. Blocks are never written back.
#include <cstring>

#include "hwm_pvg.h"
#include "mdb_img_prv.h"
#include "tsk_pvg.h"
#include "tsk_types.h"

// This starts zeroed, and the block list has no head until mdb_img_blk_init links it; with an
// empty list each fetch fails.
mdb_img_tbls mdb_img_t;

namespace {

constexpr uint16_t VOL_RGN[4] = {7, 25, 0xFFFF, 0xFFFF};
// The region read takes a 32-bit byte offset.
constexpr uint32_t MAX_RGN_SCTR = 0xFFFFFFFFu / MDB_IMG_SCTR_SIZE;

void unlink_blk(mdb_img_blk* blk) {
  mdb_img_blk** p = &mdb_img_t.head;
  while (*p && *p != blk) p = &(*p)->next;
  if (*p) *p = blk->next;
}

}  // namespace

void mdb_img_lock(void) {
  // A failed reservation is simply tried again, so callers return from here holding the semaphore
  // and need no error path.
  while (TSK_pvg_reserve_smphr(MDB_IMG_SMPHR, 30) != TSK_OK) {
  }
}

void mdb_img_unlock(void) { TSK_pvg_release_smphr(MDB_IMG_SMPHR); }

uint32_t mdb_img_rgn_to_vol(uint16_t rgn) {
  for (uint32_t v = 0; v < 4; ++v)
    if (VOL_RGN[v] == rgn) return v;
  return 4;
}

int32_t mdb_img_read_sctr(uint32_t addr, uint8_t* buf) {
  const uint32_t vol = addr >> MDB_IMG_VOL_SHIFT, sctr = addr & MDB_IMG_SCTR_BITS;
  // Sector 8388606 is the highest accepted: times 512 it gives 4294966272, so the whole sector
  // lies within 32-bit offsets. The empty address fails here too, as its top two bits name volume
  // 3.
  if (vol >= MDB_IMG_VOL_CNT || sctr > MAX_RGN_SCTR - 1) return MDB_IMG_FAIL;
  if (HWM_pvg_read_rgn(VOL_RGN[vol], sctr * MDB_IMG_SCTR_SIZE, MDB_IMG_SCTR_SIZE, buf) != 0) return MDB_IMG_FAIL;
  return MDB_IMG_OK;
}

void mdb_img_blk_init(void) {
  for (uint32_t i = 0; i < MDB_IMG_BLK_CNT; ++i) {
    mdb_img_blk& b = mdb_img_t.blk[i];
    b.next = i + 1 < MDB_IMG_BLK_CNT ? &mdb_img_t.blk[i + 1] : nullptr;
    b.addr = MDB_IMG_ADDR_EMPTY;
    b.refs = 0;
  }
  mdb_img_t.head = &mdb_img_t.blk[0];
}

// mdb_img_blk_drop puts released blocks at the head, so the last unreferenced one in the list is
// the oldest. Its address is cleared before the caller overwrites the data, so a failed read
// cannot leave old contents findable.
mdb_img_blk* mdb_img_blk_take_work(void) {
  mdb_img_blk* last_free = nullptr;
  for (mdb_img_blk* b = mdb_img_t.head; b; b = b->next)
    if (b->refs == 0) last_free = b;
  if (last_free) last_free->addr = MDB_IMG_ADDR_EMPTY;
  return last_free;
}

int32_t mdb_img_blk_fetch(uint32_t addr, mdb_img_blk** blk) {
  *blk = nullptr;
  for (mdb_img_blk* b = mdb_img_t.head; b; b = b->next) {
    if (b->addr == addr) {
      // A hit leaves the list order alone; only the final drop moves a block. Each successful
      // fetch needs one drop, or the buffer can never be reused.
      ++b->refs;
      *blk = b;
      return MDB_IMG_OK;
    }
  }
  mdb_img_blk* b = mdb_img_blk_take_work();
  if (!b) return MDB_IMG_FAIL;
  if (mdb_img_read_sctr(addr, b->data) != MDB_IMG_OK) return MDB_IMG_FAIL;
  b->addr = addr;
  b->refs = 1;
  *blk = b;
  return MDB_IMG_OK;
}

void mdb_img_blk_drop(mdb_img_blk* blk) {
  if (!blk || blk->refs == 0) return;
  if (--blk->refs != 0) return;
  unlink_blk(blk);
  blk->next = mdb_img_t.head;
  mdb_img_t.head = blk;
}

void mdb_img_blk_forget_vol(uint32_t vol) {
  for (mdb_img_blk* b = mdb_img_t.head; b; b = b->next)
    if (b->refs == 0 && b->addr != MDB_IMG_ADDR_EMPTY && (b->addr >> MDB_IMG_VOL_SHIFT) == vol)
      b->addr = MDB_IMG_ADDR_EMPTY;
}

int32_t mdb_img_wrt_blk(uint32_t, const void*) { return MDB_IMG_FAIL; }
