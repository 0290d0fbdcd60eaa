// Readers and writers of the tool's data files and its antenna list.
#include "tool_files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns the tool's text and binary files into fields of CPredictionData and back. A reader that
// takes sp_files builds the path and applies the age rule where the file has one, then the
// matching path reader parses with numbers in the C locale. Configuration lines are unscrambled
// one at a time before they are parsed. The antenna table filled there is what the derived row,
// the item list and the selection work on, so the configuration has to be read first. The
// configuration name and the antenna name go to the profile through its callbacks.
constexpr float PI_F = 3.1415927f;
// 64-bit file times count 100 ns from 1601; their high 32 bits 1408 apart are about 7.0 days.
constexpr uint64_t FILE_TIME_EPOCH_S = 11644473600ull;
// One step of the high word is 2^32 x 100 ns, about 429.5 s, so 1408 steps are about 604731 s,
// some 69 s short of seven days.
constexpr uint32_t STALE_HIGH_WORDS = 1408;
// Printable characters are moved up by this much on disk; the rest pass unchanged.
constexpr int SCRAMBLE_SHIFT = 0x60;
// The range 0x21-0x7e lands on 0x81-0xde. The two ranges do not overlap, so the shift can be
// undone without doubt, and blanks and line ends stay as they are, so a scrambled file still
// splits into lines.
constexpr unsigned char SCRAMBLE_LOW = 0x21, SCRAMBLE_HIGH = 0x7e;

// Numbers in the files have a decimal point whatever the user's locale.
struct c_numeric {
  char* old;
  // The name is duplicated because the next setlocale call may overwrite the string that the query
  // returned.
  c_numeric() : old(strdup(setlocale(LC_NUMERIC, nullptr))) { setlocale(LC_NUMERIC, "C"); }
  ~c_numeric() {
    setlocale(LC_NUMERIC, old);
    free(old);
  }
};

// One line of at most `size - 1` characters without its line end (CR LF or LF); the rest of a
// longer line is dropped.
bool read_line(FILE* f, char* buf, int size) {
  if (!fgets(buf, size, f)) return false;
  size_t n = strlen(buf);
  // No line end in the buffer means a line that was too long or a last line without one. With size
  // 100, a line of exactly 99 characters leaves its LF unread, and this loop takes it, so the next
  // call starts on a new line.
  if (n && buf[n - 1] != '\n') {
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
    }
  }
  while (n && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) buf[--n] = 0;
  return true;
}

// Dropping the low word makes ages count in steps of about 429.5 s, so the limit can be met up to
// one step early.
uint32_t file_time_high(const timespec& t) {
  uint64_t ft = (uint64_t(t.tv_sec) + FILE_TIME_EPOCH_S) * 10000000ull + uint64_t(t.tv_nsec) / 100;
  return uint32_t(ft >> 32);
}

timespec now_realtime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}

// A file that cannot be examined counts as stale, so callers need no separate test for a missing
// file.
bool stale_file(const char* path) {
  struct stat st{};
  if (stat(path, &st) != 0) return true;
  return file_out_of_date(st.st_mtim, now_realtime());
}

// YUMA value: the text after the 25-character label column.
const char* yuma_value(const char* line) { return strlen(line) > 25 ? line + 25 : ""; }

// A key-value line "key = value": the value text, up to `size - 1` characters.
bool kv_text(const char* line, char* out, int size) {
  // The key is one word and needs a blank before the equals sign, as %*s would otherwise swallow
  // the sign too. "key = a b" gives "a b"; a line with nothing after the sign gives false.
  char buf[100];
  if (sscanf(line, "%*s = %99[^\n]", buf) != 1) return false;
  snprintf(out, size_t(size), "%.*s", size - 1, buf);
  return true;
}
bool kv_float(const char* line, float* out) { return sscanf(line, "%*s = %f", out) == 1; }
bool kv_int(const char* line, int32_t* out) { return sscanf(line, "%*s = %d", out) == 1; }

