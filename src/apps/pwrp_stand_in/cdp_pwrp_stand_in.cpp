// The power-up page in its least form (process 9, task 13): it shows the splash picture of the
// display manager's texture store, its upper half at (50, 50) and its lower half at (50, 562),
// and ends itself on ENT or SOFT 12, which ends the display's power-up. The picture does not
// move: the page is drawn again only when the store or its splash textures change.
#include <cstring>

#include "gdi_usr.h"
#include "mem_usr_share.h"
#include "tsk_usr.h"
#include "utl_bytes.h"

enum : uint32_t {
  PWRP_PROC = 9,
  PWRP_TASK = 13,
  MSG_SIZE = 204,
  KEY_MSG = 0x803F,
  KEY_ENT = 33,
  KEY_SOFT_12 = 26,
  TEX_TOP = 64,
  TEX_BOT = 65,
  TEX_ENTRY = 24,
  SCRN_W = 1024,
  SCRN_H = 768,
  REDRAW_MS = 250,
};

struct splash_quad {
  uint32_t slot;
  float x, y, w, h;
};
static const splash_quad QUADS[] = {{TEX_TOP, 50, 50, 512, 512}, {TEX_BOT, 50, 562, 512, 128}};

// One half as a textured quad; the texture's first row is the picture's lowest (the file's
// bottom-up row order), so v runs up the screen.
static void draw_half(const uint8_t* store, const splash_quad& q) {
  const uint8_t* e = store + q.slot * TEX_ENTRY;
  if (!e[20]) return;   // not loaded
  float uv[4];
  memcpy(uv, e + 4, sizeof uv);
  gdi_usr_bind_texture(GDI_TEXTURE_2D, utl_get_le32(e) | GDI_SHARED_TEX);
  gdi_usr_begin(GDI_QUADS);
  gdi_usr_tex_coord2f(uv[0], uv[3]);
  gdi_usr_vertex3f(q.x, q.y, 0);
  gdi_usr_tex_coord2f(uv[2], uv[3]);
  gdi_usr_vertex3f(q.x + q.w, q.y, 0);
  gdi_usr_tex_coord2f(uv[2], uv[1]);
  gdi_usr_vertex3f(q.x + q.w, q.y + q.h, 0);
  gdi_usr_tex_coord2f(uv[0], uv[1]);
  gdi_usr_vertex3f(q.x, q.y + q.h, 0);
  gdi_usr_end();
}

// What the page shows: bit 0 the store is readable, bits 1 and 2 the two halves are loaded.
static uint32_t splash_state() {
  if (!cdp_mngr_intf_attach()) return 0;
  const uint8_t* store = static_cast<const uint8_t*>(cdp_mngr_intf_data);
  uint32_t st = 1;
  for (uint32_t i = 0; i < 2; ++i)
    if (store[QUADS[i].slot * TEX_ENTRY + 20]) st |= 2u << i;
  return st;
}

static void draw_splash() {
  gdi_usr_clear_color(0, 0, 0, 1);
  gdi_usr_clear(GDI_COLOR_BUFFER_BIT);
  if (cdp_mngr_intf_attach()) {
    gdi_usr_enable(GDI_TEXTURE_2D);
    gdi_usr_color_u32(0xFFFFFFFFu);
    for (const splash_quad& q : QUADS) draw_half(static_cast<const uint8_t*>(cdp_mngr_intf_data), q);
    gdi_usr_disable(GDI_TEXTURE_2D);
  }
  gdi_usr_update_display_wdw();
}

// True once ENT or SOFT 12 arrived.
static bool end_key_queued() {
  uint8_t m[MSG_SIZE];
  uint32_t from = 0;
  bool end = false;
  while (tsk_usr_get_msg(m, &from) == 0) {
    uint16_t key = utl_get_le16(m + 10);
    if (utl_get_le16(m) == KEY_MSG && (key == KEY_ENT || key == KEY_SOFT_12)) end = true;
  }
  return end;
}

static void pwrp_main() {
  uint32_t bits = 0;
  cdp_mngr_intf_data = nullptr;   // a mapping of an earlier run went with its process
  tsk_usr_wait_evnt(&bits);
  tsk_usr_set_proc_status(TSK_PROC_RUNNING);
  gdi_usr_init();
  int32_t w = gdi_usr_create_window(SCRN_W, SCRN_H, GDI_WND_ID_SCREEN);
  gdi_usr_make_window_current(w);
  gdi_usr_make_window_active(w);
  gdi_usr_viewport(0, 0, SCRN_W, SCRN_H);
  gdi_usr_matrix_mode(GDI_PROJECTION);
  gdi_usr_load_identity();
  // Window pixels, y down the screen: the device turns y over, so the top is the window's height
  // (the display framework's canvas does the same).
  gdi_usr_ortho(SCRN_H, 1, 0, -1, SCRN_W, 0);
  gdi_usr_matrix_mode(GDI_MODELVIEW);
  gdi_usr_load_identity();
  uint32_t shown = ~0u;   // nothing drawn yet
  for (;;) {
    uint32_t st = splash_state();
    if (st != shown) {
      draw_splash();
      shown = st;
    }
    bits = 0;
    tsk_usr_wait_evnt(&bits);
    if ((bits & TSK_EVNT_MSG) && end_key_queued()) return;
  }
}

static const int32_t PWRP_TASK_IDS[] = {PWRP_TASK};
// Senders: the key and knob input task (key messages) and the display manager (phase messages).
static const tsk_quota_type PWRP_QUOTAS[] = {{7, 16, {}}, {8, 8, {}}};

static tsk_desc_type pwrp_desc() {
  tsk_desc_type d{};
  d.entry = pwrp_main;
  d.stk_addr = TSK_STK_ALLOCATE;
  d.stk_size = 4096;
  d.data_addr = 0x60200000u;
  d.data_size = 4096;
  d.msg_size = MSG_SIZE;
  d.q_depth = 32;
  d.quotas = PWRP_QUOTAS;
  d.quota_cnt = 2;
  d.prio = 20;
  d.ovr_prio = 60;
  d.cpu_share = TSK_SHARE_UNLIMITED;
  d.longest_run = -1;
  d.period = REDRAW_MS;
  d.cls = 4;
  d.svc_mask = TSK_SVC_ALL;
  d.name = "CDP_pwrp";
  return d;
}
static const tsk_desc_type PWRP_DESCS[] = {pwrp_desc()};

extern "C" {
TSK_EXPORT extern const tsk_hdr_type tsk_cdp_pwrp_hdr;
const tsk_hdr_type tsk_cdp_pwrp_hdr = {TSK_HDR_MAGIC, PWRP_PROC, 1, PWRP_TASK, PWRP_TASK_IDS,
                                       PWRP_DESCS,    "8.20au",  "STAND-IN", "CDP_pwrp"};
const tsk_hdr_type* const tsk_app_hdr_ptr = &tsk_cdp_pwrp_hdr;
}
