// The maintenance log as a text file on the data card: a line per section and a line per
// record, oldest first, with tab-separated date, time, kind and values, ended by CR LF. A save
// writes a work file beside the log, brings it to the card and only then renames it over the
// log, so that a power loss during a save leaves the last completed log whole.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "fil_pvg.h"
#include "mon_log_store.h"
#include "utl_bytes.h"
#include "utl_rpt.h"

namespace {

const char SRC[] = "mon_log_file.c";
enum : uint32_t {
  LINE_WRITE = 412,
  LINE_RENAME = 413,
  OPEN_FLAGS = 14,   // read, write, create
  OPEN_MODE = 1809,
  VAL_CHARS = 19,
  WRITE_CHUNK = 32768,
};

// Records count seconds from 1990-01-01 00:00 UTC (the kernel's date helpers count from the day
// before): the civil date and time, Gregorian.
struct civil_time {
  int year, month, day, hour, minute, second;
};

civil_time civil_of(uint32_t secs) {
  const int64_t DAYS_1970_TO_1990 = 7305;
  const int64_t days = secs / 86400 + DAYS_1970_TO_1990;
  const uint32_t tod = secs % 86400;
  // Days since 1970-01-01 to a civil date (proleptic Gregorian).
  const int64_t z = days + 719468;
  const int64_t era = z / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day, static_cast<int>(tod / 3600), static_cast<int>(tod / 60 % 60), static_cast<int>(tod % 60)};
}

void append_value(std::string& line, uint8_t type, const uint8_t* slot) {
  char v[VAL_CHARS + 1] = {};
  const uint32_t raw = utl_get_le32(slot);
  switch (type) {
    case 0: snprintf(v, sizeof v, "%i", static_cast<int>(slot[0])); break;
    case 1: snprintf(v, sizeof v, "%" PRId32, static_cast<int32_t>(raw)); break;
    case 2: {
      float f;
      memcpy(&f, &raw, 4);
      snprintf(v, sizeof v, "%0.5f", static_cast<double>(f));
      break;
    }
    case 3: snprintf(v, sizeof v, "%d", static_cast<int>(static_cast<int16_t>(utl_get_le16(slot)))); break;
    default: return;
  }
  line += v;
}

std::string record_line(const uint8_t* rec) {
  const civil_time c = civil_of(utl_get_le32(rec + 4));
  char head[96];
  snprintf(head, sizeof head, "%d\t%02d/%02d/%02d\t%02d:%02d:%02d\t%d", utl_get_le16(rec), c.month, c.day, c.year,
           c.hour, c.minute, c.second, rec[3]);
  std::string line = head;
  line += "\t";
  const uint32_t n = rec[2];
  for (uint32_t i = 0; i < n && i < MON_LOG_MAX_VALS; ++i) {
    if (i) line += "\t";
    append_value(line, rec[52 + i], rec + 12 + 4 * i);
  }
  line += "\r\n";
  return line;
}

}  // namespace

namespace {

// Writes the whole log into the file at path (its older bytes cut away); 0 or the first error.
int32_t write_log_file(const mon_log_store* st, const char* path) {
  const int32_t h = FIL_vfs_open(path, OPEN_FLAGS, OPEN_MODE);
  if (h < 0) return static_cast<int32_t>(MON_LOG_FILE_OPEN_FAILED);
  int32_t err = 0;
  uint64_t written = 0;
  // Lines are gathered and written a buffer at a time; the first error ends the writing.
  std::string buf;
  buf.reserve(WRITE_CHUNK + 256);
  auto flush = [&] {
    if (err < 0 || buf.empty()) return;
    const int32_t r = FIL_vfs_write(h, buf.data(), static_cast<uint32_t>(buf.size()));
    if (r > 0) written += static_cast<uint32_t>(r);
    if (r < 0 || static_cast<uint32_t>(r) != buf.size()) {
      err = r < 0 ? r : -1;
      UTL_rpt_err(SRC, LINE_WRITE, 0, "maintenance log file write failed");
    }
    buf.clear();
  };
  auto put = [&](const std::string& line) {
    buf += line;
    if (buf.size() >= WRITE_CHUNK) flush();
  };
  uint8_t rec[MON_LOG_REC_SIZE];
  for (uint32_t s = 0; s < MON_LOG_SECTIONS && err == 0; ++s) {
    char title[32];
    snprintf(title, sizeof title, "-- SECTION %d --\r\n", static_cast<int>(s));
    put(title);
    mon_log_cursor cur{};
    for (uint32_t k = 0; k < MON_LOG_BLKS * (MON_LOG_BLK_SIZE / 8) && err == 0 &&
                         mon_log_get_nth_cur(st, s, k, &cur, rec) == MON_LOG_FOUND;
         ++k)
      put(record_line(rec));
  }
  flush();
  // The open keeps an older file's bytes: cut what lies past this log.
  fil_iattr cut{};
  cut.valid = FIL_ATTR_SIZE;
  cut.size = written;
  if (err == 0) {
    const int32_t r = fil_vfs_set_iattr(h, &cut);
    if (r < 0) {
      err = r;
      UTL_rpt_err(SRC, LINE_WRITE, 0, "maintenance log file not cut to its length");
    }
  }
  const int32_t c = FIL_vfs_close(h);
  return err < 0 ? err : c;
}

}  // namespace

extern "C" int32_t mon_log_save_to_card(const mon_log_store* st) {
  // A work file that a cut save left is written over like any older file.
  const int32_t w = write_log_file(st, MON_LOG_WORK_PATH);
  if (w < 0) return w;
  // The new log is on the card before it takes the old one's name.
  const int32_t s = FIL_vfs_sync_all();
  if (s < 0) {
    UTL_rpt_err(SRC, LINE_WRITE, 0, "maintenance log file not brought to the card");
    return s;
  }
  const int32_t r = FIL_vfs_rename(MON_LOG_WORK_PATH, MON_LOG_FILE_PATH);
  if (r < 0) UTL_rpt_err(SRC, LINE_RENAME, 0, "maintenance log file not renamed over the last one");
  return r;
}
