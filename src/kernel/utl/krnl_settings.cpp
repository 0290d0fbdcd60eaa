// Reading the kernel's settings file: "key=value" lines, ';' starts a comment line.
#include "krnl_settings.h"

#include <pthread.h>
#include <cstdio>
#include <cstring>

namespace {

enum { MAX_SETTINGS = 16, KEY_MAX = 48, VALUE_MAX = 512, LINE_MAX_LEN = 640 };

struct setting {
  char key[KEY_MAX];
  char value[VALUE_MAX];
};

setting g_settings[MAX_SETTINGS];
int g_count;
pthread_once_t g_once = PTHREAD_ONCE_INIT;

void trim_line_end(char* s) {
  size_t n = strlen(s);
  while (n && (s[n - 1] == '\n' || s[n - 1] == '\r')) s[--n] = 0;
}

void read_file() {
  FILE* f = fopen(KRNL_SETTINGS_FILE, "r");
  if (!f) {
    fprintf(stderr, "kernel settings file %s not found\n", KRNL_SETTINGS_FILE);
    return;
  }
  char line[LINE_MAX_LEN];
  while (g_count < MAX_SETTINGS && fgets(line, sizeof line, f)) {
    trim_line_end(line);
    if (line[0] == ';' || line[0] == 0) continue;
    char* eq = strchr(line, '=');
    if (!eq || eq == line || static_cast<size_t>(eq - line) >= KEY_MAX) continue;
    setting& s = g_settings[g_count++];
    memcpy(s.key, line, static_cast<size_t>(eq - line));
    s.key[eq - line] = 0;
    snprintf(s.value, sizeof s.value, "%s", eq + 1);
  }
  fclose(f);
}

}  // namespace

extern "C" const char* krnl_setting(const char* key) {
  pthread_once(&g_once, read_file);
  if (!key) return "";
  for (int i = 0; i < g_count; ++i)
    if (strcmp(g_settings[i].key, key) == 0) return g_settings[i].value;
  return "";
}

extern "C" const char* SYS_get_rdr_test_keys(void) { return krnl_setting("rdr_test_keys"); }
