// The weather-radar client: the status block and the radial slots of I/O process C's radar
// region, read under the radar semaphore, the run-length decoder, and the radar commands.
#include "iohub_dru_intf.h"

#include <cstring>

#include "iohub_pkt_intf.h"
#include "tsk_smphr.h"
#include "tsk_usr.h"

namespace {

// Serves the radar's shared region to readers and sends commands the other way. The status and
// radial readers attach the region through dru(), take the semaphore, test the usable byte, which
// must be 0, copy what they need and release. Radials are picked by stamp: the caller keeps the
// time value between calls and gets slots stamped later. Setters range-check one value and pass it
// through send_field to iohub_dru_send_cmd, which uses neither region nor semaphore.
enum : uint32_t {
  OFS_USABLE = 0,
  OFS_ORDER_V0 = 8,
  OFS_VIEW = 10,
  OFS_ORDER_V1 = 17,
  OFS_MODE = 24,
  ORDER_DOWN = 0xFF,
  NONE = IOHUB_DRU_SLOTS,
  // Command block offsets.
  CMD_F04 = 9,
  CMD_VIEW = 10,
  CMD_BEARING = 12,
  CMD_STAB = 16,
  CMD_TILT = 20,
  CMD_MODE = 24,
  CMD_F80 = 25,
  CMD_GAIN = 26,
};

void* g_dru = nullptr;

const uint8_t* dru() { return iohub_dru_attach() ? static_cast<const uint8_t*>(g_dru) : nullptr; }

// k is not checked here; callers keep it below IOHUB_DRU_SLOTS.
const iohub_dru_radial* slot_of(const uint8_t* r, uint32_t k) {
  return reinterpret_cast<const iohub_dru_radial*>(r + IOHUB_DRU_HDR_SIZE + IOHUB_DRU_SLOT_SIZE * k);
}

// On false the semaphore is not held, so the caller must leave without release().
bool hold() { return tsk_usr_reserve_smphr(TSK_IOHUB_C_DRU_SMPHR, IOHUB_DRU_SMPHR_MS) == 0; }
void release() { tsk_usr_release_smphr(TSK_IOHUB_C_DRU_SMPHR); }

bool no_image(uint8_t mode) { return mode == 0 || mode == 1 || mode == 2 || mode == 5; }

// Copies one collected slot into its record, decoding a run-length-coded radial. A slot whose
// length or pixel count does not fit the record's data area is delivered not valid.
void collect(const iohub_dru_radial& s, uint8_t b20, iohub_dru_radial* rec) {
  rec->enc = s.enc;
  rec->b9 = s.b9;
  rec->pixels = s.pixels;
  rec->b12 = s.b12;
  rec->b16 = s.b16;
  // Only the low byte is replaced: 0x12345607 with b20 0x09 becomes 0x12345609.
  rec->b20 = (s.b20 & ~0xFFu) | b20;
  rec->b24 = s.b24;
  // This test must precede both the decoder and the copy, since neither knows the size of
  // rec->data.
  if (s.len > IOHUB_DRU_DATA_SIZE || s.pixels > IOHUB_DRU_PIXELS_MAX) {
    rec->valid = 0;
    return;
  }
  if (s.enc == IOHUB_DRU_ENC_RLE) {
    rec->valid = iohub_dru_rle_decode(rec->data, s.data, s.pixels, s.len) == 0 ? 1 : 0;
  } else {
    memcpy(rec->data, s.data, s.len);
    rec->valid = s.valid;
  }
}

// Collection with the semaphore held: the count.
uint32_t collect_all(const uint8_t* r, uint32_t* time, uint32_t* first, uint32_t* last, iohub_dru_radial* recs) {
  if (r[OFS_USABLE] != 0 || no_image(r[OFS_MODE])) return 0;
  // Zero asks for a fresh start. Stepping one below the newest stamp lets the strict comparison
  // further down pass just the slots that carry it: stamps 40, 41, 41 set the time to 40 and
  // select both 41s.
  if (*time == 0) {
    uint32_t newest = 0;
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k)
      if (slot_of(r, k)->valid && slot_of(r, k)->stamp > newest) newest = slot_of(r, k)->stamp;
    *time = newest - 1;
  }
  const uint8_t view = r[OFS_VIEW];
  // Each view has its own order byte; a view other than 0 or 1 is walked upwards.
  const bool down = (view == 0 && r[OFS_ORDER_V0] == ORDER_DOWN) || (view == 1 && r[OFS_ORDER_V1] == ORDER_DOWN);
  uint32_t list[IOHUB_DRU_COLLECT_MAX];
  uint32_t found = 0;
  for (uint32_t i = 0; i < IOHUB_DRU_SLOTS && found < IOHUB_DRU_COLLECT_MAX; ++i) {
    const uint32_t k = down ? IOHUB_DRU_SLOTS - 1 - i : i;
    const iohub_dru_radial* s = slot_of(r, k);
    if (s->valid && s->stamp > *time) list[found++] = k;
  }
  // Fewer than two slots give nothing; from three on, the last one found is held back: 2 and 3
  // give 2, 4 gives 3, 5 gives 4. The time later moves to the newest stamp delivered, so a
  // held-back slot with a later stamp still counts as new.
  const uint32_t count = found < 2 ? 0 : found < 4 ? 2 : found - 1;
  if (count == 0) return 0;
  uint32_t newest = 0, newest_k = list[0];
  for (uint32_t i = 0; i < count; ++i) {
    const iohub_dru_radial* s = slot_of(r, list[i]);
    if (i == 0 || s->stamp > newest) {
      newest = s->stamp;
      newest_k = list[i];
    }
  }
  // Taken before the copying, so that all records of one call share the newest radial's low byte.
  const uint8_t b20 = static_cast<uint8_t>(slot_of(r, newest_k)->b20);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t k = list[i];
    // Records are placed by slot number, not by list position, so recs needs room for
    // IOHUB_DRU_SLOTS entries. Slots between first and last that were not selected keep their old
    // content.
    collect(*slot_of(r, k), b20, &recs[k]);
    if (*first == NONE || k < *first) *first = k;
    if (*last == NONE || k > *last) *last = k;
  }
  *time = newest;
  return count;
}

