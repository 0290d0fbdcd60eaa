// The weather radar's data in I/O process C (see iohub_dru.h). The region and its semaphore are
// shared with the weather-radar client's readers; the data file is written after the semaphore is
// released. All of it runs in task 27.
#include "iohub_dru.h"

#include <cstdlib>
#include <cstring>

#include "hwm_hsdb_pvg.h"
#include "iohub_c.h"
#include "iohub_c_alrt.h"
#include "iohub_b_data.h"
#include "iohub_cnfg_mngr_intf.h"
#include "iohub_pkt_intf.h"
#include "iop_unit_cnfg_intf.h"
#include "iop_utl.h"
#include "mem_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "sys_usr_ftr.h"
#include "fil_usr_stubs.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"
#include "utl_bytes.h"
#include "utl_crc.h"
#include "utl_err.h"
#include "utl_rpt.h"

namespace {

// Packet handlers copy the radar's status and radials into the region and keep one pending command
// record, g.cmd, whose change bits stay set until the status shows the requested values. The mode
// bytes of the status copy say what the radial records belong to, so a change in them, from either
// packet, empties the records. The first radial of a new sweep has the gathered records judged for
// heavy returns, and the periodic evaluation turns those counts into the weather alert.
// iop_dru_reset must come first, as it maps the region and loads the configuration word that
// radials are checked against.
const char SRC[] = "iohub_dru";
const char DATA_FILE[] = "/mnt/card0/dru_data/dru_data.bin";

enum : uint32_t {
  LINE_RGN = 1457,
  SMPHR_MS = 300,
  OPEN_WRITE = 2,         // write, never create
  OPEN_MODE = 0x711,
  STS_COPY = 4,           // the status copy in the region
  MSG_CNFG_CHK = 0x8031,
  MSG_RGN_ACK = 0x8030,
  TAG_WX_SETTING = 3162,
  FTR_WX = 54,
  SNSR_ITEM_WX = 18,
  SNSR_WX_MIN = 23860929,
  CNFG_RQST_MS = 100,
  CNFG_PROD = 19,
  CNFG_KIND = 16,
  CNFG_ITEM = 19,
  WORD1_MIN = 500,
  WORD1_MAX = 600,
  MODE_STBY = 6,
  MODE_WX = 8,
  MODE_OFF = 9,
  MODE_CHG = 0x10,
  MODE_NO_CFG_CHK = 4,
  D_PKT_CTRL = 191,
  WX_FIRST = 99,
  WX_LAST = 157,
  WX_UNITS = 0x1C,
  DEMO_MODE = 4,
  NORMAL_MODE = 1,
  STORE_COL_C = 1,        // store C's column of the packet lists
};

const iohub_c_alrt ALRT_CONFIG = {2146, "DRU CONFIG", "DRU config error. Config service req'd."};
const iohub_c_alrt ALRT_FAIL = {2147, "DRU FAIL", "DRU is inoperative."};
const iohub_c_alrt ALRT_SERVICE = {2148, "DRU SERVICE", "DRU needs service. Return unit for repair."};
const iohub_c_alrt ALRT_WX = {2149, "WX ALERT", "Possible severe weather ahead."};
// The unit-manifest alert that I/O process B's software check raises for the radar: its unit
// name in front of the manifest text.
const iohub_c_alrt ALRT_MANIFEST = {2139, "MANIFEST", "DRU software mismatch, communication halted."};

// One command bit: its field in the command record and the status field that acknowledges it.
struct cmd_bit {
  uint32_t bit;
  uint8_t cmd_ofst, sts_ofst, size;
};
// Each status offset is the command offset less 4, because the command record begins with its
// 32-bit word of change bits. Bit 0x10, for example, pairs command byte 24 with status byte 20,
// the mode.
const cmd_bit CMD_BITS[] = {
    {0x2, 20, 16, 2}, {0x4, 9, 5, 1},   {0x8, 12, 8, 2},   {0x10, 24, 20, 1},
    {0x20, 10, 6, 1}, {0x40, 16, 12, 1}, {0x80, 25, 21, 1}, {0x100, 26, 22, 2},
};

uint8_t* g_rgn = nullptr;
const mem_usr_share_desc DESC = {"/shr_mem/iohub_dru_intf.shr",
                                 MEM_USR_SHARE_PRODUCER | MEM_USR_SHARE_FILL | MEM_USR_SHARE_IN_PLACE, DRU_RGN_SIZE, 0,
                                 reinterpret_cast<void**>(&g_rgn)};

struct dru_state {
  int32_t file = 0;                  // 0: not recording
  uint32_t file_size = 0;
  uint32_t file_limit = DRU_REC_LIMIT_DFLT;
  uint32_t unsynced_ms = 0;
  bool unsynced = false;
  uint8_t ctrl = 2;                  // the radar control byte of I/O process D
  // Set in the air and cleared on the ground once the radar stands by, so a mode chosen later on
  // the ground is not overridden by the landing rule.
  bool stby_on_land = false;
  uint8_t cmd[DRU_CMD_SIZE] = {};
  uint16_t cnfg_word = 0;
  // True once the check has reached a verdict, a mismatch included; it stops further checks until
  // the next reset.
  bool cnfg_ok = false;
  uint32_t cnfg_rqst_ms = 0;
  bool cnfg_rqst_once = false;
  // The newest radial's sequence number, and the number from which records count as belonging to
  // the sweep being gathered.
  uint32_t latest = 0, threshold = 0;
  uint8_t last_sweep = 0;
  bool no_sts = true;
  bool wx_raised = false;
  // Sweeps counted since the last restart of the counts, and how many of them showed heavy
  // returns; qual never exceeds sweeps.
  uint32_t sweeps = 0, qual = 0;
  // Evaluations left before a raised alert lapses without fresh confirmation.
  uint32_t hold = DRU_HOLD;
  uint8_t setting = 1;
  bool ftr = false;
};
dru_state g;

bool mapped() { return g_rgn && reinterpret_cast<uintptr_t>(g_rgn) > 0x1000; }
// After true the caller must unlock on every path; after false it must leave the region alone.
bool lock() { return tsk_usr_reserve_smphr(TSK_IOHUB_C_DRU_SMPHR, SMPHR_MS) == 0; }
void unlock() { tsk_usr_release_smphr(TSK_IOHUB_C_DRU_SMPHR); }

uint8_t* sts_copy() { return g_rgn + STS_COPY; }
uint8_t* rec_of(uint32_t i) { return g_rgn + DRU_RGN_RECS + i * DRU_REC_SIZE; }

bool radar_on_bus() { return (HWM_pvg_hsdb_get_lrus_online() & DRU_UNIT_BIT) != 0; }
bool demo_unbussed() { return SYS_get_mode() == DEMO_MODE && !radar_on_bus(); }
bool not_standing_by(uint8_t mode) { return mode != MODE_STBY && mode != 7 && mode != MODE_OFF; }

void clear_records() {
  // Just the in-use byte is cleared and the old data stays behind it, so a reader must test byte 0
  // first. The semaphore must be held.
  for (uint32_t i = 0; i < DRU_RECS; ++i) rec_of(i)[0] = 0;
}

void set_no_status() {
  g.no_sts = true;
  g_rgn[0] = 1;
}

// The command record's change bits that the status has taken.
void ack_cmds(const uint8_t* sts) {
  uint32_t bits = utl_get_le32(g.cmd);
  // A bit that the status lists at offset 32 stays pending even if the field already matches.
  const uint32_t refused = utl_get_le32(sts + 32);
  for (const cmd_bit& b : CMD_BITS) {
    if (!(bits & b.bit) || (refused & b.bit)) continue;
    // With mode 6 requested, g.cmd[24] is 6 and bit 0x10 is dropped when status byte 20 reads 6;
    // until then each command packet repeats the request.
    if (memcmp(g.cmd + b.cmd_ofst, sts + b.sts_ofst, b.size) == 0) bits &= ~b.bit;
  }
  utl_put_le32(g.cmd, bits);
}

void cmd_put(hsdb_ctx* ctx) { iop_hsdb_put(ctx, DRU_PKT_CMD, 1, g.cmd, tsk_usr_get_timer()); }

void cmd_request(uint32_t type, const uint8_t* value_rec) {
  for (const cmd_bit& b : CMD_BITS) {
    // The type must equal exactly one table bit; a combination or an unknown value matches nothing
    // and the request is dropped. A repeated type replaces the earlier value, while other pending
    // bits are kept.
    if (b.bit != type) continue;
    memcpy(g.cmd + b.cmd_ofst, value_rec + b.cmd_ofst, b.size);
    utl_put_le32(g.cmd, utl_get_le32(g.cmd) | type);
    if (demo_unbussed()) cmd_put(iohub_c_ctx());
    return;
  }
}

void request_mode(uint8_t mode) {
  uint8_t r[DRU_CMD_SIZE] = {};
  r[24] = mode;
  cmd_request(MODE_CHG, r);
}

// ---- the data file ----

void rec_open() {
  g.file = 0;
  g.file_size = 0;
  if (SYS_get_mode() != NORMAL_MODE) return;
  const int32_t h = fil_usr_open(DATA_FILE, OPEN_WRITE, OPEN_MODE);
  // Zero is refused because g.file uses it for "not recording". Only -60 to -1 count as errors;
  // any other negative value is taken as a handle.
  if (h == 0 || (h < 0 && h >= -60)) return;
  const int64_t end = fil_usr_seek(h, 0, 2);   // records are appended to what the card holds
  if (end < 0) {
    fil_usr_close(h);
    return;
  }
  g.file = h;
  g.file_size = static_cast<uint32_t>(end);
}

// Records written a while ago reach the card: at the next record or the next 10 s evaluation
// once DRU_REC_SYNC_MS have passed since the first unsynced one.
void rec_sync_due() {
  // The unsigned difference stays right when the millisecond timer wraps.
  if (!g.file || !g.unsynced || tsk_usr_get_timer() - g.unsynced_ms < DRU_REC_SYNC_MS) return;
  fil_usr_sync_all();
  g.unsynced = false;
}

void rec_append(const uint8_t* pkt, uint32_t size) {
  if (!g.file) return;
  // Each record is a 4-byte length followed by the packet, so a 1044-byte radial takes 1048 bytes.
  // At the default limit of 67,108,864 it is still written at size 67,107,816, and one byte
  // further on recording ends.
  if (g.file_size + 4 + size > g.file_limit) {
    iop_dru_rec_close();   // the card never fills without bound
    return;
  }
  uint8_t len[4];
  utl_put_le32(len, size);
  if (fil_usr_write(g.file, len, 4) == 4 && fil_usr_write(g.file, pkt, size) == static_cast<int32_t>(size))
    g.file_size += 4 + size;
  // Only the first unsynced record sets the time; restarting it with each record would let a
  // steady stream postpone the sync forever.
  if (!g.unsynced) {
    g.unsynced = true;
    g.unsynced_ms = tsk_usr_get_timer();
  }
  rec_sync_due();
}

// ---- WX ALERT ----

void wx_setting_refresh() {
  uint8_t s = 1;
  if (REG_read(TAG_WX_SETTING, &s, 1) != ERR_OK) {
    s = 1;
    REG_write(TAG_WX_SETTING, &s, 1);
  }
  alignas(4) uint8_t item[IOP_PKT_DATA_MAX] = {};   // a packet is read whole
  const bool have = iop_snsr_get_data(SNSR_ITEM_WX, item);
  const int32_t v = static_cast<int32_t>(utl_get_le32(item));
  const bool scanning_wx = !g.no_sts && mapped() && sts_copy()[20] == MODE_WX && sts_copy()[6] == 0;
  // The value is widened before llabs, since the lowest 32-bit integer has no positive counterpart
  // in 32 bits.
  const bool steep = have && std::llabs(static_cast<long long>(v)) >= SNSR_WX_MIN && scanning_wx;
  // Past this point either the setting changed or the sensor value was large while scanning; both
  // discard the sweep counts and renew the hold, but only setting 0 takes down a raised alert.
  if (s == g.setting && !steep) return;
  g.qual = g.sweeps = 0;
  g.hold = DRU_HOLD;
  g.setting = s;
  if (s == 0 && g.wx_raised) {
    iohub_c_alrt_clr(&ALRT_WX);
    g.wx_raised = false;
  }
}

// A new sweep: counts it, and whether two radials in a row ahead show heavy returns.
void sweep_eval() {
  wx_setting_refresh();
  const uint8_t* s = sts_copy();
  if (!(g.ftr && g.setting && s[20] == MODE_WX && s[6] == 0)) {
    g.sweeps = g.qual = 0;
    // Moving the threshold up keeps radials gathered under unsuitable conditions out of the next
    // sweep's judgement.
    g.threshold = g.latest;
    return;
  }
  ++g.sweeps;
  uint32_t run = 0;
  // For the scale used when header byte 13 is 0, position 0 falls in record 128, so 99 to 157
  // reaches 29 records to either side of it.
  for (uint32_t i = WX_FIRST; i <= WX_LAST; ++i) {
    const uint8_t* r = rec_of(i);
    // Header bytes 11 and 13 sit at 16 + 3 and 16 + 5 of the record.
    const bool q = r[0] == 1 && utl_get_le32(r + 4) >= g.threshold && r[19] == MODE_WX && r[21] == 0 &&
                   (r[9] == 3 || r[9] == 4);
    // A record that is empty, older than the threshold or without heavy returns breaks the run, so
    // the two must be neighbours.
    run = q ? run + 1 : 0;
    if (run == 2) {
      ++g.qual;
      break;
    }
  }
  g.threshold = g.latest;
}

// ---- the packets ----

void cnfg_chk(hsdb_ctx* ctx) {
  if (g.cnfg_ok || !iop_get_dru_dest_mask()) return;
  uint8_t stored[60];
  const bool have_stored = iohub_dru_cnfg_get_stored(0, stored);
  uint32_t rprtd = 0;
  bool have_rprtd = false;
  // Without a radar in demo mode the stored configuration supplies its own checksum, so only the
  // range test on its second word can fail.
  if (have_stored && SYS_get_mode() == DEMO_MODE && !radar_on_bus()) {
    rprtd = utl_crc32_calc(stored, sizeof stored, 0xFFFFFFFFu);
    have_rprtd = true;
  } else {
    uint8_t b[IOP_PKT_DATA_MAX];
    if (iop_hsdb_get(ctx, DRU_PKT_CFG_CRC, b) == 1) {
      rprtd = utl_get_le32(b);
      have_rprtd = true;
    }
  }
  if (have_stored && have_rprtd) {
    const uint16_t w1 = utl_get_le16(stored + 2);
    if (rprtd != utl_crc32_calc(stored, sizeof stored, 0xFFFFFFFFu) || w1 > WORD1_MAX || w1 < WORD1_MIN) {
      iohub_c_alrt_set(&ALRT_CONFIG);
      iohub_cnfg_mngr_send_item_val(CNFG_ITEM, 0);
      if (mapped() && lock()) {
        set_no_status();
        unlock();
      }
    }
    g.cnfg_ok = true;
    return;
  }
  const uint32_t now = tsk_usr_get_timer();
  // The flag lets the first request go at once; later ones keep at least 100 ms apart.
  if (g.cnfg_rqst_once && now - g.cnfg_rqst_ms < CNFG_RQST_MS) return;
  g.cnfg_rqst_once = true;
  g.cnfg_rqst_ms = now;
  uint8_t st = 0;
  if (!iohub_cnfg_mngr_get_state(&st) || st == 0) iohub_cnfg_mngr_send_rqst(2, nullptr, nullptr, CNFG_PROD, 0, CNFG_KIND, 0);
}

void status_rx(hsdb_ctx* ctx) {
  const uint32_t lrus = SYS_get_lrus_present();
  uint8_t s[IOP_PKT_DATA_MAX];
  if (iop_hsdb_get(ctx, DRU_PKT_STATUS, s) != 1 || !mapped()) return;
  // First status after a loss. If the semaphore is then not obtained, no_sts stays true and the
  // next status repeats this step.
  if (g.no_sts) {
    iohub_c_alrt_clr(&ALRT_FAIL);
    uint8_t m[8] = {};
    utl_put_le16(m, MSG_CNFG_CHK);
    iohub_b_send_msg(m);
  }
  if (lock()) {
    g_rgn[0] = 0;
    g.no_sts = false;
    uint8_t* c = sts_copy();
    // The comparison must precede the copy, which overwrites the old mode bytes.
    if (s[21] != c[21] || s[20] != c[20] || s[6] != c[6]) clear_records();
    memcpy(c, s, DRU_STS_SIZE);
    unlock();
  }
  if (utl_get_le32(s + 28) != 0 || g.ctrl == 1)
    iohub_c_alrt_set(&ALRT_SERVICE);
  else
    iohub_c_alrt_clr(&ALRT_SERVICE);
  uint8_t gnd = 0;
  const bool avail = iop_get_on_grnd(&gnd) != 0;
  // An unknown ground state counts as on the ground.
  const bool on_grnd = !avail || gnd != 0;
  const uint8_t mode = s[20];
  // The flag is left set here, so the request is renewed with each status until the radar reports
  // a standing-by mode.
  if (not_standing_by(mode) && g.stby_on_land && on_grnd) {
    request_mode(MODE_STBY);
  } else if (on_grnd) {
    g.stby_on_land = false;
  } else {
    g.stby_on_land = true;
  }
  if (not_standing_by(mode) && SYS_get_state() == 1 && (lrus & 0x5) == 0x5) request_mode(MODE_STBY);
  ack_cmds(s);
  if (demo_unbussed()) cmd_put(ctx);
}

void radial_rx(hsdb_ctx* ctx) {
  uint8_t p[DRU_RADIAL_MAX + 256];
  uint16_t size = 0;
  // Only a packet that fits the radial's header and its largest size reaches the region.
  if (iop_hsdb_get_var(ctx, DRU_PKT_WTHR, p, &size) != 1 || size < DRU_RADIAL_HDR || size > DRU_RADIAL_MAX ||
      !mapped())
    return;
  const int32_t a = static_cast<int16_t>(utl_get_le16(p + 14));
  const uint8_t k = p[13];
  // For k 0, positions -8192, 0 and 8192 give records 0, 128 and 256, the last of the 257.
  // Otherwise -5461 gives 0 and 5462 gives 166.
  const double x = k == 0 ? (a + 8192) * 256.0 / 16384.0 + 0.5 : (a + 5461) / 10923.0 * 166.0 + 0.5;
  // Going through int32_t keeps a negative result defined: -383 becomes 65153, which the range
  // test below rejects. A direct conversion to uint16_t would be undefined.
  const uint16_t idx = static_cast<uint16_t>(static_cast<int32_t>(x));
  if ((k == 1 && idx >= 167) || idx >= DRU_RECS) return;
  if (p[11] != MODE_NO_CFG_CHK && utl_get_le16(p + 2) != g.cnfg_word) return;
  const uint16_t row = iop_hsdb_lut(ctx, DRU_PKT_WTHR);
  const uint32_t time = row == HSDB_NO_ROW ? tsk_usr_get_timer() : ctx->sts[row].time;
  if (!lock()) return;
  uint8_t* c = sts_copy();
  c[4] = c[13] = p[12];
  // Radials can show a mode change before the next status does, so they empty the records and
  // acknowledge commands in the same way.
  if (p[10] != c[21] || p[11] != c[20] || p[13] != c[6]) {
    clear_records();
    c[21] = p[10];
    c[20] = p[11];
    c[6] = p[13];
    ack_cmds(c);
  }
  uint8_t* r = rec_of(idx);
  r[0] = 1;
  utl_put_le16(r + 2, static_cast<uint16_t>(size - DRU_RADIAL_HDR));
  // Sequence numbers strictly increase even when packet times repeat: with latest at 5000, another
  // packet timed 5000 gets 5001.
  const uint32_t seq = time > g.latest ? time : g.latest + 1;
  utl_put_le32(r + 4, seq);
  r[8] = p[0];
  r[9] = p[1];
  memcpy(r + 10, p + 2, 4);
  memcpy(r + 16, p + 8, 12);
  // The largest packet leaves 1044 - 20 = 1024 data bytes, which end exactly at the record's 1052
  // bytes.
  memcpy(r + 28, p + DRU_RADIAL_HDR, size - DRU_RADIAL_HDR);
  g.latest = seq;
  // The new sweep's first radial is already stored here, so its number becomes the threshold for
  // judging that sweep later. The semaphore must still be held, as the evaluation reads the
  // records.
  if (p[12] != g.last_sweep) {
    sweep_eval();
    g.last_sweep = p[12];
  }
  unlock();
  rec_append(p, size);
}

}  // namespace