bool next_unscrambled(FILE* f, char* buf, int size) {
  if (!read_line(f, buf, size)) return false;
  unscramble_line(buf);
  return true;
}

// "[NAME<n>]" exactly, with n returned.
bool numbered_section(const char* token, const char* pattern, int* n) {
  // %n is stored only once the closing bracket has matched and does not count in sscanf's result,
  // so end stays -1 on a cut token. "[ANTENNA3]x" gives end 10 against a length of 11 and is
  // refused.
  int end = -1;
  return sscanf(token, pattern, n, &end) == 1 && end == int(strlen(token));
}

// The lines have a fixed order: name, text, then one line for each mask. The text may be empty but
// its line must be there, or the masks would be read one line off.
bool read_antenna_section(FILE* f, antenna_rec_type* a) {
  char line[100];
  if (!next_unscrambled(f, line, sizeof line) || !kv_text(line, a->name, sizeof a->name)) return false;
  if (!next_unscrambled(f, line, sizeof line)) return false;
  if (!kv_text(line, a->text, sizeof a->text)) a->text[0] = 0;
  for (float& m : a->mask) {
    if (!next_unscrambled(f, line, sizeof line) || !kv_float(line, &m)) return false;
    // Masks below 5 are raised to 5, so 3.0 is kept as 5.0.
    if (m < 5.0f) m = 5.0f;
  }
  return true;
}

// The configuration files that the working directory holds, by name.
std::vector<std::string> config_candidates(const char* dir, const char* pattern) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir)) {
    while (dirent* e = readdir(d))
      if (fnmatch(pattern, e->d_name, 0) == 0) names.push_back(e->d_name);
    closedir(d);
  }
  // readdir gives no particular order; sorting makes the lowest-numbered file the one that is
  // taken.
  std::sort(names.begin(), names.end());
  return names;
}

bool has_ini_extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot, std::string::npos, ".ini") == 0;
}

}  // namespace

void load_profile_settings(sp_profile* p) {
  // The defaults go in before the callback, so they stand when there is no callback or when it
  // leaves a field alone.
  snprintf(p->config_file, sizeof p->config_file, "ConfigFile");
  snprintf(p->selected_antenna, sizeof p->selected_antenna, "SelectedAntenna");
  if (p->load) p->load(p);
}

void save_profile_settings(const sp_profile* p) {
  if (p->save) p->save(p);
}

// A name that passes holds no wildcard characters, which lets read_config_file use it as a pattern
// that matches just that one file.
bool is_config_file_name(const char* name) {
  return strlen(name) == 16 && fnmatch("417-P8365-0[1-9].ini", name, 0) == 0;
}

void files_path(const sp_files& fs, const char* name, char* out, int size) {
  snprintf(out, size_t(size), "%s/%s", fs.dir[0] ? fs.dir : ".", name);
}

bool file_out_of_date(const timespec& mtime, const timespec& now) {
  // The difference is taken in signed 64 bits, so a file time later than now gives a negative age
  // and counts as current instead of wrapping to a huge one.
  return int64_t(file_time_high(now)) - int64_t(file_time_high(mtime)) >= STALE_HIGH_WORDS;
}

int read_almanac_file(CPredictionData* pd, const sp_files& fs) {
  char path[600];
  files_path(fs, "ALMANAC.dat", path, sizeof path);
  return read_almanac_path(pd, path);
}

