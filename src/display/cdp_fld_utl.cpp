// The display fields' framing: the field type dispatch table, stepping through a page's packed
// descriptor list, registration of its fields, and delivery of a message to the selected field's
// type handler on the page's own drawing surface.
#include "cdp_fld_utl.h"

#include <cstring>

#include "cdp_cnvs_utl.h"
#include "cdp_main.h"
#include "utl_rpt.h"

static const char SRC[] = "cdp_fld_utl";
enum : uint32_t { LINE_NULL_PAGE = 408 };

enum : uint8_t { CRSR_NOT_EDITING = 0x80, KEY_PRESS = 1 };
enum : uint16_t { KEY_CRSR_OFF = 0x21, KEY_CRSR_ON = 0x38 };

static cdp_fld_type_ent g_types[CDP_FLD_TYPE_CNT];

// The end marker stored in place of a list's own when a list is cut to the page's field count.
static const uint32_t END_MARKER = CDP_FLD_LIST_END;

// ---- dispatch table ----

extern "C" void cdp_fld_type_build(const cdp_fld_type_row* rows, uint32_t count) {
  // Clearing first leaves each type without a row with a null handler, which run_hndlr checks for.
  memset(g_types, 0, sizeof g_types);
  for (uint32_t i = 0; rows && i < count; i++) {
    const cdp_fld_type_row& r = rows[i];
    // The header must at least hold the type word and its size must fit the table's 8-bit entry. A
    // bad row is logged and skipped; the rows after it are still taken. If two rows name one type,
    // the later one wins.
    if (r.type >= CDP_FLD_TYPE_CNT || r.hdr_size > 0xFF || r.hdr_size < sizeof(uint32_t)) {
      UTL_rpt_err(SRC, __LINE__, 0, "field type row out of range");
      continue;
    }
    g_types[r.type] = {r.handler, static_cast<uint8_t>(r.hdr_size)};
  }
}

extern "C" const cdp_fld_type_ent* cdp_fld_type_get(uint32_t type_word) {
  // The bits above the type mask may carry other data, such as the character set read by
  // cdp_fld_utl_chr_set, so they are masked off before indexing.
  return &g_types[type_word & CDP_FLD_TYPE_MASK];
}

// ---- descriptor lists ----

static uint32_t type_word_of(const void* desc) {
  // Copied rather than dereferenced, so the descriptor need not be aligned.
  uint32_t w;
  memcpy(&w, desc, sizeof w);
  return w;
}

// A descriptor is its header, then one 4-byte position word, then the next descriptor. With a
// header of 12 bytes the position is at offset 12 and the next descriptor at 16. At the end marker
// it returns false and leaves both outputs untouched.
extern "C" bool cdp_fld_utl_next_desc(const void* desc, const uint32_t** out_pos, const void** out_next) {
  uint32_t w = type_word_of(desc);
  if ((w & CDP_FLD_TYPE_MASK) == CDP_FLD_LIST_END) return false;
  const uint8_t* pos = static_cast<const uint8_t*>(desc) + cdp_fld_type_get(w)->hdr_size;
  if (out_pos) *out_pos = reinterpret_cast<const uint32_t*>(pos);
  if (out_next) *out_next = pos + sizeof(uint32_t);
  return true;
}

extern "C" void cdp_fld_utl_reg_flds(cdp_page_inst* page, const void* list) {
  if (!page || !page->fld_desc || !list) {
    UTL_rpt_err(SRC, __LINE__, 0, "no field arrays to register into");
    return;
  }
  const void* d = list;
  const void* next = nullptr;
  uint32_t i = 0;
  while (cdp_fld_utl_next_desc(d, nullptr, &next)) {
    // Tested before the store: cdp_main_alloc_page_data gives the pointer array one slot more than
    // the field count, and that slot is for the end marker.
    if (i == page->fld_cnt) {
      UTL_rpt_err(SRC, __LINE__, 0, "field list longer than the page's field count");
      d = &END_MARKER;
      break;
    }
    // The page keeps pointers into the list itself, so the list must outlive the page.
    page->fld_desc[i] = const_cast<void*>(d);
    page->fld_flags[i] = CDP_FLD_FLAG_REG;
    d = next;
    i++;
  }
  page->fld_desc[i] = const_cast<void*>(d);
}

// ---- handler calls ----

// The handler's answer for the descriptor; a type without a handler takes nothing (1, logged).
static uint32_t run_hndlr(cdp_ctx* ctx, const cdp_msg* msg, const void* desc, void* state) {
  const cdp_fld_type_ent* t = cdp_fld_type_get(type_word_of(desc));
  if (!t->handler) {
    UTL_rpt_err(SRC, __LINE__, 0, "field type without a handler");
    return CDP_DSPCH_DELIVER;
  }
  const uint32_t* pos = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(desc) + t->hdr_size);
  return t->handler(ctx, desc, pos, state, msg);
}

