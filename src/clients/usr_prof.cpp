// Pilot profiles on the display's internal flash: one directory per profile under "othr_usr",
// the active one behind the link "/symlinks/crnt_usr" and named by registry tag 2021; and the
// user settings that the profile and setup pages read.
#include "usr_prof.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fil_usr_stubs.h"
#include "nav_intf_rqst.h"
#include "reg_pvg.h"
#include "reg_usr.h"
#include "sys_usr.h"
#include "tsk_usr.h"


namespace {

// Keeps pilot profiles as directories and lists, copies, renames, deletes and activates them by
// name. A scan fills one name table, which the name check, the list and the free count read
// without rescanning, so their answers are as old as the last scan. Copy, rename, delete and
// activate therefore scan first, then turn the typed name into a kind and a path, act on it and
// announce the change. The active profile is recognised by comparing paths with the registry tag,
// not by reading the link. The settings at the end use the registry alone.
enum : uint32_t {
  DIR_OPEN_FLAGS = 260,
  DIR_BUF_SIZE = 1100,
  DIRENT_LEN = 4,
  DIRENT_NAME = 24,
  DIR_READS_MAX = 64,
  NOTIFY_ALL = 0,
  NOTIFY_SETTINGS = 1,
  ACTVTE_TRANSFER = 1,
  LIST_MAKER = 1,
  LIST_NOT_ACTIVE = 2,
  LIST_WITH_ACTIVE = 3,
};

constexpr float ARSPC_ALT_MAX = 7620.093f;
constexpr uint8_t ARSPC_MODE_MAX = 3;

// Only the first g_cnt entries count; a scan leaves them zero-terminated and sorted.
char g_names[USR_PROF_MAX][USR_PROF_NAME_SIZE];
uint32_t g_cnt = 0;

// Only 0 and -1 to -60 are errors: -61 or any lower value passes as a handle.
bool is_err_hndl(int32_t h) { return h == 0 || (h < 0 && h >= -60); }

constexpr uint32_t NOTICE_SIZE = 12;
enum : uint32_t {
  PROF_TSK_9 = 9,
  PROF_TSK_33 = 33,
  EVT_PROF_ALL_9 = 0x4000,
  EVT_PROF_ALL_33 = 0x2000,
  EVT_PROF_SETTINGS_9 = 0x800,
};

void notify(uint32_t kind) {
  cdp_notify_db_change(kind);
}

void prof_path(const char* name, char* out) {
  snprintf(out, USR_PROF_PATH_SIZE, "%s/%s", USR_PROF_DIR, name);
}

// The typed name, bounded and tidied, with its kind.
uint8_t tidy(const char* in, char* out) {
  if (!in) {
    out[0] = 0;
    return USR_NAME_EMPTY;
  }
  // A longer name is cut to the limit, not refused. The cut comes before the check, so the kind
  // returned belongs to the shortened name.
  size_t n = strnlen(in, USR_PROF_NAME_MAX);
  memcpy(out, in, n);
  out[n] = 0;
  return usr_prof_chk_name(out);
}

bool active_path_is(const char* path) {
  char crnt[USR_PROF_PATH_SIZE];
  return usr_prof_get_crnt(crnt) && strcmp(crnt, path) == 0;
}

int cmp_names(const void* a, const void* b) { return strcmp(static_cast<const char*>(a), static_cast<const char*>(b)); }

bool fits(uint32_t used, uint32_t n) { return used < n; }

}  // namespace

extern "C" bool usr_prof_get_crnt(char out[USR_PROF_PATH_SIZE]) {
  if (!out) return false;
  if (REG_read(USR_PROF_TAG_CRNT, out, USR_PROF_PATH_SIZE) != 0) {
    out[0] = 0;
    return false;
  }
  // The stored text may fill the whole buffer, so the last byte is forced to zero before callers
  // use strcmp on it.
  out[USR_PROF_PATH_SIZE - 1] = 0;
  return true;
}

extern "C" bool usr_prof_is_dflt(void) { return active_path_is(USR_PROF_DFLT_PATH); }

