/*
 * Turns a setting's backslashes into slashes; a null setting becomes empty.
 */
#include "plat_path.h"

std::string plat_host_path(const char* setting) {
  std::string p = setting ? setting : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}
