// Downloads of the almanac, the GEO almanac and the configuration files from the installation's
// almanac server, over HTTP or HTTPS with Basic credentials, and the list of the configuration
// files that the server offers. A download goes to a temporary file beside the file in use and
// replaces it only when the server answered 2xx and the file's reader accepts the body; a
// failed download leaves the file in use as it was.
#pragma once

#include "../data/tool_files.h"

struct download_settings {
  char server[256];  // "http://host[:port]", "https://host[:port]" or "host[:port]" (HTTP)
  char user[64];
  char password[64];
};

// The defaults: those of the settings file "satplan-download.defaults" beside the running
// program (the server account the tool ships with), else no server and no account.
void default_download_settings(download_settings* s);
// The defaults read from that file at `path`: 1 when read, 0 when missing (all empty).
int load_download_defaults(const char* path, download_settings* s);
// The settings file holds "server=", "user=" and "password=" lines and is readable by its
// owner only. A missing file gives the defaults; 1 when read, 0 when missing.
int load_download_settings(const char* path, download_settings* s);
int save_download_settings(const char* path, const download_settings& s);

// Asked for other credentials when the server refuses the request (401 or 407); 1 when the
// user gave some, 0 when the user declined.
struct credential_prompt {
  void* ctx;
  int (*ask)(void* ctx, char* user, int user_size, char* password, int password_size);
};

// 1 when the file was downloaded, accepted by its reader and put in place; otherwise 0.
int download_almanac(const download_settings& s, const sp_files& fs, const credential_prompt* prompt);
int download_geo_almanac(const download_settings& s, const sp_files& fs, const credential_prompt* prompt);
// The configuration file of that name (one of the tool's names only), stored scrambled.
int download_config_file(const download_settings& s, const sp_files& fs, const char* config_file,
                         const credential_prompt* prompt);

struct config_entry {
  char text[96];  // "<display name>  (<file name>)"
  char file[20];
};
// The configuration files 1 to 9 that the server offers. Returns the entry count, or -1 when the
// server cannot be reached; *selected is the entry of `in_use` (0 when none).
int list_config_files(const download_settings& s, const char* in_use, config_entry out[9], int* selected,
                      const credential_prompt* prompt);
