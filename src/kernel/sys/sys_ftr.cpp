// Airframe feature set: the kernel's RAM copy of the feature table (registry tag 6004) and the
// item-by-number reads and writes every application uses to learn this aircraft's options.
#include <cstring>

#include "reg_pvg.h"
#include "sys_ftr_pvg.h"
#include "sys_pvg.h"
#include "utl_err.h"

// Serves the feature items from one byte image in RAM, using a table that turns an item number
// into an offset and a size. A read copies out of the image, while a write changes the image and
// then stores the whole record in the registry. A refresh replaces the image with the stored
// record, so it has to succeed before the first write, or the image's start values go out with the
// changed item. The kernel's read goes through the plain one and then overrides a single item
// according to the display.
#define SECT "ARFRM.FEATURE"

// Row per item: its key in the configuration file's "ARFRM.FEATURE" section, offset, size.
extern "C" const sys_ftr_item_row sys_ftr_item_tbl[SYS_FTR_ITEM_CNT] = {
    {SECT, "annun_style", 0, 1},  // 0
    {SECT, "show_comm_rx_ind", 1, 1},  // 1
    {SECT, "stby_chnl_stby_freq_clr", 2, 1},  // 2
    {SECT, "dflt_fflow_units", 3, 1},  // 3
    {SECT, "dflt_fuel_units", 4, 1},  // 4
    {SECT, "dflt_posn_frmt", 5, 1},  // 5
    {SECT, "dflt_temp_units", 6, 1},  // 6
    {SECT, "cels_units_allowed", 7, 1},  // 7
    {SECT, "fah_units_allowed", 8, 1},  // 8
    {SECT, "fuel_gal_units_allowed", 9, 1},  // 9
    {SECT, "fuel_ig_units_allowed", 10, 1},  // 10
    {SECT, "fuel_kg_units_allowed", 11, 1},  // 11
    {SECT, "fuel_lt_units_allowed", 12, 1},  // 12
    {SECT, "fuel_lb_units_allowed", 13, 1},  // 13
    {SECT, "posn_dm_frmt_allowed", 14, 1},  // 14
    {SECT, "posn_dms_frmt_allowed", 15, 1},  // 15
    {SECT, "posn_mgrs_frmt_allowed", 16, 1},  // 16
    {SECT, "posn_utm_frmt_allowed", 17, 1},  // 17
    {SECT, "air_temp_type", 18, 1},  // 18
    {SECT, "usr_n1_ref", 19, 1},  // 19
    {SECT, "tot_style", 20, 1},  // 20
    {SECT, "engn_skey_style", 21, 1},  // 21
    {SECT, "engn_assist_avail", 22, 1},  // 22
    {SECT, "tot_limit", 23, 1},  // 23
    {SECT, "prof_enable", 25, 1},  // 24
    {SECT, "arv_alrt_enable", 26, 1},  // 25
    {SECT, "forced_temp", 27, 1},  // 26
    {SECT, "forced_fqty", 28, 1},  // 27
    {SECT, "forced_fflow", 29, 1},  // 28
    {SECT, "forced_lpress", 30, 1},  // 29
    {SECT, "alt_alrt_on", 31, 1},  // 30
    {SECT, "alt_alrt_thrsh", 32, 4},  // 31
    {SECT, "alt_alrt_dev_lim", 36, 4},  // 32
    {SECT, "airplane_icon", 40, 1},  // 33
    {SECT, "dig_crs_hdg_tmout", 41, 1},  // 34
    {SECT, "alt_alrt_thrsh_msg", 42, 1},  // 35
    {SECT, "alt_alrt_dev_lim_msg", 43, 1},  // 36
    {SECT, "alt_alrt_bynd_lim_msg", 44, 1},  // 37
    {SECT, "tach_timer_trigger", 45, 1},  // 38
    {SECT, "water_rnwy", 46, 1},  // 39
    {SECT, "crs_ref_use_src_clr", 47, 1},  // 40
    {SECT, "brg_ptrs_enabled", 48, 1},  // 41
    {SECT, "eis_thumbnail", 49, 1},  // 42
    {SECT, "chklst_file", 50, 30},  // 43
    {SECT, "allow_arc_hsi", 80, 1},  // 44
    {SECT, "taws_enabled", 81, 1},  // 45
    {SECT, "dsbl_takeoff_refs", 84, 4},  // 46
    {SECT, "air_temp_2_type", 88, 1},  // 47
    {SECT, "wyk12_mute_on_aspd", 89, 1},  // 48
    {SECT, "wyk12_mute_aspd", 92, 4},  // 49
    {SECT, "option_flags", 96, 4},  // 50
    {SECT, "dsbl_cal_group", 100, 1},  // 51
    {SECT, "cas_style", 102, 2},  // 52
    {SECT, "alt_sel_size", 104, 1},  // 53
    {SECT, "wthr_tgt_alrt_allowed", 105, 1},  // 54
    {SECT, "dflt_weight_units", 106, 1},  // 55
    {SECT, "show_weight_page", 107, 1},  // 56
    {SECT, "forced_alt", 108, 1},  // 57
    {SECT, "forced_vert_spd", 109, 1},  // 58
    {SECT, "aud_msg_src", 110, 1},  // 59
    {SECT, "no_music_in_cockpit", 111, 1},  // 60
    {SECT, "rirarariv_enabled", 112, 1},  // 61
    {SECT, "forced_spd", 113, 1},  // 62
    {SECT, "auto_ils_cdi", 114, 1},  // 63
    {SECT, "show_comm_man_sq_ind", 115, 1},  // 64
    {SECT, "sar_enabled", 116, 1},  // 65
    {SECT, "kvr_auto_rvrsn_allowed", 117, 1},  // 66
    {SECT, "enable_taws_emc_test", 118, 1},  // 67
    {SECT, "ng_idle", 120, 4},  // 68
    {SECT, "ng_run", 124, 4},  // 69
    {SECT, "ng_stdn", 128, 4},  // 70
    {SECT, "itt_off", 132, 4},  // 71
    {SECT, "itt_idle", 136, 4},  // 72
    {SECT, "sky_ptr_enabled", 140, 1},  // 73
    {SECT, "show_gs", 141, 1},  // 74
    {SECT, "status_bar_format", 142, 1},  // 75
    {SECT, "fyb_to_length", 144, 2},  // 76
    {SECT, "fyb_to_option", 146, 1},  // 77
    {SECT, "enable_key_playback", 147, 1},  // 78
    {SECT, "inhibit_red_on_black", 148, 1},  // 79
    {SECT, "fuel_econ_units", 149, 1},  // 80
    {SECT, "fd_hollow_enabled", 150, 1},  // 81
    {SECT, "gray_borders_enabled", 151, 1},  // 82
    {SECT, "use_alt_xpdr_loc", 152, 1},  // 83
    {SECT, "enable_alt_nav_com_dspl", 153, 1},  // 84
    {SECT, "run_10_mfd_on_12", 154, 1},  // 85
    {SECT, "enable_alt_zero_char", 155, 1},  // 86
    {SECT, "enbl_nav_com_box_hglt", 156, 1},  // 87
    {SECT, "sws_type", 157, 1},  // 88
    {SECT, "pwrp_init_page", 158, 1},  // 89
    {SECT, "forced_dist", 159, 1},  // 90
    {SECT, "kap_140_config", 160, 1},  // 91
    {SECT, "rvrsn_init_page", 161, 1},  // 92
};

