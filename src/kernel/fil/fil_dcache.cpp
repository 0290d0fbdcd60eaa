// Directory-entry cache: the pool of 230 entries, their hash by parent and name, the list of
// unused entries in order of last use, and pruning. RAM file-system entries are pinned by an
// extra use count and so never pruned.
#include <cstring>

#include "fil_krnl.h"
#include "fil_pvg.h"
#include "hwm_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl_rpt.h"

static const char SRC[] = "fil_dcache";
static const uint32_t PRUNE_PERIOD_S = 60;
static const uint32_t MIN_FREE = 3;

static fil_dentry g_pool[FIL_DENTRY_CNT];
static mem_list g_free;
static mem_list g_lru;   // oldest first
static mem_list g_hash[FIL_DHASH];
static uint32_t g_free_cnt;
static uint32_t g_last_prune;

uint32_t fil_caller_proc(void) {
  uint32_t p = tsk_caller_proc();
  return p < FIL_PROC_CNT ? p : 0;
}

uint32_t fil_caller_task(void) {
  tsk_tcb_type* t = TSK_sch_running ? tsk_running() : nullptr;
  return t && t->id < FIL_TASK_IDS ? t->id : 0;
}


void fil_dcache_boot(void) {
  fil_list_init(&g_free);
  fil_list_init(&g_lru);
  for (auto& b : g_hash) fil_list_init(&b);
  memset(g_pool, 0, sizeof g_pool);
  for (auto& d : g_pool) fil_list_add_tail(&d.lru, &g_free);
  g_free_cnt = FIL_DENTRY_CNT;
  g_last_prune = fil_now();
}

uint32_t fil_dcache_free_cnt(void) { return g_free_cnt; }

uint32_t fil_name_hash(const char* name, uint32_t len) {
  uint32_t h = 0;
  for (uint32_t i = 0; i < len; ++i) {
    uint32_t c = static_cast<uint8_t>(name[i]);
    h = (h + c * 16 + c / 16) * 11;
  }
  return h;
}

static mem_list* bucket(const fil_dentry* parent, uint32_t hash) {
  uint32_t h = hash + static_cast<uint32_t>(reinterpret_cast<uintptr_t>(parent) >> 15);
  return &g_hash[(h ^ (h >> 10)) & (FIL_DHASH - 1)];
}

static uint32_t hash_of(const fil_dentry* parent, const fil_qstr* name) {
  if (parent && parent->d_op && parent->d_op->hash) return parent->d_op->hash(parent, name);
  return fil_name_hash(name->name, name->len);
}

fil_dentry* fil_d_lookup(fil_dentry* parent, const fil_qstr* name) {
  if (!parent || !name) return nullptr;
  uint32_t hash = hash_of(parent, name);
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  if (!mem_hold_take(&h, -1)) return nullptr;
  mem_list* b = bucket(parent, hash);
  fil_dentry* found = nullptr;
  for (mem_list* n = b->next; n != b && !found; n = n->next) {
    fil_dentry* d = FIL_ENTRY(n, fil_dentry, hash_link);
    if (d->parent != parent || d->name.hash != hash) continue;
    bool same = parent->d_op && parent->d_op->compare
                    ? parent->d_op->compare(parent, name, d) == 0
                    : d->name.len == name->len && memcmp(d->name.name, name->name, name->len) == 0;
    if (same) found = d;
  }
  if (found) {
    uint32_t s = TSK_win_dsbl_int();
    if (found->count++ == 0) fil_list_del(&found->lru);
    found->flags |= 1;
    if (s) TSK_win_enbl_int();
  }
  mem_hold_give(&h);
  return found;
}

fil_dentry* fil_dget(fil_dentry* d) {
  if (!d) return d;
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  uint32_t s = TSK_win_dsbl_int();
  if (d->count++ == 0 && d->hashed) fil_list_del(&d->lru);
  if (s) TSK_win_enbl_int();
  mem_hold_give(&h);
  return d;
}

// Returns an entry to the pool with its inode reference; its parent loses a use. Under 68.
static fil_dentry* free_entry(fil_dentry* d) {
  if (d->hashed) {
    fil_list_del(&d->hash_link);
    d->hashed = false;
  }
  fil_list_del(&d->lru);
  fil_list_del(&d->child);
  fil_list_del(&d->alias);
  fil_inode_obj* ino = d->inode;
  fil_dentry* parent = d->parent != d ? d->parent : nullptr;
  d->inode = nullptr;
  d->used = false;
  fil_list_add_tail(&d->lru, &g_free);
  ++g_free_cnt;
  if (ino) fil_iput(ino);
  return parent;
}

