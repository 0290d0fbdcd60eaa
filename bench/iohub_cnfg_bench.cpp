// The airframe configuration file's load (product 0: every group of the complete file, all 1,893
// group-0 keys with values, converted and stored) on the kernel test double, against a floor that
// makes one pass over the same bytes, splits them into sections and key = value pairs, finds each
// pair's field in a hash table and converts its value by the field's kind with the C library
// into a record of the same layout; the fields the load stored must equal the floor's. The
// integrated unit's file load against the same kind of floor over its 804 keys, its record
// compared with the one the load hands to the configuration manager (./bench/iohub_cnfg_bench).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench_floor.h"
#include "iohub_b.h"
#include "iohub_cnfg_ini_file_intf.h"
#include "iohub_cnfg_mngr.h"
#include "iop_airframe_cnfg_ini_file_intf.h"
#include "iop_airframe_cnfg_tbl.h"
#include "iop_arfrm_cnfg.h"
#include "iop_pxo_cnfg.h"
#include "iop_pxo_cnfg_ini_file_intf.h"
#include "krnl_fake.h"

namespace {

const char* const PATH = "/mnt/card0/cnfg/airframe.ini";
int g_failed = 0;

// A value of the field's kind.
std::string value_of(const arfrm_ini_fld& f, uint32_t i) {
  char t[32];
  switch (f.kind) {
    case INI_KIND_F32: snprintf(t, sizeof t, "%u.25", i % 1000); break;
    case INI_KIND_HEX32: snprintf(t, sizeof t, "%08X", i * 2654435761u); break;
    case INI_KIND_TEXT: snprintf(t, sizeof t, "T%u", i % 100); break;
    default: snprintf(t, sizeof t, "%u", strcmp(f.key, "ac_type") == 0 ? 5 : i % 100); break;
  }
  if (f.kind == INI_KIND_TEXT && strcmp(f.key, "perf_data_filename") == 0) t[0] = 0;
  return t;
}

std::string complete_file() {
  const arfrm_ini_grp& g0 = arfrm_ini_grp_tbl()[0];
  std::string text, sect;
  for (uint32_t i = 0; i < g0.fld_cnt; ++i) {
    const arfrm_ini_fld& f = g0.flds[i];
    if (sect != f.section) {
      sect = f.section;
      text += "[" + sect + "]\r\n";
    }
    text += std::string(f.key) + "=" + value_of(f, i) + "\r\n";
  }
  return text;
}

// The floor: one pass that splits the text into sections and key = value pairs.
struct split_count {
  uint32_t sections = 0, pairs = 0;
};
split_count split(const std::string& t) {
  split_count n;
  const char* p = t.data();
  const char* end = p + t.size();
  while (p < end) {
    const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
    if (!eol) eol = end;
    if (*p == '[') {
      ++n.sections;
    } else if (memchr(p, '=', static_cast<size_t>(eol - p))) {
      ++n.pairs;
    }
    p = eol + 1;
  }
  return n;
}

// A field of a record that a key of the file fills.
struct plain_field {
  std::string section, key;
  uint8_t kind;
  uint32_t offset, size;
};

// The floors of the two loads: the same split, each pair's field found by section and key in a
// hash table, its value converted by the field's kind with the C library into a record of the
// load's layout.
struct plain_loader {
  std::vector<plain_field> fields;
  std::unordered_map<std::string, uint32_t> fld_of;   // "section\nkey" to its field
  std::vector<uint8_t> base, rec;
  std::string name;
  uint32_t converted = 0;

  plain_loader(std::vector<plain_field> f, const std::vector<uint8_t>& stored)
      : fields(std::move(f)), base(stored), rec(stored.size()) {
    for (uint32_t i = 0; i < fields.size(); ++i) {
      const plain_field& x = fields[i];
      fld_of[x.section + "\n" + x.key] = i;
      // The record the floor starts from holds none of the file's values.
      if (x.kind != INI_KIND_BITS32 && x.offset + x.size <= base.size()) memset(&base[x.offset], 0xA5, x.size);
    }
  }

  static void put(uint8_t* at, uint32_t v, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
  }

