// Host paths from settings: the settings may use "\" and ".\" as the original's did.
#pragma once
#include <string>

// Turns a setting's path into a host path: every "\" becomes "/".
std::string plat_host_path(const char* setting);