// The block is zero except for the mask and the one field it names. True means the value was sent
// on, whatever the send returned.
bool send_field(uint32_t mask, uint32_t ofst, const void* v, uint32_t width) {
  uint8_t block[IOHUB_DRU_CMD_SIZE] = {};
  memcpy(block, &mask, 4);
  memcpy(block + ofst, v, width);
  iohub_dru_send_cmd(block);
  return true;
}

bool send_u8(uint32_t mask, uint32_t ofst, uint8_t v, uint8_t lo, uint8_t hi) {
  if (v < lo || v > hi) return false;
  return send_field(mask, ofst, &v, 1);
}

bool send_i16(uint32_t mask, uint32_t ofst, int16_t v, int16_t lo, int16_t hi) {
  if (v < lo || v > hi) return false;
  return send_field(mask, ofst, &v, 2);
}

}  // namespace

// The descriptor carries the address of g_dru, through which a successful attach supplies the
// mapping that dru() returns.
extern "C" const mem_usr_share_desc iohub_dru_intf_desc = {IOHUB_DRU_INTF_PATH, MEM_USR_SHARE_READER, IOHUB_DRU_INTF_SIZE,
                                                           0, &g_dru};

extern "C" void iohub_dru_reset_map(void) { g_dru = nullptr; }
extern "C" bool iohub_dru_attach(void) { return mem_usr_share_attach(&iohub_dru_intf_desc); }

extern "C" bool iohub_dru_get_sts(uint8_t* out) {
  const uint8_t* r = dru();
  // hold() comes last, so that a missing region or null out returns with nothing to release.
  if (!r || !out || !hold()) return false;
  const bool ok = r[OFS_USABLE] == 0;
  if (ok) memcpy(out, r + IOHUB_DRU_STS_OFS, IOHUB_DRU_STS_SIZE);
  release();
  return ok;
}

extern "C" uint32_t iohub_dru_new_radial_cnt(uint32_t time) {
  const uint8_t* r = dru();
  if (!r || !hold()) return 0;
  uint32_t n = 0;
  if (r[OFS_USABLE] == 0)
    for (uint32_t k = 0; k < IOHUB_DRU_SLOTS; ++k) n += slot_of(r, k)->valid && slot_of(r, k)->stamp > time;
  release();
  return n;
}

extern "C" uint32_t iohub_dru_get_radials(uint32_t* time, uint32_t* first, uint32_t* last, iohub_dru_radial* recs) {
  if (!time || !first || !last || !recs) return 0;
  *first = *last = NONE;
  const uint8_t* r = dru();
  if (!r || !hold()) return 0;
  const uint32_t n = collect_all(r, time, first, last, recs);
  release();
  return n;
}

