// The navigation radio and glideslope screens. The NAV screen shows both receivers' frequencies,
// the first receiver's status record and the items of both at every refresh; the glideslope
// screen reads the record of a receiver one past the last on SKEY1 and shows the result. The NAV
// screen's SKEY1 tunes out of band, sets both levels and sends both receivers their test command;
// SKEY2 makes the same calls out of range, for the receiver one past the last among them.
#include <cstring>

#include "iohub_pkt_intf.h"
#include "iop_gs_intf.h"
#include "iop_nav_intf.h"
#include "iop_test.h"
#include "utl_bytes.h"

namespace {

enum : int16_t { TITLE_X = 100, TITLE_Y = 100, LINE_X = 120 };
enum : uint32_t { NAV_1 = 2, NAV_2 = 3, NAV_PAST_LAST = 4 };
enum : uint32_t { REC_STS = 0, REC_FREQ = 4, REC_BRG = 8, REC_RAD = 10, REC_IDENT = 12, IDENT_FIELD = 8 };

// The next line's y, 20 below the last.
struct lines {
  int16_t y = 120;
  int16_t next() {
    const int16_t at = y;
    y = static_cast<int16_t>(y + 20);
    return at;
  }
};

typedef uint8_t (*flag_reader)(uint32_t radio, uint8_t* out);

}  // namespace

extern "C" void iop_test_scrn_nav(GFX_ctx* c, const uint8_t* font) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(14));
  lines l;
  uint32_t freq = 0;
  bool ok = iop_nav_get_radio_freq(NAV_1, &freq);
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_nav_freq( IOP_FREQ_COM_CHNL_1, &freq ) = %d, freq = %d", ok,
                static_cast<int32_t>(freq));
  freq = 0;
  ok = iop_nav_get_radio_freq(NAV_2, &freq);
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_nav_freq( IOP_FREQ_COM_CHNL_2, &freq ) = %d, freq = %d", ok,
                static_cast<int32_t>(freq));
  alignas(4) uint8_t rec[IOP_PKT_DATA_MAX] = {};   // room for any size the store gives
  const int rd = IOP_get_vlc_data(NAV_1, rec);
  char ident[IDENT_FIELD + 1] = {};
  memcpy(ident, rec + REC_IDENT, IDENT_FIELD);
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = %d, data.status         = %d",
                rd, utl_get_le16(rec + REC_STS));
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = %d, data.freq           = %d",
                rd, static_cast<int32_t>(utl_get_le32(rec + REC_FREQ)));
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = %d, data.obs_brg        = %d",
                rd, static_cast<int16_t>(utl_get_le16(rec + REC_BRG)));
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = %d, data.output.vor_rad = %d",
                rd, static_cast<int16_t>(utl_get_le16(rec + REC_RAD)));
  iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_data( IOP_FREQ_NAV_CHNL_1, &data ) = %d, data.ident          = %s",
                rd, ident);
  const char* const chnl[2] = {"IOP_FREQ_NAV_CHNL_1", "IOP_FREQ_NAV_CHNL_2"};
  for (uint32_t i = 0; i < 2; ++i) {
    char id[IOP_VLC_IDENT_SIZE] = {};
    ok = IOP_get_vlc_ident(NAV_1 + i, id);
    iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_ident( %s, ident ) = %d, ident = %s", chnl[i], ok, id);
  }
  const struct {
    flag_reader read;
    const char* fmt;
  } flags[] = {
      {IOP_get_vlc_ident_flt, "IOP_get_vlc_ident_flt( %s, &fltr_on ) = %d, fltr_on = %d"},
      {IOP_get_vlc_obs_status, "IOP_get_vlc_obs_status( %s, &obs_status ) = %d, obs_status = %d"},
      {IOP_get_vlc_vor_mode, "IOP_get_vlc_vor_mode( %s, &vor_mode ) = %d, vor_mode = %d"},
  };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  for (const auto& f : flags)
    for (uint32_t i = 0; i < 2; ++i) {
      uint8_t v = 0;
      const int r = f.read(NAV_1 + i, &v);
      iop_test_line(c, font, LINE_X, l.next(), f.fmt, chnl[i], r, v);
    }
#pragma GCC diagnostic pop
  for (uint32_t i = 0; i < 2; ++i) {
    int16_t rad = 0;
    ok = IOP_get_vlc_vor_rad(NAV_1 + i, &rad);
    iop_test_line(c, font, LINE_X, l.next(), "IOP_get_vlc_vor_rad( %s, &vor_rad ) = %d, vor_rad = %d", chnl[i], ok, rad);
  }
}

extern "C" void iop_test_key_nav(uint16_t key) {
  if (key == IOP_KEY_SKEY1) {
    (void)iop_nav_tune(NAV_1, 123400);
    (void)iop_nav_tune(NAV_2, 125600);
    iop_nav_send_rcvr_byte(NAV_1, 30);
    iop_nav_send_rcvr_byte(NAV_2, 30);
    (void)IOP_send_vlc_cmnd_34(NAV_1);
    (void)IOP_send_vlc_cmnd_34(NAV_2);
  } else if (key == IOP_KEY_SKEY1 + 1) {
    alignas(4) uint8_t rec[IOP_PKT_DATA_MAX] = {};
    (void)IOP_get_vlc_data(NAV_PAST_LAST, rec);
    (void)iop_nav_tune(NAV_1, 223400);
    (void)iop_nav_tune(NAV_2, 225600);
    (void)iop_nav_tune(NAV_PAST_LAST, 7777777);
    (void)iop_nav_tune(NAV_PAST_LAST, 109050);
    // The receivers' region stays stale until the page closes.
    (void)iop_test_rgn_stale(IOP_VLC_INTF_PATH);
    (void)iop_nav_tune(NAV_PAST_LAST, 7777777);
    iop_nav_send_rcvr_byte(NAV_2, IOP_NAV_LVL_MAX + 1);
    iop_nav_send_rcvr_byte(NAV_PAST_LAST, 60);
    (void)IOP_send_vlc_cmnd_34(NAV_PAST_LAST);
  }
}

extern "C" void iop_test_scrn_gs(GFX_ctx* c, const uint8_t* font, const iop_test_pg_state* st) {
  iop_test_begin(c);
  iop_test_text(c, font, TITLE_X, TITLE_Y, iop_test_scrn_name(20));
  iop_test_text(c, font, LINE_X, 120, "SKEY 1 - Test IOP_get_gs_data()");
  if (st->gs.done) iop_test_line(c, font, LINE_X, 160, "IOP_get_gs_data() Expected result: 0, actual result: %d", st->gs.res);
}

extern "C" void iop_test_key_gs(uint16_t key, iop_test_pg_state* st) {
  if (key != IOP_KEY_SKEY1) return;
  uint8_t rec[IOP_GS_PKT_SIZE] = {};
  st->gs.res = iop_gs_get_pkt(NAV_PAST_LAST, rec) ? 1 : 0;
  st->gs.done = 1;
}