  static bool convert(const plain_field& f, const char* v, uint8_t* at) {
    char* end = nullptr;
    switch (f.kind) {
      case INI_KIND_U8: case INI_KIND_U16: case INI_KIND_U32: case INI_KIND_BITS32: {
        const unsigned long u = strtoul(v, &end, 10);
        const uint32_t n = f.kind == INI_KIND_U8 ? 1 : f.kind == INI_KIND_U16 ? 2 : 4;
        if (end == v || f.size < n) return false;
        put(at, f.kind == INI_KIND_BITS32 && u ? (at[0] | at[1] << 8 | at[2] << 16 | uint32_t{at[3]} << 24) | static_cast<uint32_t>(u)
                                               : static_cast<uint32_t>(u), n);
        return true;
      }
      case INI_KIND_S8: case INI_KIND_S16: case INI_KIND_S32: {
        const long d = strtol(v, &end, 10);
        const uint32_t n = f.kind == INI_KIND_S8 ? 1 : f.kind == INI_KIND_S16 ? 2 : 4;
        if (end == v || f.size < n) return false;
        put(at, static_cast<uint32_t>(d), n);
        return true;
      }
      case INI_KIND_F32: {
        const float x = strtof(v, &end);
        if (end == v || f.size < 4) return false;
        memcpy(at, &x, 4);
        return true;
      }
      case INI_KIND_HEX32: {
        const unsigned long u = strtoul(v, &end, 16);
        if (end == v || f.size < 4) return false;
        put(at, static_cast<uint32_t>(u), 4);
        return true;
      }
      case INI_KIND_TEXT: {
        const size_t n = strlen(v);
        if (n >= f.size) return false;
        memcpy(at, v, n + 1);
        return true;
      }
      default: return false;
    }
  }

  void load(const std::string& t) {
    memcpy(rec.data(), base.data(), rec.size());
    converted = 0;
    const char* p = t.data();
    const char* end = p + t.size();
    const char* sect = p;
    size_t sect_len = 0;
    char val[ARFRM_VAL_BUF];
    while (p < end) {
      const char* eol = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
      if (!eol) eol = end;
      const char* line_end = eol > p && eol[-1] == '\r' ? eol - 1 : eol;
      const char* eq = static_cast<const char*>(memchr(p, '=', static_cast<size_t>(line_end - p)));
      if (*p == '[') {
        sect = p + 1;
        sect_len = static_cast<size_t>(line_end - p - 2);
      } else if (eq && static_cast<size_t>(line_end - eq - 1) < sizeof val) {
        name.assign(sect, sect_len);
        name += '\n';
        name.append(p, eq);
        const auto it = fld_of.find(name);
        memcpy(val, eq + 1, static_cast<size_t>(line_end - eq - 1));
        val[line_end - eq - 1] = 0;
        if (it != fld_of.end() && convert(fields[it->second], val, &rec[fields[it->second].offset])) ++converted;
      }
      p = eol + 1;
    }
  }

  // The first field whose stored bytes differ from the floor's, of those whose bytes `held`
  // marks all (every field when `held` is empty); null when none. `unheld` counts the others.
  const plain_field* differs(const uint8_t* stored, const std::vector<uint8_t>& held, uint32_t* unheld) const {
    *unheld = 0;
    for (const plain_field& f : fields) {
      if (!held.empty() && memchr(&held[f.offset], 0, f.size)) {
        ++*unheld;
        continue;
      }
      const uint8_t* a = stored + f.offset;
      const uint8_t* b = &rec[f.offset];
      const bool same = f.kind == INI_KIND_TEXT ? strncmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b), f.size) == 0
                                                : memcmp(a, b, f.size) == 0;
      if (!same) return &f;
    }
    return nullptr;
  }
};

std::vector<plain_field> airframe_fields() {
  std::vector<plain_field> out;
  const arfrm_ini_grp& g0 = arfrm_ini_grp_tbl()[0];
  for (uint32_t i = 0; i < g0.fld_cnt; ++i) {
    const arfrm_ini_fld& f = g0.flds[i];
    if (f.offset >= 0) out.push_back({f.section, f.key, f.kind, static_cast<uint32_t>(f.offset), f.size});
  }
  return out;
}

// The bytes of the airframe cache that a cached registry item holds.
std::vector<uint8_t> cached_bytes(const uint8_t* stored) {
  std::vector<uint8_t> held(IOP_ARFRM_CNFG_SIZE, 0);
  for (uint32_t tag = 6011; tag <= 6359; ++tag) {
    uint32_t w = 0;
    const uint8_t* at = sys_arfrm_cnfg_field(tag, &w);
    if (at && at >= stored && at + w <= stored + IOP_ARFRM_CNFG_SIZE) memset(&held[at - stored], 1, w);
  }
  return held;
}