int read_almanac_path(CPredictionData* pd, const char* path) {
  // Health 255 marks a PRN without almanac data; load_almanac_for_run takes rows with health 0, so
  // it passes over PRNs that the file does not name.
  for (int p = 0; p <= MAX_PRN; ++p) {
    pd->sats[p] = {0, 0};
    pd->almanac[p].health = 255;
  }
  FILE* f = fopen(path, "r");
  if (!f) {
    pd->almanac_week = -12;
    return 0;
  }
  c_numeric in_c;
  char line[100] = "";
  read_line(f, line, 80);
  // The week is the first run of digits in the title line: "Week 233 almanac for PRN-01" gives
  // 233, and a line without digits gives 0.
  const char* digit = strpbrk(line, "0123456789");
  pd->almanac_week = digit ? atoi(digit) : 0;

  unsigned id = 0, prev_id = 0;
  bool first = true;
  int result = 1;
  // Reading normally ends when an id repeats the one before it; the count bounds the loop for a
  // file whose ids never do.
  for (int records = 0; records <= 4 * MAX_PRN; ++records) {
    // The value lines of one record; at the end of the file nothing converts and every value
    // keeps what it held.
    char v[13][100] = {};
    bool got[13] = {};
    for (int k = 0; k < 13; ++k) got[k] = read_line(f, v[k], sizeof v[k]);
    // At the end of the file the id falls back to the previous one, which the repeat test below
    // takes as the normal end. With no record read yet it becomes 0, so an empty file is an error.
    if (!got[0] || sscanf(yuma_value(v[0]), "%u", &id) != 1) id = first ? 0 : prev_id;
    if (id < 1 || id > MAX_PRN) {
      result = 0;
      break;
    }
    alm_rec_type& row = pd->almanac[id];
    sat_row& sat = pd->sats[id];
    int health;
    if (got[1] && sscanf(yuma_value(v[1]), "%i", &health) == 1) {
      row.health = uint8_t(health);
      // A satellite with another health value is present but not selected.
      sat.selected = health == 0;
      sat.present = 1;
    }
    // The order is that of the value lines, from the third line of the record on; the range checks
    // below go by index, 4 being sqrt_a and 6 omega.
    float* fields[10] = {&row.e, &row.toa, &row.incl, &row.omega_dot, &row.sqrt_a, &row.omega0, &row.omega,
                         &row.m0, &row.af0, &row.af1};
    bool bad = false;
    for (int k = 0; k < 10 && !bad; ++k) {
      float x;
      if (!got[k + 2] || sscanf(yuma_value(v[k + 2]), "%f", &x) != 1) continue;
      *fields[k] = x;
      // Written as a negated range so that a NaN, which fails both comparisons, is refused as
      // well.
      if (k == 4 && !(x >= 4000.0f && x <= 6000.0f)) bad = true;
      if (k == 6 && !(x >= -PI_F && x <= PI_F)) bad = true;
    }
    if (!bad) {
      int week;
      if (got[12] && sscanf(yuma_value(v[12]), "%i", &week) == 1) {
        row.week = week;
        if (week < 0 || week > 1024) bad = true;
      }
    }
    if (bad) {
      result = 0;
      break;
    }
    // The blank separator and the next record's header.
    char skip[100];
    read_line(f, skip, sizeof skip);
    read_line(f, skip, sizeof skip);
    if (!first && id == prev_id) break;
    first = false;
    prev_id = id;
  }
  fclose(f);
  return result;
}

int read_config_file(CPredictionData* pd, const sp_files& fs, sp_profile* prof) {
  memset(pd->antennas, 0, sizeof pd->antennas);
  load_profile_settings(prof);
  bool needs_update = false;
  const char* pattern = prof->config_file;
  // A valid stored name is its own pattern, so the search then only confirms that the file exists.
  if (!is_config_file_name(prof->config_file)) {
    // Unset, or not a name of ours: look for one.
    pattern = "417-P8365-0[1-9].ini";
    needs_update = true;
  }
  // The name is copied out because the list it comes from ends with the loop.
  std::string taken;
  for (const std::string& name : config_candidates(fs.dir[0] ? fs.dir : ".", pattern))
    if (has_ini_extension(name)) {
      taken = name;
      break;
    }
  if (taken.empty()) return 0;
  snprintf(prof->config_file, sizeof prof->config_file, "%s", taken.c_str());
  // The name is saved before the age check, so the profile names the file found even when this
  // call returns 0. A file found by the general pattern is not read in this call, since
  // needs_update is already set.
  save_profile_settings(prof);
  char path[600];
  files_path(fs, taken.c_str(), path, sizeof path);
  if (stale_file(path)) needs_update = true;
  if (needs_update) return 0;

  return read_config_path(pd, path);
}

