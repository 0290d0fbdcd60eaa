// The 3D field test pages "CDP 3D FLDS TEST" (full screen) and "CDP 3D FLDS POPUP" (a popup
// window 150 pixels high): the page's record, its handlers and the hold it takes on the
// system's airframe configuration pointer.
#pragma once
#include <cstdint>

#include "cdp_fld_3d.h"
#include "cdp_fld_3d_alrt.h"
#include "cdp_fld_3d_alt.h"
#include "cdp_fld_3d_annun.h"
#include "cdp_fld_3d_att.h"
#include "cdp_fld_3d_clock.h"
#include "cdp_fld_3d_dev.h"
#include "cdp_fld_3d_hdg.h"
#include "cdp_fld_3d_hsi.h"
#include "cdp_fld_3d_ias.h"
#include "cdp_fld_3d_num.h"
#include "cdp_fld_3d_tilt.h"
#include "cdp_fld_3d_vsi.h"
#include "cdp_fld_3d_xpdr.h"
#include "cdp_fld_vec.h"
#include "iop_arfrm_cnfg.h"

struct cdp_ctx;

enum : uint32_t {
  TST_3DF_LIST = 8,          // the entries of the 3D field list, the embedded field among them
  TST_3DF_LIST_BYTES = 320,
  TST_3DF_CMD_BYTES = 32,
  TST_3DF_TITLE_SIZE = 32,
  TST_3DF_NUM_SIZE = 12,
};

// The indexes of the packed 3D field list. The embedded field (entry 5 of the page's list) has
// no field type here: the page draws the descriptor it shows itself, after the list.
enum : uint32_t {
  TST_3DF_L_OAT = 0,
  TST_3DF_L_TAT = 1,
  TST_3DF_L_TITLE = 2,
  TST_3DF_L_ALRT1 = 3,
  TST_3DF_L_ALRT2 = 4,
  TST_3DF_L_NUM = 5,
  TST_3DF_L_SCRL = 6,
  TST_3DF_L_CNT = 7,
};
enum : uint8_t { TST_3DF_DRAWN = 3, TST_3DF_SKIPPED = 0 };

// The embedded field: whether it is shown, its second byte, where, and the descriptor it shows
// with that descriptor's record.
struct tst_3df_embed {
  uint8_t shown, flag;
  int16_t x, y;
  const void* desc;
  void* rec;
};

// The page's record: its kernel window, the 3D field list with its data and flag bytes, the
// embedded field, the descriptors with their records, the typed number and its text, the title
// and the page's own copy of the airframe configuration.
struct tst_3df_page_data {
  int32_t wnd;
  void* list_data[TST_3DF_LIST];
  uint8_t list_flags[TST_3DF_LIST];
  uint32_t list_cnt;
  uint16_t oat_id, tat_id;
  cdp_fld_3d_alrt_state alrt[2];
  cdp_fld_3d_scrl_state scrl;
  tst_3df_embed embed;
  cdp_fld_3d_annun_desc annun;
  cdp_fld_3d_annun_state annun_rec;
  cdp_fld_3d_tas_desc tas;
  cdp_fld_3d_tas_state tas_rec;
  cdp_fld_3d_clock_desc clock;
  cdp_fld_3d_clock_state clock_rec;
  cdp_fld_3d_ias_desc ias;
  cdp_fld_3d_ias_state ias_rec;
  cdp_fld_3d_alt_desc alt;
  cdp_fld_3d_alt_state alt_rec;
  cdp_fld_3d_hdg_desc hdg;
  cdp_fld_3d_hdg_state hdg_rec;
  cdp_fld_3d_dev_desc dev[2];
  cdp_fld_3d_dev_state dev_rec[2];
  cdp_fld_3d_num_desc num_fld;
  float num_rec;
  cdp_fld_cut_box_desc box;
  cdp_fld_air_temp_desc air;
  cdp_fld_air_temp_state air_rec;
  cdp_fld_3d_vsi_desc vsi;
  cdp_fld_3d_vsi_state vsi_rec;
  cdp_fld_3d_vsi_work* vsi_work;   // the work record the scale made at open
  cdp_fld_3d_xpdr_desc xpdr;
  cdp_fld_3d_xpdr_state xpdr_rec;
  cdp_fld_3d_att_desc att;
  cdp_fld_3d_att_rec att_rec;
  cdp_fld_3d_hsi_desc hsi;
  cdp_fld_3d_hsi_rec hsi_rec;
  cdp_fld_3d_tilt_desc tilt;
  cdp_fld_3d_hsi_tilt_rec tilt_rec;
  uint32_t texts;   // 170 the texture-font texts, 171 the same down the screen, 0 none
  uint32_t num;
  char num_txt[TST_3DF_NUM_SIZE];
  char title[TST_3DF_TITLE_SIZE];
  void* cmd_data[2];
  alignas(8) uint8_t list[TST_3DF_LIST_BYTES];
  alignas(8) uint8_t cmd[TST_3DF_CMD_BYTES];
  uint8_t cnfg[IOP_ARFRM_CNFG_SIZE];
};

// One texture-font text of tests 170 and 171: its line and its font selection word.
struct tst_3df_text {
  float y;
  uint32_t sel;
  const char* text;
};
enum : uint32_t { TST_3DF_TEXTS = 6 };

extern "C" {
// The six texts of tests 170 and 171, top to bottom, all starting at x 150 with scale 12.
extern const tst_3df_text tst_3df_texts[TST_3DF_TEXTS];
void cdp_pg_test_cdp_3d_flds_hndlr(cdp_ctx* ctx);
void cdp_pg_test_cdp_3d_flds_popup_hndlr(cdp_ctx* ctx);
// Points the system's airframe configuration back at its own cache when a 3D field page pointed
// it at the page's copy; nothing otherwise. The page's close and every application start call it.
void cdp_pg_test_3d_flds_rst_cnfg(void);
}
