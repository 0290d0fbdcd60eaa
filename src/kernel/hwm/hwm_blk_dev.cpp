// The block-device layer: device lookups by number, the device nodes under "/dev", the file and
// page operations of a device node, submission of buffer runs to a minor's block operations,
// and the pool of 32768 buffer heads with the global dirty list and its write-back in batches.
#include "hwm_krnl.h"

#include <cstdio>
#include <cstring>

#include "fil_pvg.h"
#include "mem_krnl.h"
#include "tsk_pvg.h"
#include "utl_rpt.h"

static const char SRC[] = "hwm_blk_dev";

namespace {

enum : uint32_t {
  WAIT_HEAD_MS = 20000,
  EXHAUSTED_MS = 4000,
  MODE1_PASSES = 0x100000,
  MODE0_PASSES = HWM_BUF_CNT / HWM_BUF_BATCH + 2,
  ALL_DEVICES = 0xFFFF,
};

hwm_buf_head g_pool[HWM_BUF_CNT];
mem_list g_free;
mem_list g_dirty;
uint32_t g_nr_free;
uint32_t g_nr_used;
uint32_t g_max_used;
uint32_t g_waiting;
uint32_t g_nr_errs;
uint32_t g_nr_dirty;

void l_init(mem_list* l) { l->next = l->prev = l; }
void l_del(mem_list* n) {
  n->prev->next = n->next;
  n->next->prev = n->prev;
  n->next = n->prev = n;
}
void l_add_tail(mem_list* n, mem_list* h) {
  n->prev = h->prev;
  n->next = h;
  h->prev->next = n;
  h->prev = n;
}

void zero_head(hwm_buf_head* bh) {
  memset(static_cast<void*>(bh), 0, sizeof *bh);
  l_init(&bh->link);
  l_init(&bh->inode_link);
}

uint32_t buf_bytes(const hwm_buf_head* bh) { return 1u << bh->shift; }

// Takes the head off the dirty list, keeping the count right.
void undirty(hwm_buf_head* bh) {
  if (bh->state & HWM_BH_DIRTY) {
    bh->state &= static_cast<uint8_t>(~HWM_BH_DIRTY);
    if (g_nr_dirty) --g_nr_dirty;
  }
  l_del(&bh->link);
  l_del(&bh->inode_link);
}

hwm_dev_class* class_of(uint16_t devno) {
  hwm_dev_class* c = hwm_dev_class_at(static_cast<uint8_t>(devno >> 8));
  return c && c->used && c->major == (devno >> 8) ? c : nullptr;
}

}  // namespace

// ---- device table ----

int32_t hwm_dev_check(uint16_t devno) { return class_of(devno) ? ERR_OK : ERR_NODEV; }

int32_t hwm_dev_get_minor(uint16_t devno, hwm_dev_minor** out) {
  hwm_dev_class* c = class_of(devno);
  if (!c) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no device class under the major");
    return ERR_NODEV;
  }
  uint8_t minor = static_cast<uint8_t>(devno);
  if (minor >= c->cnt) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "minor out of range");
    return ERR_NODEV;
  }
  if (!c->minors || c->minors[minor].size == 0) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "no medium");
    return ERR_NOTBLK;
  }
  if (out) *out = &c->minors[minor];
  return ERR_OK;
}

const char* hwm_dev_name(uint16_t devno) {
  hwm_dev_class* c = class_of(devno);
  uint8_t minor = static_cast<uint8_t>(devno);
  if (!c || !c->names || minor >= c->cnt || !c->names[minor]) return "err_dev";
  return c->names[minor];
}

int32_t hwm_dev_make_nodes(void) {
  int32_t r = FIL_vfs_mkdir("/dev", 0x755);
  if (r != ERR_OK && r != ERR_EXIST) return r;
  r = ERR_OK;
  for (uint32_t major = 0; major < HWM_DEV_CLASS_CNT; ++major) {
    hwm_dev_class* c = hwm_dev_class_at(static_cast<uint8_t>(major));
    if (!c || !c->used || !c->names) continue;
    for (uint32_t m = 0; m < c->cnt; ++m) {
      if (!c->names[m]) continue;
      char path[FIL_PATH_MAX];
      snprintf(path, sizeof path, "/dev//%s", c->names[m]);
      int32_t e = fil_vfs_mknod(path, FIL_S_IFBLK | 0x755, hwm_devno(static_cast<uint8_t>(major), static_cast<uint8_t>(m)));
      if (e != ERR_OK && e != ERR_EXIST && r == ERR_OK) r = e;
    }
  }
  return r;
}