// The integrated unit's fields: its own keys, the three engine/airframe units' input types and
// the fuel type, at their offsets in the 2,428-byte record.
std::vector<plain_field> pxo_fields() {
  std::vector<plain_field> out;
  const pxo_ini_key* k = iop_pxo_cnfg_ini_keys();
  for (uint32_t i = 0; i < PXO_INI_UNIT_KEYS; ++i)
    out.push_back({std::string("PXO_1.") + k[i].sect, k[i].key, k[i].kind, k[i].ofst, k[i].size});
  for (uint32_t u = 0; u < 3; ++u)
    for (uint32_t i = 1; i <= PXO_INI_ZOK_INPUTS; ++i) {
      char s[28];
      const char* key = nullptr;
      iop_pxo_zok_input_key(i, s, sizeof s, &key);
      out.push_back({"ZOK_" + std::to_string(u + 1) + "." + s, key, INI_KIND_U16, PXO_OFS_ZOK + PXO_ZOK_UNIT_BYTES * u + 2 * i, 2});
    }
  out.push_back({"ARFRM.FUEL", "fuel_type", INI_KIND_U8, PXO_OFS_FUEL, 1});
  return out;
}

void BM_airframe_load(benchmark::State& st) {
  kf::reset();
  kf::set_caller(IOHUB_B_TASK);
  kf::set_ms(100000);
  cnfg_mngr_init();
  const std::string text = complete_file();
  const std::string h = kf::host_path(PATH);
  std::filesystem::create_directories(std::filesystem::path(h).parent_path());
  std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  const split_count want = split(text);
  if (want.pairs != 1893) {
    fprintf(stderr, "FAILED: the file holds %u pairs\n", want.pairs);
    g_failed = 1;
    st.SkipWithError("file");
    return;
  }
  auto load = [&] {
    cnfg_mngr_start_rqst(1, 0, 0, 11, nullptr, reinterpret_cast<const uint8_t*>(PATH), static_cast<uint32_t>(strlen(PATH)));
    iop_airframe_cnfg_load(0, PATH);
    if (cnfg_mngr_rgn_get()->state != CNFG_ST_DONE) g_failed = 1;
  };
  load();
  iop_arfrm_cnfg_load_cache();
  if (!iop_arfrm_cnfg || g_failed) {
    g_failed = 1;
    st.SkipWithError("the load did not end DONE");
    return;
  }
  plain_loader plain(airframe_fields(), std::vector<uint8_t>(iop_arfrm_cnfg, iop_arfrm_cnfg + IOP_ARFRM_CNFG_SIZE));
  plain.load(text);
  uint32_t unheld = 0;
  const plain_field* off = plain.differs(iop_arfrm_cnfg, cached_bytes(iop_arfrm_cnfg), &unheld);
  st.counters["fields_not_cached"] = unheld;
  if (plain.converted != want.pairs || off) {
    fprintf(stderr, "FAILED: the floor converted %u of %u pairs; stored and floor differ at %s %s\n", plain.converted,
            want.pairs, off ? off->section.c_str() : "-", off ? off->key.c_str() : "-");
    g_failed = 1;
    st.SkipWithError("the stored fields and the floor's differ");
    return;
  }
  auto floor = [&] { plain.load(text); };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(load, floor, 11, 5);
    bench_floor::report(st, p, "airframe file load (1,893 keys) / a plain split, look-up and conversion", 8);
  }
  if (g_failed) st.SkipWithError("the load did not end DONE");
  st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_airframe_load)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

// The integrated unit's complete file: its 368 keys, the 3 x 145 input types and the fuel type.
// Each section once, its keys together (an input's type and its discrete type share a section),
// the sections in the order their first key comes.
std::string complete_pxo_file(uint32_t* keys) {
  std::vector<std::pair<std::string, std::string>> sects;   // name, its key lines
  uint32_t n = 0;
  auto put = [&](const std::string& s, const char* key, uint8_t kind) {
    auto it = std::find_if(sects.begin(), sects.end(), [&](const auto& x) { return x.first == s; });
    if (it == sects.end()) it = sects.insert(sects.end(), {s, ""});
    char v[32];
    if (kind == INI_KIND_F32) snprintf(v, sizeof v, "%u.5", n % 1000);
    else snprintf(v, sizeof v, "%u", n % 200);
    it->second += std::string(key) + "=" + v + "\r\n";
    ++n;
  };
  const pxo_ini_key* k = iop_pxo_cnfg_ini_keys();
  for (uint32_t i = 0; i < PXO_INI_UNIT_KEYS; ++i) put(std::string("PXO_1.") + k[i].sect, k[i].key, k[i].kind);
  for (uint32_t u = 1; u <= 3; ++u)
    for (uint32_t i = 1; i <= PXO_INI_ZOK_INPUTS; ++i) {
      char s[32];
      const char* key = nullptr;
      iop_pxo_zok_input_key(i, s, sizeof s, &key);
      put("ZOK_" + std::to_string(u) + "." + s, key, INI_KIND_U16);
    }
  put("ARFRM.FUEL", "fuel_type", INI_KIND_U8);
  *keys = n;
  std::string text;
  for (const auto& [name, lines] : sects) text += "[" + name + "]\r\n" + lines;
  return text;
}

