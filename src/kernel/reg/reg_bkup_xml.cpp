// The registry backup to XML: reads every tag of one store with its record header and writes
// the valid ones, each as an element with its identifier, write count and CRC around the typed
// XML of its data, into an AES-encrypted, deflated entry of a zip archive. The text is
// collected in a 2048-byte buffer and written to the entry at the half mark and after each tag.
// Backups are serialised by kernel semaphore 96, which also guards the buffers below.
#include "reg_bkup_xml.h"

#include <cstdarg>
#include <cstring>

#include "fil_pvg.h"
#include "fil_zip.h"
#include "krnl_settings.h"
#include "reg_krnl.h"
#include "reg_pvg.h"
#include "tsk_krnl.h"
#include "tsk_pvg.h"
#include "tsk_smphr.h"
#include "utl.h"
#include "utl_rpt.h"
#include "utl_xml_wr.h"

// The backup is part of the registry's interface: its reports carry the registry's stem.
static const char SRC[] = "reg_intf";

namespace {

enum : uint32_t {
  RPT_LINE_TEXT = 1717,
  COLLECT_SIZE = 2048,
  COLLECT_FLUSH = 1024,         // write out once half the buffer is filled
  LINE_BUF_SIZE = 512,          // the document head and one tag's element lines
  ELEM_NAME_SIZE = 160,
  ZIP_IO_SIZE = 4096,
  // The deflate stream of window bits 12 and memory level 5 takes 38720 bytes with the zlib
  // state of this 64-bit build (38584 with a 32-bit one).
  ZIP_WORK_SIZE = 40960,
  ZIP_WINDOW_BITS = 12,
  ZIP_LEVEL = 9,
  ZIP_MEM_LEVEL = 5,
  ARCH_OPEN_FLAGS = 14,         // read, write, create
  XML_FLAGS = UTL_XML_FLT_HEX | UTL_XML_ENUM_NAME,
  STORE_SYS_CNFG = 6,
};

const char DOC_HEAD[] =
    "<?xml version=\"1.0\" encoding=\"us-ascii\"?>\n<tavrik_reg_xml reg_id=\"%i\" version=\"%i\" magic_nr=\"0x%X\" %s>";
const char DOC_TAIL[] = "</tavrik_reg_xml>";
const char SCHEMA_ATTRS[] =
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"reg_sys_cnfg.reg.xsd\"";

// Text collected for the entry.
struct bkup_out {
  fil_zip_ent* ent;
  uint32_t len;
  int32_t err;                  // first error of writing the entry
  char buf[COLLECT_SIZE];
};

struct bkup_bufs {
  bkup_out out;
  alignas(16) uint8_t io[ZIP_IO_SIZE];
  alignas(16) uint8_t work[ZIP_WORK_SIZE];
  alignas(8) uint8_t data[REG_TAG_MAX_SIZE];
  char name[FIL_ZIP_NAME_MAX + 1];
  uint8_t extra[16];
  utl_xml_wr wr;
};

bkup_bufs g_bk;   // under semaphore 96

// ---- the collecting output ----

void flush(bkup_out* o) {
  if (o->len && !o->err) {
    int32_t r = fil_zip_write(o->ent, o->buf, o->len);
    if (r < 0) o->err = r;
  }
  o->len = 0;
}

int32_t collect(void* user, const char* text, uint32_t len) {
  auto* o = static_cast<bkup_out*>(user);
  while (len && !o->err) {
    uint32_t k = COLLECT_SIZE - o->len < len ? COLLECT_SIZE - o->len : len;
    memcpy(o->buf + o->len, text, k);
    o->len += k;
    text += k;
    len -= k;
    if (o->len >= COLLECT_FLUSH) flush(o);
  }
  return o->err;
}

// Output of the trial walk that checks a tag before any of it is collected.
int32_t discard(void*, const char*, uint32_t) { return ERR_OK; }

bool collect_fmt(bkup_out* o, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
bool collect_fmt(bkup_out* o, const char* fmt, ...) {
  char line[LINE_BUF_SIZE];
  va_list ap;
  va_start(ap, fmt);
  int32_t n = utl_vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  if (n < 0) return false;
  return collect(o, line, static_cast<uint32_t>(n)) == ERR_OK;
}

// ---- the document ----

// A caller's pointer below 2 is no text.
bool text_ok(const char* s) {
  return reinterpret_cast<uintptr_t>(s) >= 2 && strnlen(s, REG_BKUP_TEXT_MAX + 1) <= REG_BKUP_TEXT_MAX;
}

// The element name of a tag. The tags of an array store share one descriptor named
// "..._idx_0[0]": each tag's index in the store takes the place of "[0]", which gives every tag
// a name of its own that is also a valid XML name.
bool tag_elem_name(const reg_intf_store_row* row, uint32_t tag, const reg_tag_desc* d, char* out, int32_t size) {
  size_t n = strlen(d->name);
  if (!(row->flags & REG_STORE_ARRAY) || n < 3 || strcmp(d->name + n - 3, "[0]") != 0)
    return UTL_strncpy(out, d->name, size) > 0;
  return utl_snprintf(out, size, "%.*s%u", static_cast<int>(n - 3), d->name, tag - row->first_tag) > 0;
}

// One tag: left out when it does not read back valid or its data does not walk along its type.
// The trial walk keeps a tag that fails part-way from leaving an unclosed element behind.
void write_tag(bkup_out* o, const reg_intf_store_row* row, uint32_t tag, const reg_tag_desc* d) {
  char name[ELEM_NAME_SIZE];
  if (!d->name || d->size > REG_TAG_MAX_SIZE || !tag_elem_name(row, tag, d, name, sizeof name)) return;
  reg_tag_rec_hdr hdr{};
  if (reg_read(tag, g_bk.data, d->size, &hdr) != ERR_OK) return;
  utl_xml_wr* w = &g_bk.wr;
  utl_xml_wr_init(w, reg_type_tbl, REG_TYPE_CNT, XML_FLAGS, 0, discard, nullptr);
  if (utl_xml_wr_type(w, static_cast<int32_t>(d->type_id), g_bk.data, d->size, nullptr) != ERR_OK) return;

  if (!collect_fmt(o, "<%s tag=\"0x%X\" xfill_write_cnt=\"%i\" crc=\"0x%X\">\n", name, tag,
                   static_cast<int32_t>(hdr.write_cnt), hdr.crc))
    return;
  utl_xml_wr_init(w, reg_type_tbl, REG_TYPE_CNT, XML_FLAGS, 0, collect, o);
  int32_t r = utl_xml_wr_type(w, static_cast<int32_t>(d->type_id), g_bk.data, d->size, nullptr);
  if (r == ERR_OK)
    collect_fmt(o, "</%s>\n", name);
  else
    o->len = 0;   // what was not yet written of the tag is dropped
  flush(o);
}

int32_t write_doc(uint32_t store, fil_zip_ent* e) {
  bkup_out* o = &g_bk.out;
  o->ent = e;
  o->len = 0;
  o->err = ERR_OK;
  const reg_intf_store_row* row = &reg_intf_store_tbl[store];
  collect_fmt(o, DOC_HEAD, static_cast<int32_t>(store), static_cast<int32_t>(row->hdr[1]),
              static_cast<uint32_t>(row->hdr[2]), store == STORE_SYS_CNFG ? SCHEMA_ATTRS : "");
  bool array = row->flags & REG_STORE_ARRAY;
  for (uint32_t tag = row->first_tag; tag <= row->last_tag && !o->err; ++tag) {
    uint32_t di = array ? 0 : tag - row->first_tag;
    if (di >= reg_tag_desc_cnt[store]) break;
    write_tag(o, row, tag, &row->desc[di]);
  }
  collect(o, DOC_TAIL, sizeof DOC_TAIL - 1);
  flush(o);
  return o->err;
}

fil_zip_open_prm entry_prm() {
  fil_zip_open_prm p{};
  p.opts = FIL_ZIP_OPT_AES;
  p.name_buf = g_bk.name;
  p.name_size = sizeof g_bk.name;
  p.extra_buf = g_bk.extra;
  p.extra_size = sizeof g_bk.extra;
  p.io_buf = g_bk.io;
  p.io_size = sizeof g_bk.io;
  p.work = g_bk.work;
  p.work_size = sizeof g_bk.work;
  p.window_bits = ZIP_WINDOW_BITS;
  p.level = ZIP_LEVEL;
  p.mem_level = ZIP_MEM_LEVEL;
  return p;
}

int32_t backup(uint32_t store, const char* path, const char* entry, const char* password) {
  fil_zip_arch a;
  int32_t r = fil_zip_open(path, ARCH_OPEN_FLAGS, &a, password);
  if (r != ERR_OK) return r;
  bool held = false;
  if (!tsk_smphr_take_for_task(TSK_REG_XML_SMPHR, REG_BKUP_XML_WAIT_MS, &held)) {
    fil_zip_close(&a);
    return ERR_BUSY;
  }
  fil_zip_open_prm p = entry_prm();
  int32_t h = fil_zip_open_entry(&a, entry, FIL_ZIP_O_WRITE | FIL_ZIP_O_CREAT, &p);
  fil_zip_ent* e = fil_zip_is_hndl(h) ? fil_zip_hndl_to_ent(h) : nullptr;
  if (e) {
    r = write_doc(store, e);
    int32_t c = fil_zip_close_ent(e);
    if (r == ERR_OK) r = c;
  } else {
    r = h < 0 ? h : ERR_BADF;
  }
  int32_t c = fil_zip_close(&a);
  if (r == ERR_OK) r = c;
  tsk_smphr_give_for_task(TSK_REG_XML_SMPHR, held);
  FIL_vfs_sync_all();
  return r;
}

}  // namespace

extern "C" int32_t reg_bkup_to_xml_arch_pw(uint32_t store, const char* arch_path, const char* entry_name,
                                           const char* password) {
  if (store >= REG_STORE_CNT) return ERR_INVAL;
  if (!text_ok(arch_path) || !text_ok(entry_name)) {
    UTL_rpt_err(SRC, RPT_LINE_TEXT, 0, "XML backup path or entry name too long");
    return ERR_FAULT;
  }
  // Never an archive without a password, nor one cut short to the archive's limit.
  if (!password || !password[0] || strnlen(password, FIL_ZIP_PASSWORD_MAX + 1) > FIL_ZIP_PASSWORD_MAX)
    return ERR_ACCES;
  return backup(store, arch_path, entry_name, password);
}

extern "C" int32_t reg_bkup_to_xml_arch(uint32_t store, const char* arch_path, const char* entry_name) {
  return reg_bkup_to_xml_arch_pw(store, arch_path, entry_name, krnl_setting("reg_bkup_password"));
}