extern "C" uint32_t usr_prof_scan(void) {
  memset(g_names, 0, sizeof g_names);
  g_cnt = 0;
  // The table is already empty here, so a directory that cannot be opened leaves no old names
  // behind.
  int32_t h = fil_usr_open(USR_PROF_DIR, DIR_OPEN_FLAGS, 0);
  if (is_err_hndl(h)) return 0;
  uint8_t buf[DIR_BUF_SIZE];
  // The round limit ends the scan even if the directory read keeps returning data without filling
  // the table.
  for (uint32_t round = 0; round < DIR_READS_MAX && g_cnt < USR_PROF_MAX; ++round) {
    int32_t n = fil_usr_read_dir_cnt(h, buf, sizeof buf);
    if (n <= 0) break;
    uint32_t pos = 0;
    while (pos + DIRENT_NAME < static_cast<uint32_t>(n) && g_cnt < USR_PROF_MAX) {
      // The record length is 16 bits, low byte first: bytes 0x20, 0x00 give 32, which leaves 32 -
      // 24 = 8 bytes for the name and its terminator.
      uint16_t len = static_cast<uint16_t>(buf[pos + DIRENT_LEN] | buf[pos + DIRENT_LEN + 1] << 8);
      // A length of 0 would keep pos in place for good, and one past n would read beyond the data
      // received; either drops the rest of this buffer.
      if (len <= DIRENT_NAME || pos + len > static_cast<uint32_t>(n)) break;
      const char* name = reinterpret_cast<const char*>(buf + pos + DIRENT_NAME);
      size_t nl = strnlen(name, len - DIRENT_NAME);
      // Advanced before the name checks, so that a skipped entry still moves on to the next
      // record.
      pos += len;
      if (nl == len - DIRENT_NAME || nl == 0 || nl > USR_PROF_NAME_MAX) continue;   // unterminated or too long
      if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
      memcpy(g_names[g_cnt++], name, nl + 1);
    }
  }
  fil_usr_close(h);
  qsort(g_names, g_cnt, USR_PROF_NAME_SIZE, cmp_names);
  return g_cnt;
}

extern "C" uint32_t usr_prof_free_cnt(void) { return USR_PROF_MAX - g_cnt; }