// Each source byte holds run length minus one in its upper five bits and the color in the lower
// three. Output is two pixels a byte, the first in the high half. For 4 pixels, 0x15 (three of
// color 5) then 0x02 (one of color 2) give 0x55, 0x52.
extern "C" int32_t iohub_dru_rle_decode(uint8_t* dst, const uint8_t* src, uint16_t pixels, uint16_t len) {
  if (!dst || !src) return -1;
  if (pixels == 0) return 0;
  uint32_t pos = 0;
  bool over = false;
  for (uint32_t i = 0; pos < pixels && i < len; ++i) {
    const uint8_t c = src[i];
    uint32_t run = (c >> 3) + 1u;
    const uint8_t color = c & 7;
    // Pixels past the count are not written: the destination holds the count's bytes only.
    if (pos + run > pixels) {
      over = true;
      run = pixels - pos;
    }
    // An odd position means the previous run left a half-filled byte with its low half zero, so OR
    // completes it.
    if (run > 0 && (pos & 1)) {
      dst[pos / 2] = static_cast<uint8_t>(dst[pos / 2] | color);
      ++pos;
      --run;
    }
    // Times 17 repeats the color in both halves: 5 becomes 0x55.
    for (; run >= 2; run -= 2, pos += 2) dst[pos / 2] = static_cast<uint8_t>(color * 17);
    if (run == 1) {
      dst[pos / 2] = static_cast<uint8_t>(color << 4);
      ++pos;
    }
  }
  // A run past the count or a source that ends early fails, though dst already holds the pixels
  // decoded so far. Source bytes left over once the count is reached are ignored.
  return !over && pos == pixels ? 0 : -1;
}

extern "C" uint32_t iohub_dru_send_cmd(const uint8_t* block) {
  if (!block) return 0;
  // The code fills bytes 0 and 1, bytes 2 and 3 stay zero, and the block starts at 4.
  uint8_t m[4 + IOHUB_DRU_CMD_SIZE] = {};
  const uint16_t code = IOHUB_DRU_MSG_CMD;
  memcpy(m, &code, 2);
  memcpy(m + 4, block, IOHUB_DRU_CMD_SIZE);
  return iohub_c_send_msg(m);
}

extern "C" bool iohub_dru_set_tilt(int16_t v) { return send_i16(IOHUB_DRU_F_TILT, CMD_TILT, v, -2730, 2730); }
extern "C" bool iohub_dru_set_f04(uint8_t v) { return send_u8(IOHUB_DRU_F_04, CMD_F04, v, 0, 4); }
extern "C" bool iohub_dru_set_bearing(int16_t v) { return send_i16(IOHUB_DRU_F_BEARING, CMD_BEARING, v, -16384, 16384); }
extern "C" bool iohub_dru_set_mode(uint8_t v) { return send_u8(IOHUB_DRU_F_MODE, CMD_MODE, v, 0, 9); }
extern "C" bool iohub_dru_set_view(uint8_t v) { return send_u8(IOHUB_DRU_F_VIEW, CMD_VIEW, v, 0, 1); }
extern "C" bool iohub_dru_set_stab(uint8_t v) { return send_u8(IOHUB_DRU_F_STAB, CMD_STAB, v, 0, 1); }
// Unlike the other byte setters, this one refuses 0.
extern "C" bool iohub_dru_set_f80(uint8_t v) { return send_u8(IOHUB_DRU_F_80, CMD_F80, v, 1, 128); }
extern "C" bool iohub_dru_set_gain(int16_t v) { return send_i16(IOHUB_DRU_F_GAIN, CMD_GAIN, v, -448, 192); }

extern "C" bool iohub_dru_get_status(uint8_t out[IOHUB_DRU_STS_SIZE]) { return iohub_dru_get_sts(out); }
extern "C" uint32_t iohub_dru_count_new(uint32_t time) { return iohub_dru_new_radial_cnt(time); }
extern "C" bool iohub_dru_set_profile(uint8_t v) { return iohub_dru_set_view(v); }
// The limits are those of the setter called, here 0 to 4.
extern "C" bool iohub_dru_set_sector(uint8_t v) { return iohub_dru_set_f04(v); }
extern "C" bool iohub_dru_set_range(uint8_t v) { return iohub_dru_set_f80(v); }

// I/O process C's packet of the radar's fault flag.
constexpr uint16_t RDR_FAULT_PKT = 191;

extern "C" bool iohub_dru_get_fault(uint8_t* out) {
  if (!out) return false;
  uint8_t buf[IOP_PKT_DATA_MAX] = {};   // room for any descriptor size the store gives
  if (iohub_c_pkt_get(RDR_FAULT_PKT, buf) != 1) return false;
  *out = buf[0];
  return true;
}
