// The aviation database's searches on the small database of each waypoint kind: identifiers in
// several tables and regions with user waypoints in front, the 31-entry bound, prefixes of one
// to six characters on both forms of the lead index, the completion across classes, and the
// name and city searches with their suffix filters.
#include "adb_wpt_fixture.h"

namespace {

using adbw::AdbWptTest;

struct result {
  uint32_t first = 0;
  uint8_t dup = 0, count = 0;
  adb_wpt_list list = {};
};

class AdbSrch : public AdbWptTest {
 protected:
  static result by_ident(const char* t, uint8_t cls = ADB_CLS_ALL) {
    result r;
    if (cls == ADB_CLS_ALL)
      adb_wpt_find_by_ident(t, &r.first, &r.dup, r.list, &r.count);
    else
      adb_wpt_find_by_ident_cls(cls, t, &r.first, &r.dup, r.list, &r.count);
    return r;
  }
  static result by_prefix(const char* t, uint8_t cls = ADB_CLS_ALL) {
    result r;
    adb_wpt_find_by_prefix(cls, t, &r.first, &r.dup, r.list, &r.count);
    return r;
  }
  static void expect_ids(const result& r, const std::vector<uint32_t>& ids) {
    ASSERT_EQ(r.count, ids.size());
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(r.list[i], ids[i]) << i;
    for (size_t i = ids.size(); i < ADB_WPT_LIST_LEN; ++i) EXPECT_EQ(r.list[i], 0x3FFFFu) << i;
    EXPECT_EQ(r.first, ids.empty() ? 0x3FFFFu : ids[0]);
    EXPECT_EQ(r.dup, ids.empty() ? 11 : ids.size() > 1 ? 1 : 0);
  }
};

TEST_F(AdbSrch, IdentifiersAcrossTablesRegionsAndUserWaypoints) {
  expect_ids(by_ident("KMCI"), {id("KMCI", 0), id("KMCI", 1)});
  expect_ids(by_ident("X1"), {id("X1", 0, 0), id("X1", 0, 1)});
  expect_ids(by_ident("MC"), {id("MC", 2)});
  expect_ids(by_ident("NOPE"), {});
  expect_ids(by_ident(" KMC"), {});          // a blank first character finds nothing
  expect_ids(by_ident("KMCI", 1), {id("KMCI", 1)});
  expect_ids(by_ident("KMCI", 5), {});
  expect_ids(by_ident("KMCI", ADB_CLS_USR), {});
  udbf::set({{"HOME", 0, 0}, {"KMCI", 0, 0}});
  expect_ids(by_ident("KMCI"), {1, id("KMCI", 0), id("KMCI", 1)});
  expect_ids(by_ident("KMCI", ADB_CLS_USR), {1});
  expect_ids(by_ident("KMCI", 0), {id("KMCI", 0)});

  EXPECT_EQ(adb_wpt_find_by_ident_rgn("X1", "CY", 0), id("X1", 0, 1));
  EXPECT_EQ(adb_wpt_find_by_ident_rgn("X1", "K4", 0), id("X1", 0, 0));
  EXPECT_EQ(adb_wpt_find_by_ident_rgn("X1", "K3", 0), 0x3FFFFu);
  EXPECT_EQ(adb_wpt_find_by_ident_rgn("KMCI", "K3", 1), id("KMCI", 1));
  EXPECT_EQ(adb_wpt_find_by_ident_rgn("KMCI", "  ", 4), 1u);
}

TEST_F(AdbSrch, AtMost31MatchesWithTheUserWaypointInFront) {
  std::vector<uint32_t> want;
  for (size_t i = 0; i < 31; ++i) want.push_back(id("SAME", 1) + static_cast<uint32_t>(i));
  ASSERT_EQ(ident(want[0]), "SAME");
  expect_ids(by_ident("SAME"), want);
  udbf::set({{"SAME", 0, 0}});
  want.insert(want.begin(), 0);
  want.pop_back();
  expect_ids(by_ident("SAME"), want);
  // The gathering stops at the list's end.
  adb_wpt_list l;
  uint8_t key[5];
  adb_key_encode("SAME", key);
  EXPECT_EQ(adb_find_ident_in_tbl(1, key, l, 30), 31u);
  EXPECT_EQ(l[30], id("SAME", 1));
  adb_wpt_list_pad(l, 31);
  EXPECT_EQ(l[30], id("SAME", 1));
}

TEST_F(AdbSrch, PrefixesOfOneToSixCharactersOnBothLeadIndexForms) {
  for (bool at_least : {false, true}) {
    SCOPED_TRACE(at_least);
    img.lead_at_least = at_least;
    load(img);
    struct {
      uint8_t cls;
      const char* text;
      uint32_t want;
    } cases[] = {
        {0, "K", id("KATL", 0)},        // the first of the letter's lead group: KATL before KMCI
        {0, "KM", id("KMCI", 0)},
        {0, "KMK", id("KMKC", 0)},
        {0, "KMCI", id("KMCI", 0)},
        {0, "ABCD", id("ABCD", 0)},
        {0, "ABCDE", 0x3FFFF},          // five characters: airports keep four
        {1, "ABCDE", id("ABCDE", 1)},
        {1, "ABCD", id("ABCDE", 1)},
        {1, "ABCDEF", 0x3FFFF},         // six characters find nothing
        {1, "K", id("KMAAA", 1)},
        {3, "N", id("NOF", 3)},
        {3, "Z", 0x3FFFF},
        {2, "A", 0x3FFFF},
        {0, "", 0x3FFFF},
        {0, " K", 0x3FFFF},
        {5, "K", 0x3FFFF},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.cls));
      uint32_t got = 7;
      adb_find_prefix_in_tbl(c.cls, c.text, &got);
      EXPECT_EQ(got, c.want);
    }
    // Exact keys on both forms.
    for (size_t i = 0; i < img.w.size(); ++i) {
      adbw::key5 k = adbw::key_of(img.w[i].ident);
      uint32_t r = adb_tbl_find_exact(k.b, img.w[i].tbl);
      if (img.w[i].ident == "X1" || img.w[i].ident == "SAME")
        EXPECT_EQ(ident(adb_tbl_idx_to_wpt(static_cast<uint8_t>(img.w[i].tbl), r)), img.w[i].ident);
      else
        EXPECT_EQ(r, img.idx[i]) << img.w[i].ident;
    }
  }
}