int32_t hwm_blk_dev_sector_size(uint16_t devno) {
  hwm_dev_minor* m = nullptr;
  int32_t r = hwm_dev_get_minor(devno, &m);
  return r != ERR_OK ? r : static_cast<int32_t>(1u << m->sect_shift);
}

int32_t hwm_blk_dev_erase_path(const char* path) {
  int32_t h = FIL_vfs_open(path, FIL_O_READ | FIL_O_WRITE, 0);
  if (h < 0) return h;
  uint32_t fill = 255;
  int32_t r = FIL_vfs_ioctl(h, HWM_BLK_IOCTL_ERASE, reinterpret_cast<uintptr_t>(&fill), sizeof fill);
  FIL_vfs_close(h);
  return r;
}

// ---- device nodes ----

static int32_t blk_readpage(fil_file* f, mem_page* pg) { return hwm_buffers_read_page(f, pg, hwm_blk_dev_get_block); }
static int32_t blk_writepage(mem_page* pg) { return hwm_buffers_write_file_page(pg, hwm_blk_dev_get_block); }
static int32_t blk_prepare(fil_file* f, mem_page* pg, uint32_t from, uint32_t to) {
  return hwm_buffers_prepare(f, pg, from, to, hwm_blk_dev_get_block);
}
static const mem_page_ops BLK_PAGE_OPS = {blk_readpage, blk_writepage, nullptr, blk_prepare, hwm_buffers_commit, nullptr};

const fil_file_ops hwm_blk_dev_fops = {fil_generic_llseek, fil_generic_read, fil_generic_write, nullptr, hwm_blk_dev_ioctl,
                                       nullptr,            hwm_blk_dev_open, nullptr,           nullptr};

const fil_file_ops* hwm_blk_dev_node_fops(uint16_t devno) {
  if ((devno >> 8) != HWM_DSPL_MAJOR) return &hwm_blk_dev_fops;
  const hwm_dev_class* c = hwm_dev_class_at(HWM_DSPL_MAJOR);
  return c && c->data ? static_cast<const fil_file_ops*>(c->data) : nullptr;
}

int32_t hwm_blk_dev_open(fil_inode_obj* i, fil_file*) {
  if (!i) return ERR_NODEV;
  hwm_dev_class* c = class_of(i->rdev);
  if (!c || !c->minors) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "block device without minor records");
    return ERR_NODEV;
  }
  uint8_t minor = static_cast<uint8_t>(i->rdev);
  if (minor >= c->cnt) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "minor out of range");
    return ERR_NODEV;
  }
  // The class's open refreshes the minor (a card may have been changed).
  int32_t r = c->ops && c->ops->open ? c->ops->open(minor) : ERR_OK;
  const hwm_dev_minor& m = c->minors[minor];
  if (r == ERR_OK && m.size == 0) r = ERR_NOTBLK;   // no medium
  if (i->data.ops != &BLK_PAGE_OPS) {
    if (i->data.nrpages == 0) {
      mem_mapping_init(&i->data, i, &BLK_PAGE_OPS, 0);
    } else {
      i->data.ops = &BLK_PAGE_OPS;
      i->data.flags = 0;
    }
  }
  i->mapping = &i->data;
  // What is cached of an earlier medium and unused goes; a mounted volume's buffers stay.
  mem_cache_invalidate(&i->data);
  i->size = m.size;
  i->blksize = 1u << m.sect_shift;
  return r;
}