void fil_dput(fil_dentry* d) {
  // Releasing a freed entry frees its parent's use in turn; bounded by the tree depth.
  for (uint32_t depth = 0; d && depth < FIL_DENTRY_CNT; ++depth) {
    mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
    mem_hold_take(&h, -1);
    uint32_t s = TSK_win_dsbl_int();
    if (d->count <= 0) {
      if (s) TSK_win_enbl_int();
      mem_hold_give(&h);
      UTL_rpt_err(SRC, __LINE__, 0, "entry released more often than used");
      return;
    }
    bool last = --d->count == 0;
    if (s) TSK_win_enbl_int();
    if (!last) {
      mem_hold_give(&h);
      return;
    }
    if (d->hashed) {
      fil_list_add_tail(&d->lru, &g_lru);
      mem_hold_give(&h);
      return;
    }
    fil_dentry* parent = free_entry(d);
    mem_hold_give(&h);
    d = parent;
  }
}

// Frees up to count unused entries from the oldest end; referenced ones get a second chance.
uint32_t fil_shrink_dcache(uint32_t count) {
  mem_hold hp{TSK_FIL_DCACHE_PRUNE_SMPHR, false};
  if (!mem_hold_take(&hp, -1)) return 0;
  uint32_t freed = 0;
  uint32_t seen = 0;
  for (; freed < count && seen < 2 * FIL_DENTRY_CNT && !fil_list_empty(&g_lru); ++seen) {
    mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
    mem_hold_take(&h, -1);
    if (fil_list_empty(&g_lru)) {
      mem_hold_give(&h);
      break;
    }
    fil_dentry* d = FIL_ENTRY(g_lru.next, fil_dentry, lru);
    fil_list_del(&d->lru);
    if (d->flags & 1) {
      d->flags &= static_cast<uint8_t>(~1);
      fil_list_add_tail(&d->lru, &g_lru);
      mem_hold_give(&h);
      continue;
    }
    if (d->inode && !fil_list_empty(&d->inode->dirty_bufs)) fil_sync_inode(d->inode);
    fil_dentry* parent = free_entry(d);
    mem_hold_give(&h);
    ++freed;
    if (parent) fil_dput(parent);
  }
  mem_hold_give(&hp);
  return freed;
}

void fil_shrink_dcache_parent(fil_dentry* parent) {
  if (!parent) return;
  for (uint32_t round = 0; round < FIL_DENTRY_CNT; ++round) {
    fil_dentry* victim = nullptr;
    mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
    mem_hold_take(&h, -1);
    for (mem_list* n = parent->subdirs.next; n != &parent->subdirs && !victim; n = n->next) {
      fil_dentry* c = FIL_ENTRY(n, fil_dentry, child);
      if (c->count == 0) victim = c;
    }
    fil_dentry* up = victim ? free_entry(victim) : nullptr;
    mem_hold_give(&h);
    if (!victim) return;
    if (up) fil_dput(up);
  }
}

void fil_prune_dcache_periodic(void) {
  uint32_t now = fil_now();
  if (g_free_cnt < MIN_FREE) {
    fil_shrink_dcache(MIN_FREE - g_free_cnt);
    g_last_prune = now;
  } else if (now - g_last_prune >= PRUNE_PERIOD_S) {
    fil_shrink_dcache(1);
    g_last_prune = now;
  }
}

fil_dentry* fil_d_alloc(fil_dentry* parent, const fil_qstr* name) {
  if (!name || name->len >= FIL_NAME_MAX) return fil_err_ptr<fil_dentry>(ERR_NAMETOOLONG);
  for (uint32_t tries = 0; g_free_cnt == 0 && tries < FIL_DENTRY_CNT; ++tries)
    if (fil_shrink_dcache(1) == 0) break;
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  if (fil_list_empty(&g_free)) {
    mem_hold_give(&h);
    return fil_err_ptr<fil_dentry>(ERR_NOMEM);
  }
  fil_dentry* d = FIL_ENTRY(g_free.next, fil_dentry, lru);
  fil_list_del(&d->lru);
  --g_free_cnt;
  memset(d, 0, sizeof *d);
  fil_list_init(&d->hash_link);
  fil_list_init(&d->lru);
  fil_list_init(&d->child);
  fil_list_init(&d->subdirs);
  fil_list_init(&d->alias);
  memcpy(d->iname, name->name, name->len);
  d->iname[name->len] = 0;
  d->name.name = d->iname;
  d->name.len = name->len;
  d->name.hash = hash_of(parent, name);
  d->count = 1;
  d->used = true;
  d->time = fil_now();
  if (parent) {
    d->parent = parent;
    d->sb = parent->sb;
    d->d_op = parent->d_op;
    ++parent->count;   // the child's hold on its parent (the parent is in use by the caller)
    fil_list_add_tail(&d->child, &parent->subdirs);
  } else {
    d->parent = d;
  }
  mem_hold_give(&h);
  return d;
}