void BM_pxo_load(benchmark::State& st) {
  const char* const PXO_PATH = "/mnt/card0/cnfg/pxo.ini";
  kf::reset();
  kf::set_caller(IOHUB_B_TASK);
  kf::set_ms(100000);
  kf::reg_hw_set(1, 1);
  cnfg_mngr_init();   // before the packet store, which reads its item states, as the process starts them
  iohub_b_pkt_init();
  uint32_t keys = 0;
  const std::string text = complete_pxo_file(&keys);
  const std::string h = kf::host_path(PXO_PATH);
  std::filesystem::create_directories(std::filesystem::path(h).parent_path());
  std::ofstream(h, std::ios::binary | std::ios::trunc) << text;
  if (split(text).pairs != keys || keys != 804) {
    fprintf(stderr, "FAILED: the file holds %u pairs\n", split(text).pairs);
    g_failed = 1;
    st.SkipWithError("file");
    return;
  }
  const uint8_t sel[3] = {};
  auto load = [&] {
    cnfg_mngr_start_rqst(1, 6, 0, 11, sel, reinterpret_cast<const uint8_t*>(PXO_PATH), static_cast<uint32_t>(strlen(PXO_PATH)));
    iop_pxo_load(6, PXO_PATH);
    if (cnfg_mngr_rgn_get()->state != CNFG_ST_APPLY) g_failed = 1;
  };
  load();
  const cnfg_mngr_rgn* rgn = cnfg_mngr_rgn_get();
  if (g_failed || rgn->data_len != PXO_REC_SIZE) {
    g_failed = 1;
    st.SkipWithError("the load did not reach APPLY with the unit's record");
    return;
  }
  plain_loader plain(pxo_fields(), std::vector<uint8_t>(rgn->data, rgn->data + PXO_REC_SIZE));
  plain.load(text);
  uint32_t unheld = 0;
  const plain_field* off = plain.differs(rgn->data, {}, &unheld);
  if (plain.converted != keys || off) {
    fprintf(stderr, "FAILED: the floor converted %u of %u pairs; the loaded record and the floor's differ at %s %s\n",
            plain.converted, keys, off ? off->section.c_str() : "-", off ? off->key.c_str() : "-");
    g_failed = 1;
    st.SkipWithError("the loaded record and the floor's differ");
    return;
  }
  auto floor = [&] { plain.load(text); };
  for (auto _ : st) {
    auto p = bench_floor::time_paired(load, floor, 11, 5);
    bench_floor::report(st, p, "integrated unit file load (804 keys into 2,428 bytes) / a plain split, look-up and conversion", 10);
  }
  // The whole chain on the manager's 25 ms tick, the unit's answer stood in for by register 1.
  cnfg_mngr_start_rqst(1, 6, 0, 11, sel, reinterpret_cast<const uint8_t*>(PXO_PATH), static_cast<uint32_t>(strlen(PXO_PATH)));
  uint32_t ticks = 0;
  for (; ticks < 1000 && cnfg_mngr_rgn_get()->state != CNFG_ST_DONE && cnfg_mngr_rgn_get()->state != CNFG_ST_FAILED; ++ticks) {
    cnfg_mngr_step();
    kf::set_ms(kf::ms() + 25);
  }
  if (cnfg_mngr_rgn_get()->state != CNFG_ST_DONE) g_failed = 1;
  printf("integrated unit load chain: %u ticks of 25 ms to DONE\n", ticks);
  st.counters["ticks_to_done"] = double(ticks);
  if (g_failed) st.SkipWithError("the load did not reach APPLY or the chain did not end DONE");
  st.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_pxo_load)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  printf("floors: each file split, its keys looked up and their values converted plainly into the load's record\n");
  int rc = bench_floor::main(argc, argv);
  return g_failed ? 1 : rc;
}