// Draws on the surface of ctx->cur, so the caller must make the field's page current first.
extern "C" uint32_t cdp_fld_utl_call_fld(cdp_ctx* ctx, const cdp_msg* msg, const void* desc, void* state) {
  cdp_cnvs_utl_sel_page(ctx, ctx->cur);
  return run_hndlr(ctx, msg, desc, state);
}

// The page that an uncovered message reaches counts as active whatever fld_inactive says;
// otherwise only the top page can be active.
extern "C" bool cdp_fld_utl_is_page_actv(const cdp_ctx* ctx, const cdp_msg* msg, const cdp_page_inst* page) {
  if (msg && msg->op == CDP_OP_UNCOVERED) return true;
  return !ctx->fld_inactive && page == ctx->top;
}

// Makes the page current while its selected field's handler runs, then puts the former page back.
// fld_actv is not put back: it is 0 afterwards.
extern "C" uint8_t cdp_fld_utl_proc_msg(cdp_ctx* ctx, cdp_page_inst* page, const cdp_msg* msg) {
  if (!page) {
    UTL_rpt_err(SRC, LINE_NULL_PAGE, UTL_RPT_FATAL, nullptr);
    return CDP_DSPCH_DELIVER;
  }
  // This looks at the page current on entry, not at the argument: while that page is on top and
  // not yet shown, nothing is delivered.
  if (ctx->cur && !ctx->cur->shown && ctx->cur == ctx->top) return CDP_DSPCH_DELIVER;
  if (page->fld_sel >= page->fld_cnt || !page->fld_desc) return CDP_DSPCH_DELIVER;
  cdp_page_inst* was = ctx->cur;
  ctx->cur = page;
  ctx->fld_actv = cdp_fld_utl_is_page_actv(ctx, msg, page);
  const void* desc = page->fld_desc[page->fld_sel];
  void* state = page->fld_state ? page->fld_state[page->fld_sel] : nullptr;
  uint32_t r = CDP_DSPCH_DELIVER;
  // A slot can be null when no list was registered, or hold the end marker; neither has a handler
  // to run.
  if (desc && cdp_fld_utl_next_desc(desc, nullptr, nullptr)) {
    cdp_cnvs_utl_sel_page(ctx, page);
    r = run_hndlr(ctx, msg, desc, state);
  }
  ctx->cur = was;
  ctx->fld_actv = 0;
  return static_cast<uint8_t>(r);
}

// The constant key message that moves a field's cursor: a press (byte 8 = 1) of no key yet.
static const uint8_t CRSR_KEY_MSG[20] = {0x3F, 0x80, 0, 0, 0, 0, 0, 0, KEY_PRESS};

// Sends a key only when the cursor state has to change: 0x21 for a non-zero flag while crsr is not
// 0x80, 0x38 for zero while it is. The page's crsr is not written here; the key goes to the
// field's handler.
extern "C" uint8_t cdp_fld_utl_set_crsr(cdp_ctx* ctx, uint32_t flag) {
  cdp_page_inst* page = ctx->cur;
  if (!page || page->fld_sel == CDP_FLD_NONE) return CDP_DSPCH_DELIVER;
  uint16_t key;
  if (flag && page->crsr != CRSR_NOT_EDITING)
    key = KEY_CRSR_OFF;
  else if (!flag && page->crsr == CRSR_NOT_EDITING)
    key = KEY_CRSR_ON;
  else
    return CDP_DSPCH_DELIVER;
  cdp_msg m;
  memset(&m, 0, sizeof m);
  memcpy(&m, CRSR_KEY_MSG, sizeof CRSR_KEY_MSG);
  // CDP_MSG_KEY_CODE counts from the start of the message and data begins at byte 8, hence the
  // subtraction. The low byte goes first.
  m.data[CDP_MSG_KEY_CODE - 8] = static_cast<uint8_t>(key);
  m.data[CDP_MSG_KEY_CODE - 8 + 1] = static_cast<uint8_t>(key >> 8);
  return cdp_fld_utl_proc_msg(ctx, page, &m);
}

extern "C" uint32_t cdp_fld_utl_chr_set(uint32_t type_word) {
  static const uint8_t SETS[8] = {1, 2, 40, 64, 16, 0, 0, 0};
  // Bits 17 to 19 are the index: a type word with only 0x40000 set gives index 2 and so 40.
  // Indexes 5 to 7 give 0.
  return SETS[(type_word >> 17) & 7];
}