fil_dentry* fil_d_alloc_root(fil_inode_obj* root) {
  if (!root) return nullptr;
  fil_qstr q{"/", 1, 0};
  fil_dentry* d = fil_d_alloc(nullptr, &q);
  if (fil_is_err(d)) return nullptr;
  d->sb = root->sb;
  fil_d_instantiate(d, root);
  return d;
}

void fil_d_instantiate(fil_dentry* d, fil_inode_obj* i) {
  if (!d) return;
  if (i) fil_list_add_tail(&d->alias, &i->aliases);
  d->inode = i;
}

void fil_d_add(fil_dentry* d, fil_inode_obj* i) {
  if (!d) return;
  fil_d_instantiate(d, i);
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  if (!d->hashed) {
    fil_list_add_tail(&d->hash_link, bucket(d->parent, d->name.hash));
    d->hashed = true;
  }
  mem_hold_give(&h);
}

void fil_d_delete(fil_dentry* d) {
  if (!d) return;
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  if (d->hashed) {
    fil_list_del(&d->hash_link);
    d->hashed = false;
  }
  // An unused entry that is no longer hashed leaves the unused list; its last release frees it.
  if (d->count == 0) fil_list_del(&d->lru);
  mem_hold_give(&h);
}

// The entry takes the target's name and place; the target leaves the hash.
void fil_d_move(fil_dentry* d, fil_dentry* target) {
  if (!d || !target || d == target) return;
  mem_hold h{TSK_FIL_DCACHE_SMPHR, false};
  mem_hold_take(&h, -1);
  if (d->hashed) fil_list_del(&d->hash_link);
  if (target->hashed) fil_list_del(&target->hash_link);
  target->hashed = false;
  // Swap names: the target carries the old name out of the tree.
  char tmp[FIL_NAME_MAX];
  uint32_t tlen = target->name.len, thash = target->name.hash;
  memcpy(tmp, target->iname, FIL_NAME_MAX);
  memcpy(target->iname, d->iname, FIL_NAME_MAX);
  target->name.len = d->name.len;
  target->name.hash = d->name.hash;
  memcpy(d->iname, tmp, FIL_NAME_MAX);
  d->name.len = tlen;
  d->name.hash = thash;
  fil_dentry* old_parent = d->parent;
  fil_dentry* new_parent = target->parent;
  if (old_parent != new_parent) {
    fil_list_del(&d->child);
    fil_list_add_tail(&d->child, &new_parent->subdirs);
    fil_list_del(&target->child);
    fil_list_add_tail(&target->child, &old_parent->subdirs);
    d->parent = new_parent;
    target->parent = old_parent;
  }
  fil_list_add_tail(&d->hash_link, bucket(d->parent, d->name.hash));
  d->hashed = true;
  if (target->count == 0) fil_list_del(&target->lru);
  mem_hold_give(&h);
}

bool fil_d_is_ancestor(const fil_dentry* anc, const fil_dentry* d) {
  for (uint32_t i = 0; d && i < FIL_DENTRY_CNT; ++i) {
    if (d == anc) return true;
    if (d->parent == d) return false;
    d = d->parent;
  }
  return false;
}

// ---- file-system self-test support ----
// Stand-alone directory objects on the routine's stack drive the cache through paths that
// ordinary use seldom reaches. The stand-alone entry is held by the routine itself, so that
// releasing a child never frees it, and every child entry is released again before the
// routine returns: nothing in the cache refers to the stack once it is gone.

namespace {

struct standalone {
  fil_dentry d;
  fil_inode_obj i;
  fil_super_blk sb;
};

void standalone_init(standalone* s) {
  memset(static_cast<void*>(s), 0, sizeof *s);
  fil_list_init(&s->d.hash_link);
  fil_list_init(&s->d.lru);
  fil_list_init(&s->d.child);
  fil_list_init(&s->d.subdirs);
  fil_list_init(&s->d.alias);
  fil_list_init(&s->sb.files);
  s->d.inode = &s->i;
  s->d.parent = &s->d;
  s->d.count = 1;   // the routine's own hold
}

int32_t test_ret_one(fil_inode_obj*, fil_file*) { return 1; }

fil_inode_ops lookup_only(int32_t (*lookup)(fil_inode_obj*, fil_dentry*)) {
  fil_inode_ops ops{};
  ops.lookup = lookup;
  return ops;
}

const fil_inode_ops NEG_IOPS = lookup_only(fil_dcache_test_neg_lookup);
const fil_inode_ops BAD_IOPS = lookup_only(fil_dcache_test_bad_lookup);
const fil_file_ops OPEN_FOPS = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, test_ret_one, nullptr, nullptr};

}  // namespace

