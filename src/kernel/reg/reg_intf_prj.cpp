// The registry's project table: the 18 stores with their files, sizes, RAM images, defaults and
// hooks, and the range-check hook through which stores 2, 3, 6, 8, 9 and 10 validate tags.
#include "reg_krnl.h"

#include <cstring>

#include "tsk_krnl.h"
#include "utl_rpt.h"

static const char SRC[] = "reg_intf_prj";

// Lines that the fault reports of this module carry.
enum : uint32_t {
  LINE_INVAL_RANGE = 1882,
};

enum : uint8_t { OPEN_RW = 6 };
enum : uint16_t { VRSN_0 = 0, VRSN_KRNL = 5 };

// RAM images of the frequently read stores, each with its "reg cache smphr".
static uint8_t g_img2[4556], g_img3[4804], g_img5[72008], g_img6[65164], g_img10[416];
static tsk_smphr_type g_sem2, g_sem3, g_sem5, g_sem6, g_sem10;
static reg_ram_image g_image2{g_img2, &g_sem2};
static reg_ram_image g_image3{g_img3, &g_sem3};
static reg_ram_image g_image5{g_img5, &g_sem5};
static reg_ram_image g_image6{g_img6, &g_sem6};
static reg_ram_image g_image10{g_img10, &g_sem10};

static uint8_t g_state[REG_STORE_CNT];

// The profile module reloads nothing when its store was rebuilt: every tag of a rebuilt
// profile store reads its default until written.
extern "C" void reg_prof_fmt_done(uint32_t) {}

#define REG_ROW(n, img, path, size, dflts, first, last, idx, flags, fmt, vld, vrsn)                          \
  {img, path, n, size, reg_tag_desc_tbl[n], dflts, &g_state[n], first, last, idx, OPEN_RW, flags, fmt, nullptr, \
   vld, {static_cast<uint16_t>((last) - (first) + 1), vrsn, REG_MAGIC}}

const reg_intf_store_row reg_intf_store_tbl[REG_STORE_CNT] = {
    REG_ROW(0, nullptr, "/mnt/sys_nand0/reg_krnl.reg", 1540, nullptr, 0, 14, 0, 0, nullptr, nullptr, VRSN_KRNL),
    REG_ROW(1, nullptr, "/mnt/sys_nand0/reg_lvl_b.reg", 150, nullptr, 1000, 1002, 15, 0, nullptr, nullptr, VRSN_0),
    REG_ROW(2, &g_image2, "/mnt/sys_nand0/reg_lvl_d.reg", 4556, nullptr, 2000, 2116, 18, 0, nullptr,
            reg_tag_validate, VRSN_0),
    REG_ROW(3, &g_image3, "/symlinks/crnt_usr/reg_prof.reg", 4804, reg_prof_dflts, 3000, 3193, 135, 0,
            reg_prof_fmt_done, reg_tag_validate, VRSN_0),
    REG_ROW(4, nullptr, "/mnt/sys_nand0/udb_rtes.reg", 726668, nullptr, 4000, 4098, 329, REG_STORE_ARRAY, nullptr,
            nullptr, VRSN_0),
    REG_ROW(5, &g_image5, "/mnt/sys_nand0/udb_wpt.dat", 72008, nullptr, 5000, 5999, 428, REG_STORE_ARRAY, nullptr,
            nullptr, VRSN_0),
    REG_ROW(6, &g_image6, "/mnt/sys_nand0/reg_sys_cnfg.reg", 65164, nullptr, 6000, 6359, 1428, 0, nullptr,
            reg_tag_validate, VRSN_0),
    REG_ROW(7, nullptr, "/mnt/sys_nand0/err_rpt.dat", 65608, nullptr, 7000, 7099, 1788, REG_STORE_ARRAY, nullptr,
            nullptr, VRSN_0),
    REG_ROW(8, nullptr, "/dev/eeprom0", 65164, nullptr, 8000, 8359, 1888, REG_STORE_DEVICE, nullptr,
            reg_tag_validate, VRSN_0),
    REG_ROW(9, nullptr, "/shr_mem/reg_ram.reg", 49324, nullptr, 9000, 9128, 2248, REG_STORE_IN_RAM, nullptr,
            reg_tag_validate, VRSN_0),
    REG_ROW(10, &g_image10, "/mnt/sys_nand0/reg_lvl_c.reg", 416, nullptr, 10000, 10017, 2377, 0, nullptr,
            reg_tag_validate, VRSN_0),
    REG_ROW(11, nullptr, "/mnt/sys_nand0/reg_sys_evnt.reg", 66008, nullptr, 11000, 11499, 2395, REG_STORE_ARRAY,
            nullptr, nullptr, VRSN_0),
    REG_ROW(12, nullptr, "/mnt/sys_nand0/reg_arfrm_alerts.reg", 140008, nullptr, 12000, 12999, 2895,
            REG_STORE_ARRAY, nullptr, nullptr, VRSN_0),
    REG_ROW(13, nullptr, "/mnt/sys_nand0/reg_arfrm_triggers.reg", 52008, nullptr, 13000, 13999, 3895,
            REG_STORE_ARRAY, nullptr, nullptr, VRSN_0),
    REG_ROW(14, nullptr, "/mnt/sys_nand0/reg_cmc_alerts.reg", 140008, nullptr, 14000, 14999, 4895, REG_STORE_ARRAY,
            nullptr, nullptr, VRSN_0),
    REG_ROW(15, nullptr, "/mnt/sys_nand0/reg_cmc_triggers.reg", 52008, nullptr, 15000, 15999, 5895,
            REG_STORE_ARRAY, nullptr, nullptr, VRSN_0),
    REG_ROW(16, nullptr, "/mnt/sys_nand0/reg_maint_log.reg", 1040006, nullptr, 16000, 16999, 6895, REG_STORE_ARRAY,
            nullptr, nullptr, VRSN_0),
    REG_ROW(17, nullptr, "/mnt/sys_nand0/reg_perf_data.reg", 66568, nullptr, 17000, 17063, 7895, REG_STORE_ARRAY,
            nullptr, nullptr, VRSN_0),
};
#undef REG_ROW