int read_config_path(CPredictionData* pd, const char* path) {
  memset(pd->antennas, 0, sizeof pd->antennas);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  c_numeric in_c;
  int antennas = 0;
  bool ok = true;
  char line[100];
  // Each turn takes a section header, and its branch then consumes the lines that belong to it.
  // Antenna sections must be numbered 1, 2, 3 without gaps; after [ANTENNA1] a [ANTENNA3] falls
  // through to the error branch. Blank lines are allowed between sections but not inside one.
  while (ok && next_unscrambled(f, line, sizeof line)) {
    char token[100];
    if (sscanf(line, "%99s", token) != 1) continue;
    int n = 0;
    if (strcmp(token, "[TRAININGTOOL]") == 0) {
      ok = next_unscrambled(f, line, sizeof line) && kv_text(line, pd->config_name, sizeof pd->config_name);
    } else if (numbered_section(token, "[ANTENNA%d]%n", &n) && n == antennas + 1 && antennas < MAX_ANTENNAS) {
      ok = read_antenna_section(f, &pd->antennas[antennas]);
      ++antennas;
    } else if (strcmp(token, "[MAXHAL]") == 0) {
      ok = next_unscrambled(f, line, sizeof line) && kv_float(line, &pd->max_hal);
    } else {
      ok = false;
    }
  }
  fclose(f);
  return ok ? 1 : 0;
}

int read_geo_almanac_file(CPredictionData* pd, const sp_files& fs) {
  char path[600];
  files_path(fs, "GEOAlmanac.ini", path, sizeof path);
  if (stale_file(path)) return 0;
  return read_geo_almanac_path(pd, path);
}

int read_geo_almanac_path(CPredictionData* pd, const char* path) {
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  // Cleared only after the file has opened, so a missing file leaves the previous GEO rows in
  // place.
  memset(pd->geo, 0, sizeof pd->geo);
  pd->first_geo = 0;
  c_numeric in_c;
  int sats = 0;
  bool ok = true;
  char line[100];
  while (ok && read_line(f, line, sizeof line)) {
    char token[100];
    if (sscanf(line, "%99s", token) != 1) continue;
    int n = 0;
    if (!numbered_section(token, "[SAT%d]%n", &n) || n != sats + 1 || sats >= MAX_GEO) {
      ok = false;
      break;
    }
    geo_rec_type& g = pd->geo[sats++];
    // The short-circuit chain fixes the line order id, x, y, z and stops at the first line that is
    // missing or does not convert.
    ok = read_line(f, line, sizeof line) && kv_int(line, &g.id) && read_line(f, line, sizeof line) &&
         kv_float(line, &g.x) && read_line(f, line, sizeof line) && kv_float(line, &g.y) &&
         read_line(f, line, sizeof line) && kv_float(line, &g.z);
  }
  fclose(f);
  // The table was cleared above, so this is 0 when the file held no satellite.
  pd->first_geo = pd->geo[0].id;
  return ok ? 1 : 0;
}

int read_settings_file(CPredictionData* pd, const sp_files& fs) {
  char path[600];
  files_path(fs, "sfd.dat", path, sizeof path);
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  unsigned char b[8];
  bool ok = fread(b, 1, 8, f) == 8;
  fclose(f);
  // Nothing is stored until all 8 bytes are there, so a short file leaves both settings unchanged.
  if (!ok) return 0;
  // Assembling the value byte by byte makes the file independent of the machine's byte order;
  // route_type then takes the bit pattern unconverted.
  uint32_t bits = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  memcpy(&pd->route_type, &bits, 4);
  pd->sel_avail = int32_t(uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24);
  return 1;
}