int32_t hwm_blk_dev_ioctl(fil_inode_obj* i, fil_file*, uint32_t cmd, uintptr_t arg, uint32_t size) {
  hwm_dev_class* c = i ? class_of(i->rdev) : nullptr;
  if (!c || !c->minors) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device control of a device without minor records");
    return ERR_NODEV;
  }
  if (size != 4) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device control value of a wrong size");
    return ERR_INVAL;
  }
  uint32_t value = 0;
  if (mem_copy_from_user(&value, reinterpret_cast<const void*>(arg), sizeof value)) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device control value unreadable");
    return ERR_FAULT;
  }
  if (!c->ops || !c->ops->ctrl) {
    UTL_rpt_err(SRC, __LINE__, UTL_RPT_FATAL, "device without control operation");
    return ERR_NOT_SUPPORTED;
  }
  return c->ops->ctrl(static_cast<uint8_t>(i->rdev), cmd, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

int32_t hwm_blk_dev_get_block(fil_inode_obj* i, uint32_t block, hwm_buf_head* bh, uint32_t) {
  uint64_t end = (static_cast<uint64_t>(block) + 1) << bh->shift;
  if (end > i->size) return ERR_INVAL;   // nothing of the device lies there
  bh->state |= HWM_BH_MAPPED;
  bh->dev = i->rdev;
  bh->block = block;
  return ERR_OK;
}

// ---- submitting buffers ----

// Length of the run at bufs[0]: consecutive blocks whose data lie back to back, of one device
// and one size.
static uint32_t run_length(hwm_buf_head* const* bufs, uint32_t count) {
  uint32_t n = 1;
  while (n < count && bufs[n]->block == bufs[n - 1]->block + 1 && bufs[n]->data == bufs[n - 1]->data + buf_bytes(bufs[n - 1]) &&
         bufs[n]->dev == bufs[0]->dev && bufs[n]->shift == bufs[0]->shift)
    ++n;
  return n;
}

int32_t hwm_blk_dev_read_bufs(hwm_buf_head* const* bufs, uint32_t count) {
  if (!bufs || !count) return ERR_OK;
  hwm_dev_minor* m = nullptr;
  int32_t r = hwm_dev_get_minor(bufs[0]->dev, &m);
  if (r != ERR_OK) return r;
  if (!m->ops || !m->ops->read_blocks) return ERR_NOT_SUPPORTED;
  for (uint32_t k = 1; k < count; ++k)
    if (bufs[k]->dev != bufs[0]->dev) return ERR_INVAL;
  return m->ops->read_blocks(bufs, count, run_length(bufs, count));
}

int32_t hwm_blk_dev_write_bufs(hwm_buf_head* const* bufs, uint32_t count) {
  int32_t result = 0;
  for (uint32_t at = 0; at < count;) {
    uint32_t n = run_length(bufs + at, count - at);
    hwm_dev_minor* m = nullptr;
    int32_t r = hwm_dev_get_minor(bufs[at]->dev, &m);
    if (r == ERR_OK && (!m->ops || !m->ops->write_blocks)) r = ERR_NOT_SUPPORTED;
    if (r == ERR_OK) r = m->ops->write_blocks(bufs + at, n, n);
    if (r != ERR_OK) {
      r = ERR_OK;
      for (uint32_t k = 0; k < n; ++k) {
        int32_t e = m && m->ops && m->ops->write_blocks ? m->ops->write_blocks(bufs + at + k, 1, 1) : ERR_NODEV;
        if (e != ERR_OK) {
          if (bufs[at + k]->fails < 0xFF) ++bufs[at + k]->fails;
          r |= e;
        }
      }
    }
    result |= r;
    at += n;
  }
  return result;
}

// ---- buffer heads ----

void hwm_buf_init_pool(void) {
  l_init(&g_free);
  l_init(&g_dirty);
  for (auto& bh : g_pool) {
    zero_head(&bh);
    l_add_tail(&bh.link, &g_free);
  }
  g_nr_free = HWM_BUF_CNT;
  g_nr_used = 0;
  g_max_used = HWM_BUF_CNT;
  g_waiting = 0;
  g_nr_errs = 0;
  g_nr_dirty = 0;
}

uint32_t hwm_buf_free_cnt(void) { return g_nr_free; }
uint32_t hwm_buf_dirty_cnt(void) { return g_nr_dirty; }
uint32_t hwm_buf_get_nr_errs(void) { return g_nr_errs; }

static bool pool_ready() { return g_free.next != nullptr; }

hwm_buf_head* hwm_buf_alloc(void) {
  if (!pool_ready()) hwm_buf_init_pool();
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold wait{HWM_SEM_BUFFERS_WAIT, false};
  mem_hold_take(&h, -1);
  if (g_waiting) {
    mem_hold_give(&h);
    mem_hold_take(&wait, WAIT_HEAD_MS);
    mem_hold_take(&h, -1);
  }
  if (g_nr_used >= g_max_used || fil_list_empty(&g_free)) {
    uint32_t start = tsk_ms_counter;
    ++g_waiting;
    for (uint32_t round = 0; round < EXHAUSTED_MS; ++round) {
      mem_hold_give(&h);
      bool sched = tsk_caller_is_sched_task();
      if (round && sched) TSK_pvg_suspend(1);
      uint32_t freed = mem_cache_shrink_buffers(1);
      mem_hold_take(&h, -1);
      if (!fil_list_empty(&g_free) && g_nr_used < g_max_used) break;
      if (tsk_ms_counter - start >= EXHAUSTED_MS || (!sched && !freed)) break;
    }
    --g_waiting;
  }
  hwm_buf_head* bh = nullptr;
  if (!fil_list_empty(&g_free) && g_nr_used < g_max_used) {
    bh = FIL_ENTRY(g_free.next, hwm_buf_head, link);
    l_del(&bh->link);
    zero_head(bh);
    bh->count = 1;
    --g_nr_free;
    ++g_nr_used;
  }
  mem_hold_give(&wait);
  mem_hold_give(&h);
  return bh;
}

void hwm_buf_free(hwm_buf_head* bh) {
  if (!bh) return;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  undirty(bh);
  zero_head(bh);
  l_add_tail(&bh->link, &g_free);
  ++g_nr_free;
  if (g_nr_used) --g_nr_used;
  mem_hold_give(&h);
}

void hwm_buf_mark_dirty(hwm_buf_head* bh) {
  if (!bh) return;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  if (!(bh->state & HWM_BH_DIRTY)) {
    bh->state |= HWM_BH_DIRTY;
    ++g_nr_dirty;
    l_del(&bh->link);
    l_add_tail(&bh->link, &g_dirty);
  }
  mem_hold_give(&h);
}

void hwm_buf_clear_dirty(hwm_buf_head* bh) {
  if (!bh) return;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  undirty(bh);
  bh->fails = 0;
  mem_hold_give(&h);
}

void hwm_buf_unmap(hwm_buf_head* bh) {
  if (!bh || !(bh->state & HWM_BH_MAPPED)) return;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  undirty(bh);
  bh->dev = 0;
  bh->block = 0;
  bh->fails = 0;
  bh->state = 0;
  mem_hold_give(&h);
}

// Writes the batch in groups of one device; a group written whole leaves the dirty list.
int32_t hwm_buf_write_batch(hwm_buf_head* const* batch, uint32_t count) {
  bool failed = false;
  for (uint32_t at = 0; at < count;) {
    uint32_t n = 1;
    while (at + n < count && batch[at + n]->dev == batch[at]->dev) ++n;
    if (hwm_blk_dev_write_bufs(batch + at, n) == 0) {
      for (uint32_t k = 0; k < n; ++k) {
        hwm_buf_head* bh = batch[at + k];
        if (bh->state & HWM_BH_DIRTY) undirty(bh);
        bh->fails = 0;
      }
    } else {
      failed = true;
    }
    at += n;
  }
  if (!failed) return ERR_OK;
  ++g_nr_errs;
  return ERR_IO;
}

int32_t hwm_buf_sync_pass(uint32_t devno, uint32_t mode) {
  if (!pool_ready()) return ERR_OK;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  hwm_buf_head* batch[HWM_BUF_BATCH];
  uint32_t n = 0;
  for (mem_list* l = g_dirty.next; l != &g_dirty && n < HWM_BUF_BATCH;) {
    hwm_buf_head* bh = FIL_ENTRY(l, hwm_buf_head, link);
    l = l->next;
    bool other = devno != ALL_DEVICES && bh->dev != devno;
    bool locked = (bh->state & HWM_BH_LOCKED) || (bh->page && (bh->page->flags & MEM_PG_LOCKED));
    if (!other && !locked && (mode == 0 || bh->fails == 0)) {
      batch[n++] = bh;
    } else if (mode == 1 && bh->fails > 1) {
      undirty(bh);   // given up: it failed twice
    }
  }
  int32_t r = n ? hwm_buf_write_batch(batch, n) : ERR_OK;
  mem_hold_give(&h);
  if (r != ERR_OK) return r;
  return n == HWM_BUF_BATCH ? ERR_AGAIN : ERR_OK;
}

static int32_t sync_full(uint32_t devno) {
  int32_t r = ERR_OK;
  for (uint32_t k = 0; k < MODE0_PASSES; ++k) {
    r = hwm_buf_sync_pass(devno, 0);
    if (r != ERR_AGAIN) break;
  }
  if (r != ERR_OK && r != ERR_AGAIN) {
    for (uint32_t k = 0; k < MODE1_PASSES; ++k)
      if (hwm_buf_sync_pass(devno, 1) == ERR_OK) break;
  }
  return r == ERR_AGAIN ? ERR_OK : r;
}

int32_t hwm_buf_sync_dev(uint16_t devno) { return sync_full(devno); }
int32_t hwm_buf_sync_all(void) { return sync_full(ALL_DEVICES); }

int32_t hwm_blk_sync_all(void) {
  int32_t r = hwm_buf_sync_all();
  hwm_dev_sync_all();
  return r;
}

bool hwm_blk_has_dirty(void) { return g_nr_dirty != 0; }

// ---- inode buffer lists ----

void hwm_buf_add_to_inode(hwm_buf_head* bh, fil_inode_obj* i) {
  if (!bh || !i) return;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  l_del(&bh->inode_link);
  l_add_tail(&bh->inode_link, &i->dirty_bufs);
  mem_hold_give(&h);
}

void hwm_buf_free_list(mem_list* list) {
  enum : uint32_t { FREE_LIST_MAX = 199999 };
  for (uint32_t n = 0; list && n < FREE_LIST_MAX && list->next != list; ++n)
    hwm_buf_free(FIL_ENTRY(list->next, hwm_buf_head, inode_link));
}

int32_t hwm_buf_fsync_inode(mem_list* list) {
  if (!list) return ERR_INVAL;
  mem_hold h{HWM_SEM_BUFFERS, false};
  mem_hold_take(&h, -1);
  hwm_buf_head* batch[HWM_BUF_BATCH];
  uint32_t n = 0;
  int32_t r = ERR_OK;
  for (uint32_t guard = 0; guard < HWM_BUF_CNT && r == ERR_OK; ++guard) {
    bool last = list->next == list;
    if (!last) {
      hwm_buf_head* bh = FIL_ENTRY(list->next, hwm_buf_head, inode_link);
      l_del(&bh->inode_link);
      if (bh->state & HWM_BH_DIRTY) batch[n++] = bh;
    }
    if (n && (n == HWM_BUF_BATCH || last)) {
      r = hwm_buf_write_batch(batch, n);
      n = 0;
      mem_hold_give(&h);
      mem_hold_take(&h, -1);
    }
    if (last) break;
  }
  mem_hold_give(&h);
  return r;
}

// ---- texts as the first page of an inode ----

int32_t hwm_blk_dev_write_text(fil_inode_obj* i, const char* text, uint32_t len) {
  if (!i || !text || len == 0 || len > MEM_PAGE) return ERR_INVAL;
  mem_mapping* m = i->mapping;
  mem_page* pg = m ? mem_cache_grab(m, 0, 1) : nullptr;
  if (!pg) return ERR_NOMEM;
  pg->flags &= static_cast<uint16_t>(~MEM_PG_LOCKED);
  int32_t r = m->ops && m->ops->prepare_write ? m->ops->prepare_write(nullptr, pg, 0, len - 1) : ERR_OK;
  if (r == ERR_OK) {
    memcpy(mem_host_ptr(pg->addr), text, len - 1);
    if (m->ops && m->ops->commit_write) m->ops->commit_write(nullptr, pg, 0, len - 1);
    int32_t w = m->ops && m->ops->writepage ? m->ops->writepage(pg) : ERR_OK;
    if (w < 0) r = w;
    fil_mark_inode_dirty(i);
  }
  mem_cache_put(pg);
  return r;
}
