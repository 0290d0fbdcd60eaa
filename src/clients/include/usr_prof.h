// Pilot profiles as the profile page sees them: the list of stored profiles, the check of a
// typed name, copy, rename, delete and activation; and the small user settings of the same pages.
#pragma once
#include <cstdint>

#define USR_PROF_DIR "/mnt/sys_nand0/usr/othr_usr"
#define USR_PROF_DFLT_PATH "/mnt/sys_nand0/usr/DEFAULT PROFILE"
#define USR_PROF_MAKER_PATH "/mnt/sys_nand0/usr/TAVRIK DEFAULTS"
#define USR_PROF_CRNT_LINK "/symlinks/crnt_usr"
#define USR_PROF_TEMP_LINK "/symlinks/crnt_usr_temp_link"

enum : uint32_t {
  USR_PROF_MAX = 25,
  USR_PROF_NAME_MAX = 16,
  USR_PROF_NAME_SIZE = 17,
  USR_PROF_PATH_SIZE = 128,
  USR_PROF_TAG_CRNT = 2021,
  USR_TAG_2022 = 2022,
  USR_TAG_2023 = 2023,
  USR_TAG_ARSPC_ALT = 3026,
};

// Kinds of a typed name.
enum : uint8_t {
  USR_NAME_NEW = 0,
  USR_NAME_EMPTY = 1,     // also a name that cannot be a directory name
  USR_NAME_DFLT = 2,
  USR_NAME_MAKER = 3,
  USR_NAME_CRNT = 4,
  USR_NAME_NONE = 5,
  USR_NAME_PROFILE = 6,
};

// The airspace altitude buffer of tag 3026.
struct usr_arspc_alt {
  uint8_t mode;
  uint8_t pad[3];
  float alt_m;
};
static_assert(sizeof(usr_arspc_alt) == 8);

extern "C" {
// The active profile's path (tag 2021); false with an empty text when it cannot be read.
bool usr_prof_get_crnt(char out[USR_PROF_PATH_SIZE]);
bool usr_prof_is_dflt(void);
// Rescans the stored profiles: their number.
uint32_t usr_prof_scan(void);
uint32_t usr_prof_free_cnt(void);
// Tidies the typed name in place (trailing blanks and underscores cut, '_' to blank) and gives its kind.
uint8_t usr_prof_chk_name(char* name);
// Fills up to n names of a selection list of the kind; the count, also in *count, and the active
// entry's index in *active.
uint32_t usr_prof_get_list(uint8_t kind, uint32_t n, char (*names)[USR_PROF_NAME_SIZE], uint32_t* count,
                           uint32_t* active);
// True when the operation was carried out.
bool usr_prof_copy(const char* new_name, const char* src_name);
bool usr_prof_rename(const char* old_name, const char* new_name);
bool usr_prof_delete(const char* name);
// The kernel's answer (0 activated); the name's kind when it names no profile to activate.
int32_t usr_prof_actvte(const char* name);
// Tells the other tasks of a pilot-profile change: mode 0 a 12-byte notice to the proximity and
// navigation tasks (38, 35) and the events 0x4000 to task 9 and 0x2000 to task 33; mode 1 the
// event 0x800 to task 9. 0, or USR_PROF_NOTIFY_BAD_MODE (nobody told) for another mode.
enum : uint8_t { USR_PROF_NOTIFY_BAD_MODE = 254 };
uint8_t usr_prof_notify(uint8_t mode);

uint8_t usr_set_get_2022(void);
void usr_set_put_2022(uint8_t v);
uint8_t usr_set_get_2023(void);
void usr_set_put_2023(uint8_t v);
void usr_set_get_3026(usr_arspc_alt* out);
}
