// The main task's answers to the chart requests that have a reply: each request's fields are
// read from the 52-byte message, the handler is called and its answer is laid out as the reply
// that goes back to the sender.
#include <cstring>

#include "cht_task.h"
#include "utl_bytes.h"

namespace {

// Turns one request message into one reply for the main task, which sends it back only when
// cht_rqst_answer returns true. The request code picks the branch, and each branch reads its
// fields at fixed offsets. These offsets overlap between codes, so a byte has a meaning only under
// its own code. The handler's result is then packed into the caller's cht_answer, and nothing is
// kept from one request to the next.
struct view_rqst {
  int32_t chart;
  uint8_t section;
  double zoom;
  cht_view view;
};

// The zoom is copied bytewise because its offset, 12, is no multiple of 8 and a double read in
// place could be misaligned.
view_rqst view_fields(const uint8_t* m) {
  view_rqst v;
  v.chart = int32_t(utl_get_le32(m + CHT_RQ_OFS_HANDLE));
  v.section = m[CHT_RQ_OFS_SECTION];
  std::memcpy(&v.zoom, m + CHT_RQ_OFS_ZOOM, 8);
  v.view = {int16_t(utl_get_le16(m + CHT_RQ_OFS_VIEW)), int16_t(utl_get_le16(m + CHT_RQ_OFS_VIEW + 2))};
  return v;
}

// A text field of the request, always terminated.
void text_field(const uint8_t* m, uint32_t at, uint32_t len, char* out) {
  // The field may fill its whole length without a zero, so out needs len + 1 bytes.
  std::memcpy(out, m + at, len);
  out[len] = 0;
}

// Callers keep size within the 152 bytes of data; the database information reply fills them
// exactly.
void reply(cht_answer* to, const void* data, uint32_t size, int32_t result = 0) {
  std::memcpy(to->data, data, size);
  to->size = size;
  to->result = result;
}

void reply_byte(cht_answer* to, uint8_t v) { reply(to, &v, 1); }

void reply_i32(cht_answer* to, int32_t v) {
  uint8_t b[4];
  utl_put_le32(b, uint32_t(v));
  reply(to, b, 4);
}

// The cast cuts toward zero: -7 at scale 0.5 gives -3, not -4.
int32_t scaled(int32_t v, float scale) { return int32_t(float(v) * scale); }

void answer_extent(const uint8_t* m, cht_answer* ans) {
  const view_rqst v = view_fields(m);
  float scale = 0.0f;
  cht_rect r{};
  uint8_t out[16] = {};
  // When the open chart is busy the query returns false, and the sender still gets its reply:
  // sixteen zero bytes.
  if (cht_chrt_extent_qry(v.chart, v.section, v.zoom, v.view, &scale, &r)) {
    utl_put_le32(out, uint32_t(scaled(r.left, scale)));
    utl_put_le32(out + 4, uint32_t(scaled(r.top, scale)));
    utl_put_le32(out + 8, uint32_t(scaled(r.right, scale)));
    utl_put_le32(out + 12, uint32_t(scaled(r.bottom, scale)));
  }
  reply(ans, out, sizeof out);
}

void answer_posn_to_pt(const uint8_t* m, cht_answer* ans) {
  const view_rqst v = view_fields(m);
  double lat, lon;
  std::memcpy(&lat, m + CHT_RQ_OFS_LAT, 8);
  std::memcpy(&lon, m + CHT_RQ_OFS_LON, 8);
  int16_t x = 0, y = 0;
  uint8_t out[24] = {};
  // Byte 0 carries the handler's result, x lies at 2 and y at 4; the rest of the 24 bytes stays
  // zero.
  out[0] = cht_posn_to_pt(v.chart, v.section, v.zoom, v.view, lat, lon, &x, &y);
  utl_put_le16(out + 2, uint16_t(x));
  utl_put_le16(out + 4, uint16_t(y));
  reply(ans, out, sizeof out);
}

void answer_pt_to_posn(const uint8_t* m, cht_answer* ans) {
  const view_rqst v = view_fields(m);
  const int16_t x = int16_t(utl_get_le16(m + CHT_RQ_OFS_X)), y = int16_t(utl_get_le16(m + CHT_RQ_OFS_Y));
  double lat = 0.0, lon = 0.0;
  uint8_t out[24] = {};
  out[0] = cht_pt_to_posn(v.chart, v.section, v.zoom, v.view, &lat, &lon, x, y);
  std::memcpy(out + 8, &lat, 8);
  std::memcpy(out + 16, &lon, 8);
  reply(ans, out, sizeof out);
}

}  // namespace