extern "C" const iop_pkt_list_ent* iohub_dru_pkt_list(uint32_t col) {
  // The radar's packets in store C: status, commands, radials, region upload, configuration.
  static const iop_pkt_list_ent LIST[] = {
      {206, 1, 0}, {207, 1, 0}, {208, 1, 0}, {209, 1, 0}, {223, 1, 0}, {224, 1, 0},
      {225, 1, 0}, {291, 1, 0}, {292, 1, 0}, {293, 1, 0}, {294, 1, 0}, {0xFFFF, 3, 0},
  };
  return col == STORE_COL_C ? LIST : nullptr;
}

extern "C" uint8_t* iop_dru_rgn(void) { return mapped() ? g_rgn : nullptr; }

extern "C" void iop_dru_rec_set_limit(uint32_t bytes) { g.file_limit = bytes; }

extern "C" void iop_dru_rec_close(void) {
  if (!g.file) return;
  fil_usr_sync_all();
  fil_usr_close(g.file);
  g.file = 0;
  g.unsynced = false;
}

extern "C" void iop_dru_reset(void) {
  // A start begins without a file: an earlier run's file went with that run's process, whose
  // handles the kernel closed at its end, so its handle is not this run's to close.
  const uint32_t limit = g.file_limit;
  g = dru_state{};
  g.file_limit = limit;
  uint8_t gnd = 0;
  // A start in the air arms the standby request for the landing.
  if (iop_get_on_grnd(&gnd) && gnd == 0) g.stby_on_land = true;
  g.cnfg_word = iohub_dru_cnfg_get_word1();
  g.setting = 0xFF;   // the refresh below takes the stored setting
  wx_setting_refresh();
  uint8_t f = 0;
  g.ftr = sys_usr_ftr_get(FTR_WX, &f) == 0 && f != 0;
  iohub_c_alrt_clr(&ALRT_WX);
  rec_open();
  if (!lock()) return;
  if (!mem_usr_share_owner_map(&DESC) || !mapped()) {
    unlock();
    UTL_rpt_err(SRC, LINE_RGN, 1, "dru region");
    return;
  }
  // Readers see "no status" until the first status packet arrives.
  memset(g_rgn, 0, 4);
  g_rgn[0] = 1;
  mem_usr_share_is_valid(&DESC);
  unlock();
}