int write_settings_file(const CPredictionData& pd, const sp_files& fs) {
  char path[600];
  files_path(fs, "sfd.dat", path, sizeof path);
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  uint32_t bits;
  memcpy(&bits, &pd.route_type, 4);
  uint32_t sa = uint32_t(pd.sel_avail);
  unsigned char b[8] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24),
                        uint8_t(sa),   uint8_t(sa >> 8),   uint8_t(sa >> 16),   uint8_t(sa >> 24)};
  bool ok = fwrite(b, 1, 8, f) == 8;
  // fclose comes first so that the file is closed even after a failed write, and its result counts
  // because buffered bytes may be written only then.
  return fclose(f) == 0 && ok ? 1 : 0;
}

// Works by count and does not stop at a zero byte, so it can run on blocks that cut lines
// anywhere. 'A' (0x41) becomes 0xa1.
void scramble_chunk(char* buf, int n) {
  for (int i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(buf[i]);
    if (c >= SCRAMBLE_LOW && c <= SCRAMBLE_HIGH) buf[i] = char(c + SCRAMBLE_SHIFT);
  }
}

void unscramble_line(char* line) {
  for (; *line; ++line) {
    // Shifted bytes are above 0x7f and would be negative where char is signed, so the comparison
    // needs the unsigned value.
    unsigned char c = static_cast<unsigned char>(*line);
    if (c >= SCRAMBLE_LOW + SCRAMBLE_SHIFT && c <= SCRAMBLE_HIGH + SCRAMBLE_SHIFT) *line = char(c - SCRAMBLE_SHIFT);
  }
}

// Expects the named rows to be contiguous from index 0. Counting stops at an earlier derived row,
// so a call after a phase change overwrites that row instead of adding a second; leaving the last
// index out of the count keeps a place for it.
void add_most_conservative_row(CPredictionData* pd) {
  int count = 0;
  for (int i = 0; i < MAX_ANTENNAS - 1; ++i) {
    if (strcmp(pd->antennas[i].name, "Most Conservative") == 0) break;
    if (pd->antennas[i].name[0]) ++count;
  }
  if (count <= 1) return;
  // Phase 1 compares mask[1], every other phase mask[2]. Values 5, 8 and 7 in three rows choose
  // row 1, whose whole mask set goes into row 3; on a tie the lower index stays.
  int m = pd->phase == 1 ? 1 : 2;
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (pd->antennas[i].mask[m] > pd->antennas[best].mask[m]) best = i;
  antenna_rec_type& row = pd->antennas[count];
  float masks[3] = {pd->antennas[best].mask[0], pd->antennas[best].mask[1], pd->antennas[best].mask[2]};
  row = {};
  snprintf(row.name, sizeof row.name, "Most Conservative");
  memcpy(row.mask, masks, sizeof masks);
}

// The caller provides room for MAX_ANTENNAS items; longer texts are cut at 47 characters. The
// returned index counts items, so it equals the table index only while no unnamed row comes before
// it.
int antenna_list_items(const CPredictionData& pd, const char* selected, char items[][48], int* index_of_selected) {
  int n = 0;
  *index_of_selected = 0;
  for (int i = 0; i < MAX_ANTENNAS; ++i) {
    if (!pd.antennas[i].name[0]) continue;
    snprintf(items[n], 48, "%s %s", pd.antennas[i].name, pd.antennas[i].text);
    if (strcmp(pd.antennas[i].name, selected) == 0) *index_of_selected = n;
    ++n;
  }
  return n;
}

void select_antenna(CPredictionData* pd, int i, sp_profile* prof) {
  if (i < 0 || i >= MAX_ANTENNAS) return;
  // The row is copied, so rebuilding the table later does not alter the selection.
  pd->selected_antenna = pd->antennas[i];
  snprintf(prof->selected_antenna, sizeof prof->selected_antenna, "%s", pd->antennas[i].name);
  save_profile_settings(prof);
}
