// Kernel settings that are not the host's (the system archive's password, host libraries the
// dynamic linker may use). They are read at run time from the settings file whose path the build
// fixes (config/krnl_settings.ini), so changing one needs no rebuild and no value lives in code.
#pragma once

extern "C" {
// The value of a setting, or "" when the file or the key is missing.
const char* krnl_setting(const char* key);
// Kernel tests: a value used in place of the file's for key (at most 4 keys); 0, or -1 for an
// empty or over-long key or a full table. The clear drops them all.
int krnl_settings_test_set(const char* key, const char* value);
void krnl_settings_test_clear(void);
}
