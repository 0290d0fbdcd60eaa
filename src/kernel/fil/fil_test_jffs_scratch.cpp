// The self-tests' scratch flash volume: a chip of 32 blocks of 32 small pages held in memory,
// described to the flash file system as the hardware manager describes the system flash, and a
// volume record of its own mounted on it. Programs clear bits as a flash chip's do; an erase sets
// a block back to all ones; addresses outside the chip are refused.
#include "fil_test_jffs_scratch.h"

#include <cstring>

#include "fil_krnl.h"

namespace {

constexpr uint32_t PAGE_SHIFT = 9;
constexpr uint32_t ERASE_SHIFT = 14;   // 32 pages of 512 bytes
constexpr uint32_t PAGES = FIL_SCRATCH_BLOCKS * FIL_SCRATCH_PPB;
constexpr uint32_t PAGE = JFFS_PAGE;
constexpr uint32_t TAG = JFFS_TAG;
constexpr uint32_t NEW_MODE = uint32_t{FIL_S_IFREG} | 0x777;
static_assert((1u << (ERASE_SHIFT - PAGE_SHIFT)) == FIL_SCRATCH_PPB);

uint8_t g_data[FIL_SCRATCH_BYTES];
uint8_t g_spare[PAGES * TAG];
fil_jffs_blk g_blk[FIL_SCRATCH_BLOCKS];
fil_jffs_vol g_vol;
bool g_mounted;
uint32_t g_programs, g_erases;

// The pages a transfer covers: data and spare of each page, or the spare alone.
bool pages_of(uint32_t addr, uint32_t len, bool data, bool spare, uint32_t* first, uint32_t* count) {
  if (!data && !spare) return false;
  uint32_t step = (data ? PAGE : 0) + (spare ? TAG : 0);
  if (addr & (PAGE - 1) || len % step) return false;
  *first = addr >> PAGE_SHIFT;
  *count = len / step;
  return *first < PAGES && *count <= PAGES - *first;
}

int32_t chip_reset(hwm_flash_info*, uint32_t flags) { return (flags & 0xFF) ? ERR_INVAL : ERR_OK; }

int32_t chip_erase(hwm_flash_info*, hwm_flash_erase_rqst* r) {
  for (uint32_t guard = 0; r && guard < FIL_SCRATCH_BLOCKS; r = r->next, ++guard) {
    uint32_t block = r->addr >> ERASE_SHIFT;
    if (r->addr & ((1u << ERASE_SHIFT) - 1) || block >= FIL_SCRATCH_BLOCKS) return ERR_INVAL;
    memset(g_data + (block << ERASE_SHIFT), 0xFF, 1u << ERASE_SHIFT);
    memset(g_spare + block * FIL_SCRATCH_PPB * TAG, 0xFF, FIL_SCRATCH_PPB * TAG);
    ++g_erases;
  }
  return ERR_OK;
}

int32_t chip_read_pages(uint32_t addr, uint32_t len, uint8_t* data, uint8_t* spare) {
  uint32_t first = 0, count = 0;
  if (!pages_of(addr, len, data, spare, &first, &count)) return ERR_INVAL;
  for (uint32_t p = first; p < first + count; ++p) {
    if (data) memcpy(data + (p - first) * PAGE, g_data + p * PAGE, PAGE);
    if (spare) memcpy(spare + (p - first) * TAG, g_spare + p * TAG, TAG);
  }
  return ERR_OK;
}

int32_t chip_read(hwm_flash_info*, uint32_t addr, uint32_t len, void* buf) {
  return chip_read_pages(addr, len, static_cast<uint8_t*>(buf), nullptr);
}

int32_t chip_read_oob(hwm_flash_info*, hwm_flash_xfer* x) { return chip_read_pages(x->addr, x->len, x->data, x->spare); }

void program(uint8_t* cells, const uint8_t* bytes, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) cells[i] &= bytes[i];
}

