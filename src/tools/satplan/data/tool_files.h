// The tool's data files in its working directory: the YUMA almanac ALMANAC.dat, the GEO
// almanac GEOAlmanac.ini, the configuration file of the installation's antennas (stored
// scrambled) and the settings file sfd.dat; the age rule of the two .ini files, the profile
// values that name the configuration and the antenna, and the antenna list with its derived
// "Most Conservative" row.
#pragma once
#include <cstdint>
#include <ctime>

#include "pred_data.h"

// The two profile values, read and written by whoever keeps the application's profile.
struct sp_profile {
  char config_file[64];       // "ConfigFile" when unset
  char selected_antenna[64];  // "SelectedAntenna" when unset
  void* ctx;
  void (*load)(sp_profile* p);
  void (*save)(const sp_profile* p);
};

void load_profile_settings(sp_profile* p);
void save_profile_settings(const sp_profile* p);

// The only configuration file names the tool uses, as files and as parts of a download URL.
bool is_config_file_name(const char* name);

// The files' locations; the working directory unless a test moves them.
struct sp_files {
  char dir[512];
};
void files_path(const sp_files& fs, const char* name, char* out, int size);

// 1 = read without error; 0 = missing file or an error (the rows read before it stay).
int read_almanac_file(CPredictionData* pd, const sp_files& fs);
// 1 = current configuration read; 0 = none, out of date or an error.
int read_config_file(CPredictionData* pd, const sp_files& fs, sp_profile* prof);
// 1 = current GEO almanac read; 0 otherwise.
int read_geo_almanac_file(CPredictionData* pd, const sp_files& fs);

// The same readers on a file of any name, without the age rule: a download is checked so
// before it replaces the file in use.
int read_almanac_path(CPredictionData* pd, const char* path);
int read_config_path(CPredictionData* pd, const char* path);
int read_geo_almanac_path(CPredictionData* pd, const char* path);

// Whether a file written at `mtime` is out of date at `now` (about seven days).
bool file_out_of_date(const timespec& mtime, const timespec& now);

// sfd.dat: the route type value and the selective-availability flag, 8 bytes little-endian.
int read_settings_file(CPredictionData* pd, const sp_files& fs);
int write_settings_file(const CPredictionData& pd, const sp_files& fs);

// The configuration file's character substitution, both ways, in place.
void scramble_chunk(char* buf, int n);
void unscramble_line(char* line);

void add_most_conservative_row(CPredictionData* pd);
// The antenna list items ("name text") with the table index of each, and the index of the one
// named `selected` (0 when none). Returns the item count.
int antenna_list_items(const CPredictionData& pd, const char* selected, char items[][48], int* index_of_selected);
// The antenna at table index `i` becomes the selected antenna.
void select_antenna(CPredictionData* pd, int i, sp_profile* prof);