extern "C" bool cht_rqst_answer(const uint8_t* m, cht_answer* ans) {
  // Both are taken before the code is known. In requests about a chart handle, offset 4 holds that
  // handle, and those branches use neither value.
  const uint8_t* apt = m + CHT_RQ_OFS_APT;
  const uint8_t kind = m[CHT_RQ_OFS_KIND];
  char name[CHT_NAME_SIZE + 1];
  switch (utl_get_le16(m)) {
    case CHT_RQ_LIST:
      reply_i32(ans, cht_get_chrt_list(apt, kind));
      return true;
    case CHT_RQ_PROC_EXISTS:
      // The name field ends at 23 + 26 = 49, inside the 52-byte message.
      text_field(m, CHT_RQ_OFS_PROC_NAME, CHT_NAME_SIZE, name);
      reply_byte(ans, cht_proc_exists(apt, kind, name));
      return true;
    case CHT_RQ_NOTAMS:
      reply_i32(ans, cht_get_notams(apt));
      return true;
    case CHT_RQ_GEOREF:
      reply_byte(ans, cht_is_georef(int32_t(utl_get_le32(m + CHT_RQ_OFS_HANDLE))));
      return true;
    case CHT_RQ_BOX104:
      reply_byte(ans, cht_has_box104(int32_t(utl_get_le32(m + CHT_RQ_OFS_HANDLE))));
      return true;
    case CHT_RQ_CHRT_FILE: {
      char proc[CHT_RQ_PROC_LEN + 1];
      // This field covers bytes 12 to 22 and so ends right before the name field at 23.
      text_field(m, CHT_RQ_OFS_PROC, CHT_RQ_PROC_LEN, proc);
      char out[CHT_NAME_SIZE] = {};
      cht_get_chrt_file(apt, kind, proc, out);
      reply(ans, out, sizeof out);
      return true;
    }
    case CHT_RQ_PROCS: {
      text_field(m, CHT_RQ_OFS_PROC_NAME, CHT_NAME_SIZE, name);
      uint8_t out[16] = {};
      utl_put_le32(out + 12, uint32_t(cht_get_procs(apt, kind, name)));
      reply(ans, out, sizeof out);
      return true;
    }
    case CHT_RQ_EXTENT:
      answer_extent(m, ans);
      return true;
    case CHT_RQ_DB_STS:
      reply_byte(ans, cht_get_db_sts());
      return true;
    case CHT_RQ_POSN_TO_PT:
      answer_posn_to_pt(m, ans);
      return true;
    case CHT_RQ_PT_TO_POSN:
      answer_pt_to_posn(m, ans);
      return true;
    case CHT_RQ_OPEN_DB:
      reply_byte(ans, cht_db_do_open());
      return true;
    case CHT_RQ_CYCLE: {
      int16_t cycle;
      int32_t end;
      cht_get_cycle(&cycle, &end);
      // The end date lies at offset 6, with bytes 2 to 5 left zero.
      uint8_t out[10] = {};
      utl_put_le16(out, uint16_t(cycle));
      utl_put_le32(out + 6, uint32_t(end));
      reply(ans, out, sizeof out);
      return true;
    }
    case CHT_RQ_DB_INFO: {
      uint8_t out[CHT_DB_INFO_LEN];
      const int32_t r = cht_get_db_info(out);
      // Only the low byte of the result is passed on: 3 stays 3, while -1 would arrive as 255.
      reply(ans, out, sizeof out, r & 0xFF);
      return true;
    }
    default:
      return false;
  }
}
