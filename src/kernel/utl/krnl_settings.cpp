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

enum { MAX_OVERRIDES = 4 };

setting g_settings[MAX_SETTINGS];
int g_count;
// Values that kernel tests set in place of the file's, without a changed settings file.
setting g_overrides[MAX_OVERRIDES];
int g_override_count;
pthread_mutex_t g_override_lock = PTHREAD_MUTEX_INITIALIZER;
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

setting* override_of(const char* key) {
  for (int i = 0; i < g_override_count; ++i)
    if (strcmp(g_overrides[i].key, key) == 0) return &g_overrides[i];
  return nullptr;
}

}  // namespace

extern "C" int krnl_settings_test_set(const char* key, const char* value) {
  if (!key || !key[0] || strlen(key) >= KEY_MAX) return -1;
  pthread_mutex_lock(&g_override_lock);
  setting* s = override_of(key);
  if (!s && g_override_count < MAX_OVERRIDES) {
    s = &g_overrides[g_override_count++];
    snprintf(s->key, sizeof s->key, "%s", key);
  }
  if (s) snprintf(s->value, sizeof s->value, "%s", value ? value : "");
  pthread_mutex_unlock(&g_override_lock);
  return s ? 0 : -1;
}

extern "C" void krnl_settings_test_clear(void) {
  pthread_mutex_lock(&g_override_lock);
  g_override_count = 0;
  pthread_mutex_unlock(&g_override_lock);
}

extern "C" const char* krnl_setting(const char* key) {
  pthread_once(&g_once, read_file);
  if (!key) return "";
  pthread_mutex_lock(&g_override_lock);
  const setting* o = override_of(key);
  pthread_mutex_unlock(&g_override_lock);
  if (o) return o->value;
  for (int i = 0; i < g_count; ++i)
    if (strcmp(g_settings[i].key, key) == 0) return g_settings[i].value;
  return "";
}

extern "C" const char* SYS_get_rdr_test_keys(void) { return krnl_setting("rdr_test_keys"); }
