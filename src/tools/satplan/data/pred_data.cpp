// The prediction data record, the current GPS week and the reading of the route file.
#include "pred_data.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Sets up the shared prediction record, fills its route from a text file and derives small values
// such as the GPS week and the phase. pred_data_init has to run before the record is used, because
// some of its empty values are not zero. read_route_file then replaces the route and reports rows
// and messages through the caller's sink.
constexpr float DEG_TO_RAD_F = 0.017453292f;

CPredictionData the_data;

// Reads a whitespace-separated field of at most 19 characters; a longer one is cut there.
bool scan_field(FILE* f, char* out, int keep) {
  char buf[20];
  if (fscanf(f, "%19s", buf) != 1) return false;
  int c;
  while ((c = fgetc(f)) != EOF && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
  }
  // The separator goes back so that a following skip_line still finds the end of this line;
  // otherwise it would swallow the next row.
  if (c != EOF) ungetc(c, f);
  // The size includes the terminating zero, so an 8-byte identifier keeps 7 characters.
  snprintf(out, size_t(keep), "%s", buf);
  return true;
}

void skip_line(FILE* f) {
  char buf[80];
  if (!fgets(buf, sizeof buf, f)) return;
  // A line longer than the buffer: the rest of it too.
  while (!strchr(buf, '\n') && fgets(buf, sizeof buf, f)) {
  }
}

void display_text(const char* value, const char* neg, const char* pos, char* out, int size) {
  // The sign turns into a letter: "-33.5" with S and N gives "33.5 S", and "97.0" gives "97.0 N".
  if (value[0] == '-')
    snprintf(out, size_t(size), "%s %s", value + 1, neg);
  else
    snprintf(out, size_t(size), "%s %s", value, pos);
}

}  // namespace

CPredictionData& pred_data() { return the_data; }

sp_date_time no_date_time() { return {{1, 1, 1900}, {0, 0, 0}, 1}; }

bool is_no_date_time(const sp_date_time& dt) {
  return dt.date.year == 1900 && dt.date.month == 1 && dt.date.day == 1 && dt.time.hour == 0 &&
         dt.time.minute == 0 && dt.time.second == 0;
}

void reset_results(CPredictionData* pd) {
  for (result_group* g : {&pd->fde, &pd->raim, &pd->gps}) {
    *g = {};
    // Results start as available with no outage.
    g->available = 1;
    g->start_time = no_date_time();
  }
  pd->raim_at_arrival = 1;
  pd->est_arrival = pd->arr_outage_start = pd->arr_outage_end = no_date_time();
}

void pred_data_init(CPredictionData* pd) {
  memset(static_cast<void*>(pd), 0, sizeof *pd);
  pd->progress.store(0);
  pd->departure = no_date_time();
  // This must come after the memset, which would wipe the non-zero defaults it sets.
  reset_results(pd);
  pd->ground_speed = 450;
  pd->max_outage = 5.0f;
  pd->route_type = 4.0f;
  pd->almanac_week = -12;
  pd->speed_variation = 100;
  pd->phase = 3;
  // Zero would not read as a missing almanac, so each entry gets 255. The table has MAX_PRN + 1
  // entries so that a PRN is its own index.
  for (int p = 0; p <= MAX_PRN; ++p) pd->almanac[p].health = 255;
}

int32_t gps_week_of_date(int year, int month, int day) {
  // Seven consecutive days share a week, and the count wraps: a sum of 7167 gives 1023, 7168 gives
  // 0.
  return (day_number_1990(month, day, year) + 3648) / 7 % 1024;
}

int32_t gps_week_now() {
  // The static value is computed on the first call, so a program left running into a new week
  // keeps the old one.
  static const int32_t week = [] {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    return gps_week_of_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }();
  return week;
}

void part_number_of(const char* config_file, char out[16]) {
  const char* dash = strrchr(config_file, '-');
  // The dash is one of the three characters: "config-12a.dat" adds "-12".
  snprintf(out, 16, "417-R3826%.3s", dash ? dash : "");
}

int32_t phase_of_route_type(float route_type) { return route_type >= 4.0f ? 3 : 1; }

void leg_text(const CPredictionData& pd, int32_t leg, char* out, int size) {
  // Row leg + 1 must exist too, so 148 is the last leg of the 150 rows.
  if (leg < 0 || leg + 1 >= MAX_WAYPOINTS) {
    snprintf(out, size_t(size), " -> ");
    return;
  }
  snprintf(out, size_t(size), "%s -> %s", pd.route[leg].ident, pd.route[leg + 1].ident);
}

int read_route_file(CPredictionData* pd, const char* path, const route_list_sink& sink) {
  FILE* f = fopen(path, "r");
  if (!f) {
    sink.message(sink.ctx, "You must first create an active route!");
    return 0;
  }
  // The file's numbers are written with a decimal point whatever the user's locale.
  char* old_locale = strdup(setlocale(LC_NUMERIC, nullptr));
  setlocale(LC_NUMERIC, "C");
  int count = 0;
  if (fscanf(f, "%i", &count) != 1 || count < 0) count = 0;
  if (count > MAX_WAYPOINTS) {
    sink.message(sink.ctx, "Too many waypoints!\n  Your flight will be truncated at 150 waypoints.");
    count = MAX_WAYPOINTS;
  }
  // The first call finishes the line of the count, the second passes over the line after it.
  skip_line(f);
  skip_line(f);
  pd->route_length = 0;
  pd->waypoint_count = 0;
  for (int i = 0; i < count; ++i) {
    route_row& row = pd->route[i];
    char lat_text[20] = "", lon_text[20] = "";
    row = {};
    scan_field(f, row.ident, sizeof row.ident);
    scan_field(f, row.type, sizeof row.type);
    scan_field(f, lat_text, sizeof lat_text);
    scan_field(f, lon_text, sizeof lon_text);
    row.lat = strtof(lat_text, nullptr);
    row.lon = strtof(lon_text, nullptr);
    char lat_shown[24], lon_shown[24];
    display_text(lat_text, "S", "N", lat_shown, sizeof lat_shown);
    display_text(lon_text, "W", "E", lon_shown, sizeof lon_shown);
    skip_line(f);
    if (i > 0) {
      const route_row& prev = pd->route[i - 1];
      double a[2] = {prev.lat * DEG_TO_RAD_F, prev.lon * DEG_TO_RAD_F};
      double b[2] = {row.lat * DEG_TO_RAD_F, row.lon * DEG_TO_RAD_F};
      float length, course;
      leg_length_and_course(a, b, &length, &course);
      // Each leg is cut to whole metres before it is added: two legs of 1000.9 add 2000.
      pd->route_length += int32_t(length);
    }
    if (sink.add_row) sink.add_row(sink.ctx, i, row.ident, row.type, lat_shown, lon_shown);
  }
  // The count is 0 during reading and set only once the rows are filled.
  pd->waypoint_count = count;
  setlocale(LC_NUMERIC, old_locale);
  free(old_locale);
  fclose(f);
  return 1;
}