TEST_F(AdbSrch, CompletionTakesTheAlphabeticallyFirstIdentifierOfTheClasses) {
  // "KMAAA" (an intersection) comes before "KMCI" and "KMKC".
  expect_ids(by_prefix("KM"), {id("KMAAA", 1)});
  expect_ids(by_prefix("KM", 0), {id("KMCI", 0)});
  expect_ids(by_prefix("KMC"), {id("KMCI", 0), id("KMCI", 1)});
  expect_ids(by_prefix("ABCDE"), {id("ABCDE", 1)});
  expect_ids(by_prefix("ABCDEF"), {});
  expect_ids(by_prefix("Q"), {});
  // A user waypoint takes part: "KM0" sorts before "KMAAA".
  udbf::set({{"KM0", 0, 0}, {"KMCI", 0, 0}});
  expect_ids(by_prefix("KM"), {0});
  expect_ids(by_prefix("KMC"), {1, id("KMCI", 0), id("KMCI", 1)});
  expect_ids(by_prefix("KM", 1), {id("KMAAA", 1)});
  expect_ids(by_prefix("KM", ADB_CLS_USR), {0});
}

TEST_F(AdbSrch, NamesAndCities) {
  result r;
  adb_wpt_find_by_name(ADB_CLS_ALL, "KANSAS CITY", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("KMKC", 0), id("MKC", 3)});
  adb_wpt_find_by_name(ADB_CLS_VOR, "KANSAS CITY", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("MKC", 3)});
  adb_wpt_find_by_name(ADB_CLS_INT, "KANSAS CITY", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {});
  adb_wpt_find_by_name(ADB_CLS_ALL, "KANSAS", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {});
  adb_wpt_find_by_city(ADB_CLS_ALL, "KANSAS CITY", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("KMCI", 0), id("KMKC", 0), id("MKC", 3)});
  adb_wpt_find_by_name_rgn(ADB_CLS_ALL, "KANSAS CITY", "KS", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("MKC", 3)});

  // Completion: the alphabetically first text, the earlier table on a tie.
  adb_wpt_find_by_name_prefix(ADB_CLS_ALL, "KANSAS C", &r.first, &r.dup, r.list, &r.count);
  EXPECT_EQ(r.first, id("KMKC", 0));
  EXPECT_EQ(r.count, 2);
  adb_wpt_find_by_name_prefix(ADB_CLS_ALL, "MAR", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("MC", 2)});
  adb_wpt_find_by_name_prefix(ADB_CLS_ALL, "ZZ", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {});
  adb_wpt_find_by_city_prefix(ADB_CLS_ALL, "MON", &r.first, &r.dup, r.list, &r.count);
  expect_ids(r, {id("X1", 0, 1)});

  // Index searches: a one-entry index answers 0 whatever the text; an empty one none.
  EXPECT_EQ(adb_name_idx_find("ZZZ", 2), 0u);
  EXPECT_EQ(adb_name_find_exact("ZZZ", 2), 0x3FFFFu);
  EXPECT_EQ(adb_name_idx_find("A", 1), 0x3FFFFu);
  uint32_t e = adb_name_find_exact("KANSAS CITY", 0);
  ASSERT_NE(e, 0x3FFFFu);
  EXPECT_EQ(adb_name_idx_wpt(0, e), id("KMKC", 0));
  EXPECT_EQ(adb_name_next_exact(0, "KANSAS CITY", e), 0x3FFFFu);
  EXPECT_EQ(adb_name_find_prefix("KANSAS C", 0, 8), e);
  EXPECT_EQ(adb_name_find_prefix("KANSAS CX", 0, 8), 0x3FFFFu);   // the candidate is past the prefix
  e = adb_city_find_exact("KANSAS CITY", 0);
  EXPECT_EQ(adb_city_next_exact(0, "KANSAS CITY", e), e + 1);
}