const fil_inode_ops* const fil_dcache_test_neg_iops = &NEG_IOPS;
const fil_inode_ops* const fil_dcache_test_bad_iops = &BAD_IOPS;
const fil_file_ops* const fil_dcache_test_open_fops = &OPEN_FOPS;

int32_t fil_dcache_test_neg_lookup(fil_inode_obj*, fil_dentry* d) {
  d->inode = nullptr;
  return ERR_OK;
}

int32_t fil_dcache_test_bad_lookup(fil_inode_obj*, fil_dentry*) { return FIL_TEST_BAD_LOOKUP; }

int32_t fil_dcache_test_lookup_create(void) {
  standalone s;
  standalone_init(&s);
  s.i.i_op = &NEG_IOPS;
  static const char TEXT[] = "testfile";
  fil_nameidata nd{};
  nd.dentry = &s.d;
  nd.last = {TEXT, 8, fil_name_hash(TEXT, 8)};
  nd.last_type = FIL_LAST_NORM;
  fil_dentry* first = fil_lookup_create(&nd, false);   // the whole text: a negative entry
  nd.last.len = 7;
  nd.last.hash = fil_name_hash(TEXT, 7);
  fil_dentry* second = fil_lookup_create(&nd, false);   // "testfil" before "e": not found
  if (!fil_is_err(first)) fil_dput(first);
  if (!fil_is_err(second)) fil_dput(second);
  return fil_is_err(second) ? fil_ptr_err(second) : ERR_OK;
}

int32_t fil_dcache_test_lookup_err(void) {
  standalone s;
  standalone_init(&s);
  s.i.i_op = &BAD_IOPS;
  fil_qstr q{"dummy.fil", 9, 1};
  fil_dentry* d = fil_lookup_hash(&q, &s.d);
  if (fil_is_err(d)) return fil_ptr_err(d);
  intptr_t v = reinterpret_cast<intptr_t>(d);
  if (v < 0) return static_cast<int32_t>(v);   // an object-range code, passed on as it is
  fil_dput(d);
  return ERR_OK;
}

int32_t fil_dcache_test_file_pool(void) {
  standalone s;
  standalone_init(&s);
  static fil_file* taken[FIL_FILE_CNT];
  uint32_t n = 0;
  while (n < FIL_FILE_CNT) {
    fil_file* f = fil_get_empty_file();
    if (fil_is_err(f)) break;
    taken[n++] = f;
  }
  fil_file* f = fil_dentry_open(fil_dget(&s.d), nullptr, 0);   // no record free: -22
  if (!fil_is_err(f)) fil_fput(f);
  while (n) fil_fput(taken[--n]);
  s.i.f_op = &OPEN_FOPS;
  s.i.sb = &s.sb;
  f = fil_dentry_open(fil_dget(&s.d), nullptr, 4);   // open refuses with 1: undone
  // The open operation's own result comes back in place of the record.
  intptr_t v = reinterpret_cast<intptr_t>(f);
  if (fil_is_err(f) || (v > 0 && v < 0x1000)) return static_cast<int32_t>(v);
  fil_fput(f);
  return ERR_OK;
}

// A card in a reader of the host is a pilot's card: only card images are written.
static bool card_may_be_written(void) {
  const uint8_t CARD0_MINOR = 4;
  return hwm_simdev_is_open(CARD0_MINOR) && !hwm_simdev_is_host_drive(CARD0_MINOR);
}

void fil_dcache_test_hidden_name(void) {
  static const char* const PATHS[] = {"/mnt/card0/fatfile.tst", "/shr_mem/ramfile.tst"};
  for (const char* path : PATHS) {
    if (strncmp(path, "/mnt/card0/", 11) == 0 && !card_may_be_written()) continue;
    int32_t h1 = FIL_vfs_open(path, FIL_O_CREAT, 0x777);
    if (h1 < 0) continue;   // no volume there: nothing to test
    fil_file* f = fil_vfs_handle_file(h1);
    fil_dentry* d = f ? f->dentry : nullptr;
    if (d) --d->name.len;
    int32_t h2 = FIL_vfs_open(path, FIL_O_READ, 0x777);
    if (d) ++d->name.len;
    if (h2 >= 0) FIL_vfs_close(h2);
    FIL_vfs_close(h1);
    FIL_vfs_delete(path);
  }
}

void fil_dcache_test_ws(void) {
  fil_dcache_test_lookup_create();
  fil_dcache_test_file_pool();
  fil_dcache_test_hidden_name();
  fil_dcache_test_lookup_err();
}
