// The document parser's environment in the configuration application: its memory pool under
// named semaphore 29 and its file, print and memory callbacks, in the order the parser takes them.
#pragma once
#include <cstdint>

#include "mal_pool.h"

enum : uint32_t { CFG_XML_PRINT_SIZE = 500 };

struct cdp_cnfg_xml_env_type {
  uint32_t magic;   // 0xA7B0
  uint32_t zero;
  const int32_t* pool;
  int32_t (*close)(int32_t h);
  int32_t (*open)(const char* path, uint32_t mode);
  void* none_a;
  int32_t (*read)(int32_t h, void* buf, uint32_t count);
  int32_t (*print)(const char* fmt, ...);
  void (*free)(void* p);
  void* (*alloc)(uint32_t n);
  void* (*realloc)(void* p, uint32_t n);
  void* none_b;
};

extern "C" {
extern const cdp_cnfg_xml_env_type cdp_cnfg_xml_env;
// Creates the pool table and the parser's pool; the pool's index (-1 when it could not be made).
int32_t cfg_xml_pool_init(void);
int32_t cfg_xml_pool(void);
// Formats into the 500-byte scratch text, cut and terminated at 499 characters; its length.
int32_t cfg_xml_print(const char* fmt, ...);
const char* cfg_xml_print_text(void);
}