extern "C" uint8_t usr_prof_chk_name(char* name) {
  if (!name) return USR_NAME_EMPTY;
  size_t n = strlen(name);
  while (n > 0 && (name[n - 1] == ' ' || name[n - 1] == '_')) name[--n] = 0;
  // Trailing blanks and underscores are already cut, so only inner or leading underscores become
  // blanks: "MY_PROF__" ends as "MY PROF".
  for (size_t i = 0; i < n; ++i)
    if (name[i] == '_') name[i] = ' ';
  // A leading underscore is a blank by now, so "_ABC" is refused as empty.
  if (name[0] == 0 || name[0] == ' ') return USR_NAME_EMPTY;
  // A name becomes a directory name: no separators and no directory references.
  if (strchr(name, '/') || strchr(name, '\\') || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
    return USR_NAME_EMPTY;
  // The reserved names are tested before the table, so a directory that bears one is never
  // reported as a profile and cannot be renamed or deleted here.
  if (strcmp(name, "DEFAULT PROFILE") == 0) return USR_NAME_DFLT;
  if (strcmp(name, "TAVRIK DEFAULTS") == 0) return USR_NAME_MAKER;
  if (strcmp(name, "CURRENT SETTINGS") == 0) return USR_NAME_CRNT;
  if (strcmp(name, "NONE") == 0) return USR_NAME_NONE;
  for (uint32_t i = 0; i < g_cnt; ++i)
    if (strcmp(name, g_names[i]) == 0) return USR_NAME_PROFILE;
  return USR_NAME_NEW;
}

// Kind 1 puts three fixed entries before the profiles, kind 0 only the default profile, kinds 2
// and 3 none; kind 2 also leaves out the active profile. The active index stays 0 when no profile
// matches, which for kind 0 is the default profile's place.
extern "C" uint32_t usr_prof_get_list(uint8_t kind, uint32_t n, char (*names)[USR_PROF_NAME_SIZE], uint32_t* count,
                                      uint32_t* active) {
  uint32_t used = 0, act = 0;
  auto add = [&](const char* s) {
    if (!fits(used, n) || !names) return;
    const size_t len = strnlen(s, USR_PROF_NAME_MAX);
    memcpy(names[used], s, len);
    names[used][len] = 0;
    ++used;
  };
  if (kind == LIST_MAKER) add("TAVRIK DEFAULTS");
  if (kind == 0 || kind == LIST_MAKER) add("DEFAULT PROFILE");
  if (kind == LIST_MAKER) {
    add("CURRENT SETTINGS");
    act = 2;
  }
  char crnt[USR_PROF_PATH_SIZE];
  // An empty path equals no profile path, so nothing is marked or left out as active.
  if (!usr_prof_get_crnt(crnt)) crnt[0] = 0;
  for (uint32_t i = 0; i < g_cnt && fits(used, n); ++i) {
    char p[USR_PROF_PATH_SIZE];
    prof_path(g_names[i], p);
    const bool is_active = strcmp(p, crnt) == 0;
    if (kind == LIST_NOT_ACTIVE && is_active) continue;
    // Taken before the entry is added, used is the index it will get: in kind 0 the second profile
    // gets 2, after the default profile and the first one.
    if ((kind == 0 || kind == LIST_WITH_ACTIVE) && is_active) act = used;
    add(g_names[i]);
  }
  if (count) *count = used;
  if (active) *active = act;
  return used;
}

extern "C" bool usr_prof_copy(const char* new_name, const char* src_name) {
  usr_prof_scan();
  char n[USR_PROF_NAME_SIZE], s[USR_PROF_NAME_SIZE];
  // Reserved, empty and existing names all fail the test for a new name, so a copy never targets a
  // listed profile.
  if (usr_prof_free_cnt() == 0 || tidy(new_name, n) != USR_NAME_NEW) return false;
  char src[USR_PROF_PATH_SIZE], dst[USR_PROF_PATH_SIZE];
  switch (tidy(src_name, s)) {
    case USR_NAME_PROFILE: prof_path(s, src); break;
    case USR_NAME_DFLT: strcpy(src, USR_PROF_DFLT_PATH); break;
    case USR_NAME_MAKER: strcpy(src, USR_PROF_MAKER_PATH); break;
    case USR_NAME_CRNT: strcpy(src, USR_PROF_CRNT_LINK); break;
    default: return false;
  }
  prof_path(n, dst);
  if (fil_usr_copy_dir(src, dst) != 0) return false;
  notify(NOTIFY_SETTINGS);
  return true;
}

extern "C" bool usr_prof_rename(const char* old_name, const char* new_name) {
  usr_prof_scan();
  char o[USR_PROF_NAME_SIZE], n[USR_PROF_NAME_SIZE];
  if (tidy(old_name, o) != USR_NAME_PROFILE || tidy(new_name, n) != USR_NAME_NEW) return false;
  char from[USR_PROF_PATH_SIZE], to[USR_PROF_PATH_SIZE];
  prof_path(o, from);
  prof_path(n, to);
  if (fil_usr_rename(from, to) != 0) return false;
  // The tag still holds the old path after the directory has moved, hence the comparison with
  // from.
  if (active_path_is(from)) {
    // Zero-filled because the whole buffer is written, not just the text.
    char tag[USR_PROF_PATH_SIZE] = {};
    strcpy(tag, to);
    REG_write(USR_PROF_TAG_CRNT, tag, sizeof tag);
    // A temporary link left from an earlier run would be in the way of the new one.
    fil_usr_delete(USR_PROF_TEMP_LINK);
    // The new link is made under another name first, so if that fails the current link is not
    // touched.
    if (fil_usr_symlink(to, USR_PROF_TEMP_LINK) == 0) fil_usr_rename(USR_PROF_TEMP_LINK, USR_PROF_CRNT_LINK);
  }
  notify(NOTIFY_SETTINGS);
  return true;
}

extern "C" bool usr_prof_delete(const char* name) {
  usr_prof_scan();
  char p[USR_PROF_NAME_SIZE], path[USR_PROF_PATH_SIZE];
  if (tidy(name, p) != USR_NAME_PROFILE) return false;
  prof_path(p, path);
  if (active_path_is(path)) return false;   // the active profile stays
  fil_usr_rm_dir_tree(path);
  notify(NOTIFY_SETTINGS);
  return true;
}

extern "C" uint8_t usr_prof_notify(uint8_t mode) {
  // An unknown mode is turned down before anything is sent.
  if (mode != NOTIFY_ALL && mode != NOTIFY_SETTINGS) return USR_PROF_NOTIFY_BAD_MODE;
  if (mode == NOTIFY_ALL) {
    // Sent at its own size: the kernel reads no byte past the notice.
    const uint8_t notice[NOTICE_SIZE] = {};
    tsk_rqst_type rq = {notice, NOTICE_SIZE, nullptr, 0, TSK_MODE_APPEND};
    tsk_usr_send_msg_ex(PRX_TSK, &rq);
    tsk_usr_send_msg_ex(NAV_TSK, &rq);
    tsk_usr_send_evnt(PROF_TSK_9, EVT_PROF_ALL_9);
    tsk_usr_send_evnt(PROF_TSK_33, EVT_PROF_ALL_33);
  } else {
    tsk_usr_send_evnt(PROF_TSK_9, EVT_PROF_SETTINGS_9);
  }
  return 0;
}

extern "C" int32_t usr_prof_actvte(const char* name) {
  // Without a fresh scan a profile would be judged by an old table and could come back as a new
  // name.
  usr_prof_scan();
  char p[USR_PROF_NAME_SIZE], path[USR_PROF_PATH_SIZE];
  const uint8_t kind = tidy(name, p);
  if (kind == USR_NAME_PROFILE)
    prof_path(p, path);
  else if (kind == USR_NAME_DFLT)
    strcpy(path, USR_PROF_DFLT_PATH);
  else
    return kind;
  // The result has two sources: a name that cannot be activated returns its kind, a failed
  // activation the system's code. Tasks are told only after success.
  int32_t r = sys_usr_actvte_pilot_prof(path, ACTVTE_TRANSFER);
  if (r != 0) return r;
  notify(NOTIFY_ALL);
  return 0;
}

extern "C" uint8_t usr_set_get_2022(void) {
  uint8_t v = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(USR_TAG_2022, &v, 1, &dflt);
  return v;
}

extern "C" void usr_set_put_2022(uint8_t v) { REG_write_or_assert(USR_TAG_2022, &v, 1); }

extern "C" uint8_t usr_set_get_2023(void) {
  uint8_t v = 0;
  const uint8_t dflt = 0;
  REG_read_or_dflt(USR_TAG_2023, &v, 1, &dflt);
  return v;
}

extern "C" void usr_set_put_2023(uint8_t v) { REG_write_or_assert(USR_TAG_2023, &v, 1); }

extern "C" void usr_set_get_3026(usr_arspc_alt* out) {
  if (!out) return;
  const usr_arspc_alt dflt = {1, {}, 0.0f};
  usr_arspc_alt v = dflt;
  REG_read_or_write_dflt(USR_TAG_ARSPC_ALT, &v, sizeof v, &dflt);
  // A mode that is too high is cut to 3, but an altitude out of range or not finite becomes 0, not
  // the nearest limit: 8000 reads as 0. Only the returned copy is corrected, not the stored item.
  if (v.mode > ARSPC_MODE_MAX) v.mode = ARSPC_MODE_MAX;
  if (!std::isfinite(v.alt_m) || v.alt_m > ARSPC_ALT_MAX || v.alt_m < 0.0f) v.alt_m = 0.0f;
  *out = v;
}
