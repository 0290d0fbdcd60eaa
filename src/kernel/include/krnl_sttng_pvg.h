// The kernel's settings file (config/krnl_settings.ini) as the task libraries read it: settings
// that belong to no registry tag and to no host setting, such as the configuration pages' unlock
// sequence of the in-air lockout.
#pragma once

extern "C" {
// The value of a setting, or "" when the file or the key is missing.
const char* krnl_setting(const char* key);
}