TEST_F(AdbSrch, NameSuffixFilterFollowsTheShownWaypoint) {
  struct {
    uint32_t shown;
    const char* sfx;
    uint32_t want_id;
    uint8_t want_dup, want_count;
  } cases[] = {
      {id("KMKC", 0), "KS", id("MKC", 3), 0, 1},
      {id("KMKC", 0), "K ", id("MKC", 3), 0, 1},
      {id("KMKC", 0), "MO", id("KMKC", 0), 0, 1},
      {id("KMKC", 0), "TX", 0x3FFFF, 11, 0},
      {id("MC", 2), "KS", 0x3FFFF, 11, 2},     // shown without a suffix, one typed
      {id("MC", 2), "  ", id("KMKC", 0), 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.shown) + " " + c.sfx);
    result r;
    r.first = c.shown;
    adb_wpt_find_by_name_sfx(ADB_CLS_ALL, "KANSAS CITY", c.sfx, &r.first, &r.dup, r.list, &r.count);
    EXPECT_EQ(r.first, c.want_id);
    EXPECT_EQ(r.dup, c.want_dup);
    EXPECT_EQ(r.count, c.want_count);
  }
  // Nothing matched: the count is 0 and the rest untouched.
  result r;
  r.first = 42;
  r.dup = 42;
  adb_wpt_find_by_name_sfx(ADB_CLS_ALL, "NOWHERE AT ALL", "KS", &r.first, &r.dup, r.list, &r.count);
  EXPECT_EQ(r.count, 0);
  EXPECT_EQ(r.first, 42u);
  EXPECT_EQ(r.dup, 42);
}

}  // namespace
