// The SYSTEM UPLOAD page's upload description: the description file read with the document
// library through the application's parser environment and walked into the title and the entry
// table; the group table of a region file; and the check of a region's stored check value
// against the CRC-32 of the file's bytes before it is sent.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cfgdisp_upld.h"
#include "cfgdisp_xml_env.h"
#include "dom_xml.h"
#include "fil_pvg.h"
#include "iop_rgn_file.h"
#include "utl_bytes.h"

namespace {

enum : uint32_t {
  DESC_FLAGS = DOM_F_TRIM | DOM_F_KEEP_UNKNOWN,
  DESC_CHUNK = 256,
  GRP_NAME_AT = 112,
  OPEN_READ = 4,     // the file calls' read-only open
};
constexpr int32_t IGNORED = -2;   // past the table's room: elements of this item are ignored
const char CARD[] = "/mnt/card0/";

// ---- the parser environment as the document library's callbacks ----

void env_close(dom_doc*, int32_t h) { cdp_cnfg_xml_env.close(h); }
int32_t env_open(dom_doc*, const char* path, uint32_t mode) { return cdp_cnfg_xml_env.open(path, mode); }
int32_t env_read(dom_doc*, int32_t h, void* buf, uint32_t len) { return cdp_cnfg_xml_env.read(h, buf, len); }
void env_msg(dom_doc*, const char* fmt, va_list ap) {
  char text[CFG_XML_PRINT_SIZE];
  vsnprintf(text, sizeof text, fmt, ap);
  cdp_cnfg_xml_env.print("%s", text);
}
// The pool's blocks are 4-byte aligned; the document's records hold pointers and want 8. Each
// block is taken 16 bytes larger and handed out 8-aligned, with its shift and size in the 8
// bytes before it.
struct block_hdr {
  uint32_t shift, size;
};
void* env_alloc(dom_doc*, uint32_t n) {
  if (n > 0xFFFFFFFFu - 16) return nullptr;
  auto* raw = static_cast<uint8_t*>(cdp_cnfg_xml_env.alloc(n + 16));
  if (!raw) return nullptr;
  const uintptr_t at = (reinterpret_cast<uintptr_t>(raw) + 8 + 7) & ~uintptr_t{7};
  const block_hdr h = {static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(raw)), n};
  memcpy(reinterpret_cast<void*>(at - sizeof h), &h, sizeof h);
  return reinterpret_cast<void*>(at);
}
block_hdr hdr_of(const void* p) {
  block_hdr h;
  memcpy(&h, static_cast<const uint8_t*>(p) - sizeof h, sizeof h);
  return h;
}
void env_free(dom_doc*, void* p) {
  if (p) cdp_cnfg_xml_env.free(static_cast<uint8_t*>(p) - hdr_of(p).shift);
}
void* env_realloc(dom_doc* d, void* p, uint32_t n) {
  void* q = env_alloc(d, n);
  if (!q || !p) return q;
  const uint32_t had = hdr_of(p).size;
  memcpy(q, p, had < n ? had : n);
  env_free(d, p);
  return q;
}

dom_io_ops env_ops() {
  dom_io_ops o{};
  o.close = env_close;
  o.open = env_open;
  o.read = env_read;
  o.msg = env_msg;
  o.free = env_free;
  o.alloc = env_alloc;
  o.realloc = env_realloc;
  return o;
}

// ---- the description ----

void copy_text(char* dst, uint32_t size, const char* src) {
  const size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) memcpy(dst, src, n);
  dst[n] = 0;
}

// Leading decimal digits as a byte (no digits: 0).
uint8_t number_of(const char* s) {
  uint32_t v = 0;
  for (; s && *s >= '0' && *s <= '9'; ++s) v = v * 10 + static_cast<uint32_t>(*s - '0');
  return static_cast<uint8_t>(v);
}

// A file named by a card document: a relative name without ".." that fits its field.
bool file_name_ok(const char* s) { return dom_name_is_local(s, CNFG_UPLD_FILE); }

bool is(const char* a, const char* b) { return a && strcmp(a, b) == 0; }

cnfg_upld_entry* cur_entry(cnfg_upld_desc* d) { return d->cur_entry >= 0 ? &d->entry[d->cur_entry] : nullptr; }
cnfg_upld_rgn* cur_rgn(cnfg_upld_desc* d) {
  cnfg_upld_entry* e = cur_entry(d);
  return e && d->cur_rgn >= 0 ? &e->rgn[d->cur_rgn] : nullptr;
}
cnfg_upld_cfg* cur_cfg(cnfg_upld_desc* d) {
  cnfg_upld_entry* e = cur_entry(d);
  return e && d->cur_cfg >= 0 ? &e->cfg[d->cur_cfg] : nullptr;
}

// The next item of a kind: its index, or IGNORED once the entry holds four (or there is no
// entry to hold it).
int32_t next_item(const cnfg_upld_desc* d, int32_t cur) {
  if (d->cur_entry < 0 || cur == IGNORED) return IGNORED;
  return cur + 1 < static_cast<int32_t>(CNFG_UPLD_ITEMS) ? cur + 1 : IGNORED;
}

