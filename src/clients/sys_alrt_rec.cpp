// The records of the system alert table that the client library carries: identifier, title and
// text at their offsets of the 84-byte alert record.
#include "sys_alrt_pvg.h"
#include "sys_usr_alrt.h"

namespace {

struct alert_rec {
  uint8_t b[SYS_ALRT_REC_SIZE];
};

constexpr alert_rec make_rec(uint16_t id, const char* title, const char* text) {
  alert_rec r{};
  r.b[0] = static_cast<uint8_t>(id);
  r.b[1] = static_cast<uint8_t>(id >> 8);
  for (uint32_t i = 0; title[i] && SYS_ALRT_NAME_OFST + i < SYS_ALRT_MSG_OFST - 1; ++i) r.b[SYS_ALRT_NAME_OFST + i] = title[i];
  for (uint32_t i = 0; text[i] && SYS_ALRT_MSG_OFST + i < 70 - 1; ++i) r.b[SYS_ALRT_MSG_OFST + i] = text[i];
  return r;
}

constexpr alert_rec SW = make_rec(SYS_ALRT_SW_MISMATCH, "SW MISMATCH", "KVR software version mismatch. Xtalk is off.");
constexpr alert_rec DB_VRSN =
    make_rec(SYS_ALRT_AVTN_DB_MISMATCH, "DB MISMATCH", "Aviation database version mismatch. Xtalk is off.");
constexpr alert_rec DB_TYPE =
    make_rec(SYS_ALRT_AVTN_DB_TYPE_MISMATCH, "DB MISMATCH", "Aviation database type mismatch. Xtalk is off.");
constexpr alert_rec APT_TERR = make_rec(SYS_ALRT_APT_TERR_DB_MISMATCH, "DB MISMATCH", "Airport Terrain database mismatch.");
constexpr alert_rec TERR_VRSN = make_rec(SYS_ALRT_TERRAIN_DB_MISMATCH, "DB MISMATCH", "Terrain database version mismatch.");
constexpr alert_rec TERR_TYPE = make_rec(SYS_ALRT_TERRAIN_DB_TYPE_MISMATCH, "DB MISMATCH", "Terrain database type mismatch.");
constexpr alert_rec OBST_VRSN =
    make_rec(SYS_ALRT_OBSTACLE_DB_MISMATCH, "DB MISMATCH", "Obstacle database version mismatch.");
constexpr alert_rec SIM_TAWS = make_rec(SYS_ALRT_SIM_TAWS, "SIMULATOR", "TAWS EMC mode is active. Do not use in flight.");
constexpr alert_rec MANIFEST = make_rec(SYS_ALRT_MANIFEST, "MANIFEST", "");

}  // namespace

extern "C" const uint8_t* sys_alrt_rec(uint16_t id) {
  switch (id) {
    case SYS_ALRT_SW_MISMATCH: return SW.b;
    case SYS_ALRT_AVTN_DB_MISMATCH: return DB_VRSN.b;
    case SYS_ALRT_AVTN_DB_TYPE_MISMATCH: return DB_TYPE.b;
    case SYS_ALRT_MANIFEST: return MANIFEST.b;
    case SYS_ALRT_APT_TERR_DB_MISMATCH: return APT_TERR.b;
    case SYS_ALRT_TERRAIN_DB_MISMATCH: return TERR_VRSN.b;
    case SYS_ALRT_TERRAIN_DB_TYPE_MISMATCH: return TERR_TYPE.b;
    case SYS_ALRT_OBSTACLE_DB_MISMATCH: return OBST_VRSN.b;
    case SYS_ALRT_SIM_TAWS: return SIM_TAWS.b;
    default: return nullptr;
  }
}