// The first up to 4 bytes of the data, read as a little-endian number.
static uint32_t lead_value(const void* data, uint32_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint32_t v = 0;
  for (uint32_t i = 0; i < size && i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}

// True when a checked value that failed is its type's own default: a default may stand for "no
// value" outside the range (the radar-altitude minimum's). Once delivered and stored it reads and
// writes as valid, so the tag is repaired and reported once, never rewritten at every read.
static bool is_own_default(const reg_tag_desc* d, const void* data) {
  enum : uint32_t { SMALL_MAX = 64 };   // the tags whose defaults lie outside their ranges are small
  if (d->size > SMALL_MAX) return false;
  uint8_t dflt[SMALL_MAX];
  memcpy(dflt, data, d->size);
  if (d->range_chk(dflt, UTL_VERIFY_DEFAULT) != UTL_VERIFY_FIXED) return false;
  return memcmp(dflt, data, d->size) == 0;
}

extern "C" int32_t reg_tag_validate(uint32_t tag, uint32_t desc_idx, void* data, int32_t mode) {
  uint32_t s = (tag & 0xFFFF) / 1000;
  if (s >= REG_STORE_CNT || !data) return ERR_INVAL;
  const reg_intf_store_row* row = &reg_intf_store_tbl[s];
  bool array = (row->flags & REG_STORE_ARRAY) != 0;
  if (desc_idx > row->last_tag - row->first_tag) return ERR_INVAL;
  const reg_tag_desc* d = &row->desc[array ? 0 : desc_idx];
  int32_t r = ERR_INVAL;
  if (d->range_chk && d->type_id < REG_TYPE_CNT) {
    int32_t a = d->range_chk(data, mode);
    if (a == UTL_VERIFY_OK) return ERR_OK;
    if (a == UTL_VERIFY_FIXED) return ERR_USING_DEFAULTS;
    if (mode == UTL_VERIFY_CHECK && is_own_default(d, data)) return ERR_OK;
    r = ERR_OUT_OF_RANGE;
  }
  char msg[100];
  utl_snprintf(msg, sizeof msg, "inval range %s 0x%x\n", d->name, lead_value(data, d->size));
  UTL_rpt_err(SRC, LINE_INVAL_RANGE, 0, msg);
  return r;
}