int32_t visit(void* user, dom_node* n) {
  auto* d = static_cast<cnfg_upld_desc*>(user);
  if (n->type != DOM_ELEM) return 0;
  const char* name = n->name;
  const char* up = n->parent ? n->parent->name : "";
  const char* v = n->text ? n->text : "";
  if (is(name, "upload")) {
    d->cur_entry = -1;
  } else if (is(name, "name") && is(up, "upload")) {
    copy_text(d->title, sizeof d->title, v);
  } else if (is(name, "entry")) {
    d->cur_entry = d->cur_entry == IGNORED || d->cur_entry + 1 >= static_cast<int32_t>(CNFG_UPLD_ENTRIES) ? IGNORED
                                                                                                         : d->cur_entry + 1;
    if (cnfg_upld_entry* e = cur_entry(d)) memset(e, 0, sizeof *e);
    d->cur_rgn = d->cur_cfg = -1;
  } else if (is(name, "name") && is(up, "entry")) {
    if (cnfg_upld_entry* e = cur_entry(d)) copy_text(e->name, sizeof e->name, v);
  } else if (is(name, "region")) {
    d->cur_rgn = next_item(d, d->cur_rgn);
  } else if (is(name, "config")) {
    d->cur_cfg = next_item(d, d->cur_cfg);
  } else if (is(name, "file") && is(up, "region")) {
    if (cnfg_upld_rgn* r = cur_rgn(d); r && file_name_ok(v)) {
      copy_text(r->file, sizeof r->file, v);
      cur_entry(d)->sw_sel = 1;
      ++cur_entry(d)->rgn_cnt;
    }
  } else if (is(name, "file") && is(up, "config")) {
    if (cnfg_upld_cfg* c = cur_cfg(d); c && file_name_ok(v)) {
      copy_text(c->file, sizeof c->file, v);
      cur_entry(d)->cfg_sel = 1;
      ++cur_entry(d)->cfg_cnt;
    }
  } else if ((is(name, "order") || is(name, "product")) && (is(up, "region") || is(up, "config"))) {
    const bool order = is(name, "order");
    if (is(up, "region")) {
      if (cnfg_upld_rgn* r = cur_rgn(d)) (order ? r->order : r->product) = number_of(v);
    } else if (cnfg_upld_cfg* c = cur_cfg(d)) {
      (order ? c->order : c->product) = number_of(v);
    }
  } else if (is(name, "group")) {
    if (cnfg_upld_rgn* r = cur_rgn(d)) r->group = number_of(v);
  } else if (is(name, "index")) {
    if (cnfg_upld_rgn* r = cur_rgn(d)) r->index = number_of(v);
  } else if (is(name, "version")) {
    if (cnfg_upld_rgn* r = cur_rgn(d)) copy_text(r->version, sizeof r->version, v);
  }
  return 0;
}

// ---- region files ----

// The card path of a region file named in a description; false for a name that is refused.
bool card_path(const char* file, char* path, uint32_t size) {
  return file_name_ok(file) && snprintf(path, size, "%s%s", CARD, file) < static_cast<int>(size);
}

}  // namespace

extern "C" uint32_t cnfg_upld_crc32(const uint8_t* p, uint32_t n) { return iop_rgn_crc32(p, n); }

extern "C" void cnfg_upld_desc_close(cnfg_upld_desc* d) {
  if (!d || !d->doc) return;
  dom_doc_delete(d->doc);
  d->doc = nullptr;
}

extern "C" int32_t cnfg_upld_read_desc(cnfg_upld_desc* d, const char* path) {
  if (!d || !path) return DOM_EINVAL;
  cnfg_upld_desc_close(d);
  d->title[0] = 0;
  d->entry_cnt = 0;
  d->cur_entry = -1;
  d->cur_rgn = d->cur_cfg = -1;
  const dom_io_ops ops = env_ops();
  d->doc = dom_doc_create(&ops, DESC_FLAGS);
  if (!d->doc) return DOM_ENOMEM;
  const int32_t r = dom_doc_load(d->doc, path, DESC_CHUNK);
  if (r != DOM_OK) return r;
  dom_walk(d, d->doc->root, visit);
  d->entry_cnt = d->cur_entry == IGNORED ? static_cast<int32_t>(CNFG_UPLD_ENTRIES) : d->cur_entry + 1;
  for (int32_t e = 0; e < d->entry_cnt; ++e)
    for (uint32_t i = 0; i < CNFG_UPLD_ITEMS; ++i) {
      cnfg_upld_rgn& item = d->entry[e].rgn[i];
      if (!item.file[0] || cnfg_upld_read_groups(d, item.file) <= item.group) continue;
      copy_text(item.group_name, sizeof item.group_name, reinterpret_cast<const char*>(d->grp[item.group].hdr + GRP_NAME_AT));
    }
  return DOM_OK;
}

extern "C" int32_t cnfg_upld_read_groups(cnfg_upld_desc* d, const char* file) {
  if (!d) return DOM_EINVAL;
  d->grp_cnt = 0;
  char path[CNFG_UPLD_PATH];
  if (!card_path(file, path, sizeof path)) return DOM_EINVAL;
  static_assert(sizeof(cnfg_upld_grp) == IOP_RGN_GRP_REC);
  const int32_t n = iop_rgn_file_read_grps(path, d->grp[0].hdr, CNFG_UPLD_GROUPS);
  if (n > 0) d->grp_cnt = static_cast<uint32_t>(n);
  return n;
}

extern "C" bool cnfg_upld_rgn_check(cnfg_upld_desc*, const cnfg_upld_rgn* item) {
  char path[CNFG_UPLD_PATH];
  if (!item || !card_path(item->file, path, sizeof path)) return false;
  uint32_t data = 0, size = 0;
  uint8_t hdr[IOP_RGN_HDR];
  // No such region (the group or index is not in the file): the check fails.
  if (!iop_rgn_file_get_rgn(path, item->group, item->index, &data, &size, hdr)) return false;
  const int32_t h = FIL_vfs_open(path, OPEN_READ, 0);
  if (h < 0) return false;
  uint32_t reg = 0;
  const int32_t r = FIL_vfs_crc32(h, data - (IOP_RGN_HDR - 4), data + size, &reg);
  FIL_vfs_close(h);
  // The kernel gives the CRC register without its final inversion.
  return r == 0 && ~reg == utl_get_le32(hdr);
}