// Holds the items at their table offsets. Bytes that no row covers, such as 24 and 82 to 83, still
// travel with the record on a refresh or a write.
static SYS_ftr_set_type g_ftr_set;

// The compare is unsigned, so a negative number converted by a caller becomes huge and is refused
// too.
static bool item_ok(uint32_t item) { return item < SYS_FTR_ITEM_CNT; }

// A failed query gives 0, which callers can't tell from a variable that really is 0.
static uint32_t var_u8(uint32_t number) {
  uint32_t v = 0;
  if (SYS_pvg_var_ctrl(number, &v) != ERR_OK) return 0;
  return v & 0xFF;
}

// The caller's buffer must hold the item's full size, from 1 byte up to 30 for item 43; no length
// is passed to check it. On an error the buffer is left untouched.
extern "C" int32_t SYS_pvg_ftr_get(uint32_t item, void* out) {
  if (!item_ok(item) || !out) return ERR_FAULT;
  const sys_ftr_item_row& r = sys_ftr_item_tbl[item];
  // Item 31, for example, copies the 4 bytes at offsets 32 to 35. A byte copy puts no alignment
  // demand on the caller's buffer.
  memcpy(out, g_ftr_set.data + r.ofst, r.size);
  return ERR_OK;
}

// Reads the item's full size from the caller whatever the content: item 43 takes 30 bytes, so a
// shorter text must be padded to that length.
extern "C" int32_t SYS_pvg_ftr_set(uint32_t item, const void* value) {
  if (!item_ok(item) || !value) return ERR_FAULT;
  const sys_ftr_item_row& r = sys_ftr_item_tbl[item];
  memcpy(g_ftr_set.data + r.ofst, value, r.size);
  // The items share one tag, so changing one byte rewrites the record. The result is the
  // registry's; the RAM copy already has the new value, even when an error is returned.
  return REG_write_and_bkup_or_assert(SYS_FTR_SET_TAG, &g_ftr_set, sizeof g_ftr_set);
}

// The scratch record is static and shared between calls, so two refreshes must not overlap.
extern "C" int32_t SYS_pvg_ftr_refresh(void) {
  static SYS_ftr_set_type fresh;   // the RAM copy keeps its values when the read fails
  int32_t r = REG_read_or_assert(SYS_FTR_SET_TAG, &fresh, sizeof fresh);
  if (r == ERR_OK) g_ftr_set = fresh;
  return r;
}

// The engine thumbnail is only offered on the base display size, or in reversionary state.
extern "C" int32_t sys_ftr_krnl_get(uint32_t item, void* out) {
  int32_t r = SYS_pvg_ftr_get(item, out);
  if (r != ERR_OK || item != SYS_FTR_EIS_THUMBNAIL) return r;
  // Size 1 outside the reversionary state gives 0, while size 0 keeps the stored byte without
  // asking for the state. Just the caller's copy is cleared, so the stored option returns once the
  // state changes.
  if (var_u8(SYS_VAR_DSPL_SIZE) != 0 && var_u8(SYS_VAR_STATE) != SYS_RVRSN_STATE) *static_cast<uint8_t*>(out) = 0;
  return ERR_OK;
}
