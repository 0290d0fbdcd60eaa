// Raw METAR and TAF reports packed into data-link weather products, with each METAR decoded
// into the station record's fields: wind, gusts, visibility, present weather, cloud layers,
// temperature, dew point and altimeter.
#include "wx_prod_pack.h"

#include <cctype>
#include <cstring>
#include <sstream>

namespace wxprod {

namespace {

// Little-endian, like put32. Both overwrite bytes in place, so the vector must already be sized
// past the last byte written.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Runs of whitespace collapse, so no word is ever empty; decode_metar and weather() rely on that
// when they read a word's first character.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> w;
  std::istringstream in(s);
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

// The length test comes first, so a short string gives false instead of an out-of-range read. A
// count of zero gives true, which is why callers test for emptiness themselves.
bool all_digits(const std::string& s, size_t from, size_t n) {
  if (s.size() < from + n) return false;
  for (size_t i = from; i < from + n; ++i)
    if (!isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

bool ends_with(const std::string& s, const char* e) {
  const size_t n = strlen(e);
  return s.size() >= n && s.compare(s.size() - n, n, e) == 0;
}

// dddssKT, dddssGggKT or VRBssKT.
bool wind(const std::string& w, metar_fields* f) {
  if (!ends_with(w, "KT") || w.size() < 7) return false;
  const std::string b = w.substr(0, w.size() - 2);
  const bool vrb = b.compare(0, 3, "VRB") == 0;
  if (!vrb && !all_digits(b, 0, 3)) return false;
  const size_t g = b.find('G');
  // The speed runs from the fourth character up to the G, or to the end without one. An empty or
  // non-numeric speed is rejected before stoi sees it and before any field changes.
  const std::string spd = b.substr(3, g == std::string::npos ? std::string::npos : g - 3);
  if (spd.empty() || !all_digits(spd, 0, spd.size())) return false;
  // 27015G25KT gives direction 27, speed 15 and gust 25; VRB05KT gives direction 255 and speed 5.
  f->wind_dir = vrb ? 255 : static_cast<uint8_t>(std::stoi(b.substr(0, 3)) / 10);
  f->wind_spd = static_cast<uint8_t>(std::stoi(spd));
  if (g != std::string::npos) f->gust = static_cast<uint8_t>(std::stoi(b.substr(g + 1)));
  return true;
}

bool is_fraction(const std::string& w) {
  const size_t s = w.find('/');
  // The closing size test rejects "1/", whose empty denominator all_digits would accept.
  return s != std::string::npos && s > 0 && all_digits(w, 0, s) && all_digits(w, s + 1, w.size() - s - 1) &&
         w.size() > s + 1;
}

// 10SM, 1/2SM, P6SM, M1/4SM, 9999 (metres).
bool visibility(const std::string& w) {
  if (w.size() == 4 && all_digits(w, 0, 4)) return true;
  if (!ends_with(w, "SM")) return false;
  std::string v = w.substr(0, w.size() - 2);
  // The prefix is dropped for this check only; decode_metar stores the group as written.
  if (!v.empty() && (v[0] == 'P' || v[0] == 'M')) v = v.substr(1);
  return !v.empty() && (all_digits(v, 0, v.size()) || is_fraction(v));
}

struct code_name {
  const char* txt;
  uint8_t code;
};
// Descriptors use codes 3 to 10 and phenomena 12 to 33. weather() uses 1, 2 and 11 for the prefix,
// so a code's number alone tells its kind.
const code_name DESCRIPTORS[] = {{"MI", 6}, {"PR", 10}, {"BC", 8}, {"DR", 5},
                                 {"BL", 9}, {"SH", 3},  {"TS", 4}, {"FZ", 7}};
const code_name PHENOMENA[] = {{"DZ", 13}, {"RA", 12}, {"SN", 14}, {"SG", 18}, {"IC", 19}, {"PL", 17},
                               {"GR", 15}, {"GS", 16}, {"UP", 20}, {"BR", 25}, {"FG", 21}, {"FU", 23},
                               {"VA", 28}, {"DU", 27}, {"SA", 26}, {"HZ", 22}, {"PY", 24}, {"PO", 32},
                               {"SQ", 29}, {"FC", 33}, {"SS", 30}, {"DS", 31}};

int code_of(const code_name* t, size_t n, const std::string& two) {
  for (size_t i = 0; i < n; ++i)
    if (two == t[i].txt) return t[i].code;
  return -1;
}

// A present-weather group: intensity or proximity, descriptor, phenomena in pairs of letters.
bool weather(const std::string& w, metar_fields* f) {
  // Codes gather here first, so a word that fails at a later pair leaves the record untouched.
  // -TSRA becomes 1, 4, 12.
  std::vector<uint8_t> c;
  size_t i = 0;
  if (w[0] == '-') c.push_back(1), i = 1;
  else if (w[0] == '+') c.push_back(2), i = 1;
  else if (w.compare(0, 2, "VC") == 0) c.push_back(11), i = 2;
  if (w.size() <= i || (w.size() - i) % 2) return false;
  bool any = false;
  for (; i < w.size(); i += 2) {
    const std::string two = w.substr(i, 2);
    int k = code_of(DESCRIPTORS, sizeof DESCRIPTORS / sizeof DESCRIPTORS[0], two);
    if (k < 0) k = code_of(PHENOMENA, sizeof PHENOMENA / sizeof PHENOMENA[0], two);
    if (k < 0) return false;
    c.push_back(static_cast<uint8_t>(k));
    any = true;
  }
  if (!any) return false;
  // Twelve codes fill record bytes 26 to 37; a thirteenth would land on the altimeter at 38. Extra
  // codes are dropped and the group still counts as recognised.
  for (uint8_t k : c)
    if (f->codes.size() < 12) f->codes.push_back(k);
  return true;
}

bool sky(const std::string& w, metar_fields* f) {
  if (w == "SKC" || w == "CLR" || w == "NCD" || w == "NSC") {
    if (f->layers.size() < 4) f->layers.push_back({0, static_cast<uint8_t>(w == "CLR" ? 1 : 2), 0});
    return true;
  }
  static const code_name COVERS[] = {{"FEW", 3}, {"SCT", 4}, {"BKN", 5}, {"OVC", 6}};
  for (const auto& c : COVERS) {
    if (w.compare(0, 3, c.txt) != 0 || !all_digits(w, 3, 3)) continue;
    // all_digits has proved at least six characters, so this substr cannot throw. BKN025CB gives
    // base 25, cover 5, type 1; a suffix other than CB or TCU rejects the word.
    const std::string t = w.substr(6);
    const uint8_t type = t == "CB" ? 1 : t == "TCU" ? 2 : 0;
    if (!t.empty() && !type) return false;
    if (f->layers.size() < 4) f->layers.push_back({static_cast<uint16_t>(std::stoi(w.substr(3, 3))), c.code, type});
    return true;
  }
  return w.compare(0, 2, "VV") == 0 && all_digits(w, 2, 3);   // vertical visibility: no layer
}

// Expects text already checked by temps(): two digits with an optional M. M05 gives -5.
int16_t temp_of(const std::string& t) {
  return static_cast<int16_t>(t[0] == 'M' ? -std::stoi(t.substr(1)) : std::stoi(t));
}

// TT/DD with M for minus.
bool temps(const std::string& w, metar_fields* f) {
  const size_t s = w.find('/');
  if (s == std::string::npos) return false;
  const std::string a = w.substr(0, s), b = w.substr(s + 1);
  const auto ok = [](const std::string& t) {
    const size_t d = !t.empty() && t[0] == 'M' ? 1 : 0;
    return t.size() == d + 2 && all_digits(t, d, 2);
  };
  // Both halves must pass before either field is written, so a group such as "18/" leaves
  // temperature and dew point at their defaults.
  if (!ok(a) || !ok(b)) return false;
  f->temp = temp_of(a);
  f->dewp = temp_of(b);
  return true;
}

bool altimeter(const std::string& w, metar_fields* f) {
  if (w.size() != 5 || !all_digits(w, 1, 4)) return false;
  const int v = std::stoi(w.substr(1));
  if (w[0] == 'A') {
    // A2992 splits into 29 and 92. The remainder never exceeds 99, so it cannot be mistaken for
    // the "none" marker.
    f->alt_in = static_cast<uint8_t>(v / 100);
    f->alt_hund = static_cast<uint8_t>(v % 100);
    return true;
  }
  if (w[0] == 'Q') {
    f->alt_hund = 255;   // hectopascals: no altimeter in inches
    return true;
  }
  return false;
}

void add_text(std::string& texts, const std::string& t, std::vector<uint8_t>& rec, size_t len_at, size_t ofs_at) {
  put32(rec, len_at, static_cast<uint32_t>(t.size()));
  // The offset is the size of the texts before appending, so this must precede the append. Offsets
  // count from the start of block 1, and no terminator is stored: the length alone ends a text.
  put32(rec, ofs_at, static_cast<uint32_t>(texts.size()));
  texts += t;
}

product finish(std::vector<std::vector<uint8_t>>& recs, uint32_t rec, const std::string& texts) {
  product p;
  // Two METAR records give 154, so the texts start at data offset 8 + 154 = 162. This holds only
  // if each record is exactly rec bytes long.
  p.blk1 = static_cast<uint32_t>(recs.size() * rec);
  p.data.assign(BLK0, 0);
  put16(p.data, 3, static_cast<uint32_t>(recs.size()));
  for (auto& r : recs) p.data.insert(p.data.end(), r.begin(), r.end());
  p.data.insert(p.data.end(), texts.begin(), texts.end());
  return p;
}

}  // namespace

bool decode_metar(const std::string& raw, metar_fields* f, std::string* err) {
  *f = metar_fields{};
  std::vector<std::string> w = words(raw);
  size_t i = 0;
  if (i < w.size() && (w[i] == "METAR" || w[i] == "SPECI")) ++i;
  // Any four-character word is accepted as the station; pack_metar copies exactly four bytes of
  // it.
  if (i >= w.size() || w[i].size() != 4) {
    if (err) *err = "no station in: " + raw;
    return false;
  }
  f->ident = w[i++];
  // Each word goes to the parsers in turn and the first to accept it ends the search. Remarks are
  // not decoded, but stay in the raw text that pack_metar stores.
  for (; i < w.size() && w[i] != "RMK"; ++i) {
    const std::string& t = w[i];
    if (t == "AUTO" || t == "COR" || (t.size() == 7 && t[6] == 'Z' && all_digits(t, 0, 6))) continue;
    if (wind(t, f)) continue;
    if (t == "CAVOK") {
      f->vis = t;
      continue;
    }
    // A whole number before a fraction: "1 1/2SM".
    if (all_digits(t, 0, t.size()) && t.size() <= 2 && i + 1 < w.size() && ends_with(w[i + 1], "SM") &&
        visibility(w[i + 1])) {
      f->vis = t + " " + w[i + 1];
      ++i;
      continue;
    }
    // Only the first visibility is kept; a later one falls through to the other parsers.
    if (f->vis.empty() && visibility(t)) {
      f->vis = t;
      continue;
    }
    if (temps(t, f) || altimeter(t, f) || sky(t, f)) continue;
    // The slash test leaves plain RA for weather().
    if (t[0] == 'R' && t.find('/') != std::string::npos) continue;   // runway visual range
    // The result is ignored: a word no parser recognises is skipped without failing the report.
    weather(t, f);
  }
  return true;
}

std::string taf_station(const std::string& raw) {
  for (const std::string& t : words(raw))
    if (t != "TAF" && t != "AMD" && t != "COR") return t;
  return "";
}

// One report without a station fails the whole batch and leaves *out unchanged. An empty list
// succeeds with just the eight-byte header and a count of zero.
bool pack_metar(const std::vector<std::string>& raws, product* out, std::string* err) {
  std::vector<std::vector<uint8_t>> recs;
  std::string texts;
  for (const std::string& raw : raws) {
    metar_fields f;
    if (!decode_metar(raw, &f, err)) return false;
    // Zero filling matters: unused code and layer slots are never written afterwards.
    std::vector<uint8_t> r(METAR_REC, 0);
    memcpy(r.data(), f.ident.data(), 4);
    r[4] = f.decoded;
    r[10] = f.wind_dir;
    r[13] = f.wind_spd;
    r[14] = f.gust;
    add_text(texts, f.vis, r, 16, 20);
    for (size_t k = 0; k < f.codes.size(); ++k) r[26 + k] = f.codes[k];
    r[38] = f.alt_in;
    r[39] = f.alt_hund;
    // Negative values are stored as 16-bit two's complement: -5 becomes the bytes FB FF.
    put16(r, 41, static_cast<uint16_t>(f.temp));
    put16(r, 43, static_cast<uint16_t>(f.dewp));
    for (size_t k = 0; k < f.layers.size(); ++k) {
      // Four bytes per layer, so the four that sky() allows occupy bytes 45 to 60.
      put16(r, 45 + 4 * k, f.layers[k].base);
      r[47 + 4 * k] = f.layers[k].cover;
      r[48 + 4 * k] = f.layers[k].type;
    }
    add_text(texts, raw, r, 69, 73);
    recs.push_back(std::move(r));
  }
  *out = finish(recs, METAR_REC, texts);
  return true;
}

bool pack_taf(const std::vector<std::string>& raws, product* out, std::string* err) {
  std::vector<std::vector<uint8_t>> recs;
  std::string texts;
  for (const std::string& raw : raws) {
    const std::string id = taf_station(raw);
    // taf_station does not check length and may return an empty string; the four-byte copy below
    // needs this test.
    if (id.size() != 4) {
      if (err) *err = "no station in: " + raw;
      return false;
    }
    std::vector<uint8_t> r(TAF_REC, 0);
    memcpy(r.data(), id.data(), 4);
    // Identifier, length and offset fill the 12 bytes; the forecast itself is carried only as
    // text.
    add_text(texts, raw, r, 4, 8);
    recs.push_back(std::move(r));
  }
  *out = finish(recs, TAF_REC, texts);
  return true;
}

}  // namespace wxprod