extern "C" void iop_dru_cmd_set(const uint8_t* rec) {
  if (rec) cmd_request(utl_get_le32(rec), rec);
}

extern "C" void iohub_dru_rx_hndlr(uint16_t pkt_id, hsdb_ctx* ctx) {
  if (pkt_id == DRU_PKT_STATUS) status_rx(ctx);
  if (pkt_id == DRU_PKT_WTHR) radial_rx(ctx);
  cnfg_chk(ctx);
}

extern "C" void iohub_dru_tmo_hndlr(uint16_t, hsdb_ctx*) {
  if (iop_get_dru_dest_mask() && mapped() && lock()) {
    // A radar halted for its software or its configuration is not also reported inoperative.
    if (!iohub_c_alrt_is_set(&ALRT_CONFIG) && !iohub_c_alrt_is_set(&ALRT_MANIFEST)) iohub_c_alrt_set(&ALRT_FAIL);
    set_no_status();
    unlock();
  }
}

extern "C" void iohub_dru_tx_hndlr(uint16_t, hsdb_ctx* ctx) {
  uint8_t b[IOP_PKT_DATA_MAX];
  // Without a valid packet the last control byte stays in force.
  if (iohub_d_pkt_get(D_PKT_CTRL, b) == 1) g.ctrl = b[0];
  if (g.ctrl == 1) {
    // Control value 1 drops all pending requests; only the off mode is commanded, until the status
    // copy shows it.
    utl_put_le32(g.cmd, 0);
    if (mapped() && lock()) {
      if (sts_copy()[20] != MODE_OFF) {
        g.cmd[24] = MODE_OFF;
        utl_put_le32(g.cmd, MODE_CHG);
      }
      unlock();
    }
  }
  cmd_put(ctx);
}