int32_t chip_write_oob(hwm_flash_info*, hwm_flash_xfer* x) {
  uint32_t first = 0, count = 0;
  if (!pages_of(x->addr, x->len, x->data, x->spare, &first, &count)) return ERR_INVAL;
  for (uint32_t p = first; p < first + count; ++p) {
    if (x->data) program(g_data + p * PAGE, x->data + (p - first) * PAGE, PAGE);
    if (x->spare) program(g_spare + p * TAG, x->spare + (p - first) * TAG, TAG);
    ++g_programs;
  }
  return ERR_OK;
}

hwm_flash_info g_chip = {FIL_SCRATCH_BYTES, ERASE_SHIFT, PAGE_SHIFT, TAG, chip_reset, chip_erase,
                         chip_read,         chip_read_oob, chip_write_oob, nullptr};

// The size stored in a file's attribute node.
int32_t store_size(fil_jffs_rec* r, uint32_t size) {
  fil_jffs_attr_node a{};
  if (fil_jffs_read_attr(&g_vol, r, &a) != ERR_OK) a.mode = NEW_MODE;
  a.size = size;
  return fil_jffs_write_attr(&g_vol, r, &a);
}

}  // namespace

fil_jffs_vol* fil_test_scratch_mount(void) {
  fil_test_scratch_unmount();
  memset(g_data, 0xFF, sizeof g_data);
  memset(g_spare, 0xFF, sizeof g_spare);
  memset(static_cast<void*>(&g_vol), 0, sizeof g_vol);
  g_vol.blk = g_blk;
  g_vol.used = true;
  if (fil_jffs_mount_chip(&g_vol, &g_chip) != ERR_OK) {
    fil_jffs_forget_recs(&g_vol);
    return nullptr;
  }
  g_mounted = true;
  return &g_vol;
}

void fil_test_scratch_unmount(void) {
  if (!g_mounted) return;
  fil_jffs_forget_recs(&g_vol);
  g_mounted = false;
}

fil_jffs_vol* fil_test_scratch_volume(void) { return g_mounted ? &g_vol : nullptr; }

fil_jffs_rec* fil_test_scratch_create(const char* name) {
  if (!g_mounted || !name) return nullptr;
  fil_jffs_lock(&g_vol);
  fil_jffs_rec* r = fil_jffs_create(&g_vol, g_vol.root, name, static_cast<uint32_t>(strlen(name)), NEW_MODE);
  fil_jffs_unlock(&g_vol);
  return r;
}

int32_t fil_test_scratch_write(fil_jffs_rec* r, const void* data, uint32_t offset, uint32_t count) {
  if (!g_mounted || !r || r->vol != &g_vol || !data) return ERR_INVAL;
  // The write routine programs whole pages from its source: a last part page goes through a
  // page of its own, padded with zeros.
  alignas(4) static uint8_t tail[PAGE];
  const uint32_t whole = count & ~(PAGE - 1);
  fil_jffs_lock(&g_vol);
  int32_t e = whole ? fil_jffs_write(&g_vol, r, data, offset, whole) : ERR_OK;
  if (e == ERR_OK && count > whole) {
    memset(tail, 0, sizeof tail);
    memcpy(tail, static_cast<const uint8_t*>(data) + whole, count - whole);
    e = fil_jffs_write(&g_vol, r, tail, offset + whole, count - whole);
  }
  if (e == ERR_OK) e = store_size(r, r->size);
  fil_jffs_unlock(&g_vol);
  return e;
}

int32_t fil_test_scratch_truncate(fil_jffs_rec* r, uint32_t size) {
  if (!g_mounted || !r || r->vol != &g_vol) return ERR_INVAL;
  fil_jffs_lock(&g_vol);
  int32_t e = store_size(r, size);
  fil_jffs_unlock(&g_vol);
  return e;
}

void fil_test_scratch_delete(fil_jffs_rec* r) {
  if (!g_mounted || !r || r->vol != &g_vol) return;
  fil_jffs_lock(&g_vol);
  fil_jffs_delete(&g_vol, r);
  fil_jffs_drop_rec(r);
  fil_jffs_unlock(&g_vol);
}

uint32_t fil_test_scratch_programs(void) { return g_programs; }
uint32_t fil_test_scratch_erases(void) { return g_erases; }