extern "C" void iohub_dru_ack_rx_hndlr(uint16_t, hsdb_ctx* ctx) {
  uint8_t b[IOP_PKT_DATA_MAX];
  if (iop_hsdb_get(ctx, DRU_PKT_RGN_ACK, b) != 1) return;
  uint8_t m[12] = {};
  utl_put_le16(m, MSG_RGN_ACK);
  memcpy(m + 4, b, 8);
  iohub_b_send_msg(m);
}

extern "C" void iop_dru_wx_alrt_eval(void) {
  // Runs before the tests below, so records reach the card even on a unit that does not evaluate
  // the alert.
  rec_sync_due();
  if (!(SYS_get_this_lru() & WX_UNITS) || !g.ftr || !g.cnfg_ok) return;
  wx_setting_refresh();
  bool keep = g.wx_raised;
  if (!g.setting) {
    keep = false;
  } else {
    const bool scanning = !g.no_sts && mapped() && sts_copy()[20] == MODE_WX && sts_copy()[6] == 0;
    // A raised alert outlives a radar that stops scanning by the hold: from 6 it counts down once
    // per evaluation and is cleared on the sixth.
    if (g.wx_raised && g.hold > 0 && !scanning) {
      --g.hold;
    } else if (g.sweeps >= 2 && g.qual == g.sweeps) {
      keep = true;
      g.hold = DRU_HOLD;
    } else if (g.sweeps < 2 || g.qual > 0 || g.hold == 0) {
      g.hold = DRU_HOLD;
    } else {
      --g.hold;
    }
  }
  if (!g.wx_raised) {
    if (keep) {
      iohub_c_alrt_set(&ALRT_WX);
      g.wx_raised = true;
    } else {
      iohub_c_alrt_clr(&ALRT_WX);
      g.hold = DRU_HOLD;
    }
  } else if (!keep || g.hold == 0) {
    iohub_c_alrt_clr(&ALRT_WX);
    g.wx_raised = false;
    g.hold = DRU_HOLD;
  }
  // A single heavy sweep is carried over, so that one more in the next period makes 2 of 2 and
  // raises the alert; all other counts start afresh.
  if (!(g.sweeps == 1 && g.qual == 1)) g.sweeps = g.qual = 0;
}
