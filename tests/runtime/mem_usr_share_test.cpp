// Shared-memory stores on the task side, over real files and mappings of the double.
#include "mem_usr_share.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "fake_fixture.h"

using MemUsrShare = FakeKernelTest;

static bool is_err(const void* p) {
  intptr_t v = reinterpret_cast<intptr_t>(p);
  return v < 0 && v >= -60;
}

static off_t host_size(const std::string& p) {
  struct stat sb;
  return stat(p.c_str(), &sb) == 0 ? sb.st_size : -1;
}

struct store {
  void* slot = nullptr;
  mem_usr_share_desc owner{"/shr_mem/nav.shr", 5, 100, 0x5A, &slot};
  void* client_slot = nullptr;
  mem_usr_share_desc client{"/shr_mem/nav.shr", 2, 100, 0, &client_slot};
};

TEST_F(MemUsrShare, OwnerMapsMakeGenerationsAndMarkTheReplacedStoreStale) {
  store s;
  kf::set_ms(77);
  uint8_t* d1 = static_cast<uint8_t*>(mem_usr_share_map(&s.owner));
  ASSERT_FALSE(d1 == nullptr || is_err(d1));
  mem_usr_share_hdr* h1 = mem_usr_share_hdr_of(d1);
  EXPECT_EQ(h1->generation, 1u);
  EXPECT_EQ(h1->create_ms, 77u);
  EXPECT_EQ(h1->ready, '8');
  EXPECT_EQ(h1->not_valid, 1);
  EXPECT_EQ(d1[0], 0x5A);
  EXPECT_EQ(d1[99], 0x5A);
  EXPECT_EQ(host_size(kf::host_path("/shr_mem/nav.shr")), 112);
  EXPECT_EQ(host_size(kf::host_path("/shr_mem/nav.shrtmp")), -1);

  uint8_t* d2 = static_cast<uint8_t*>(mem_usr_share_map(&s.owner));
  ASSERT_FALSE(d2 == nullptr || is_err(d2));
  EXPECT_EQ(mem_usr_share_hdr_of(d2)->generation, 2u);
  EXPECT_EQ(mem_usr_share_hdr_of(d2)->not_valid, 1);
  // The first mapping still shows the old file, now marked stale by the new owner.
  EXPECT_EQ(h1->not_valid, 1);
  EXPECT_EQ(h1->generation, 2u);
  mem_usr_share_unmap(&s.owner, d1);
  mem_usr_share_unmap(&s.owner, d2);
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(MemUsrShare, ClientsGetNullUntilTheOwnerPublishes) {
  store s;
  void* none = mem_usr_share_map(&s.client);
  EXPECT_EQ(reinterpret_cast<intptr_t>(none), ERR_NOENT);

  uint8_t* d = static_cast<uint8_t*>(mem_usr_share_owner_map(&s.owner));
  ASSERT_FALSE(d == nullptr || is_err(d));
  EXPECT_EQ(s.slot, d);
  EXPECT_EQ(mem_usr_share_map(&s.client), nullptr);
  EXPECT_FALSE(mem_usr_share_attach(&s.client));

  d[5] = 42;
  mem_usr_share_hdr_of(d)->not_valid = 0;
  ASSERT_TRUE(mem_usr_share_attach(&s.client));
  const uint8_t* c = static_cast<const uint8_t*>(s.client_slot);
  EXPECT_EQ(c[5], 42);

  // A new owner mapping replaces the store: the client's mapping turns stale and the next
  // attach maps the new store once it is published.
  uint8_t* d2 = static_cast<uint8_t*>(mem_usr_share_owner_map(&s.owner));
  ASSERT_FALSE(d2 == nullptr || is_err(d2));
  EXPECT_EQ(mem_usr_share_hdr_of(const_cast<uint8_t*>(c))->not_valid, 1);
  EXPECT_FALSE(mem_usr_share_attach(&s.client));
  d2[5] = 43;
  mem_usr_share_hdr_of(d2)->not_valid = 0;
  ASSERT_TRUE(mem_usr_share_attach(&s.client));
  EXPECT_EQ(static_cast<const uint8_t*>(s.client_slot)[5], 43);
  mem_usr_share_unmap(&s.client, s.client_slot);
  mem_usr_share_unmap(&s.owner, d2);
  EXPECT_EQ(kf::open_files(), 0u);
}

TEST_F(MemUsrShare, InPlaceOwnerCountsTheGenerationUpWithoutAWorkFile) {
  store s;
  s.owner.flags = 13;
  void* d1 = mem_usr_share_map(&s.owner);
  ASSERT_FALSE(d1 == nullptr || is_err(d1));
  EXPECT_EQ(mem_usr_share_hdr_of(d1)->generation, 1u);
  mem_usr_share_unmap(&s.owner, d1);
  void* d2 = mem_usr_share_map(&s.owner);
  ASSERT_FALSE(d2 == nullptr || is_err(d2));
  EXPECT_EQ(mem_usr_share_hdr_of(d2)->generation, 2u);
  EXPECT_EQ(host_size(kf::host_path("/shr_mem/nav.shrtmp")), -1);
  mem_usr_share_unmap(&s.owner, d2);
}

TEST_F(MemUsrShare, LongerWorkFileIsNotShortened) {
  store s;
  {
    std::ofstream f(kf::host_path("/shr_mem/nav.shrtmp"), std::ios::binary);
    f << std::string(500, 'x');
  }
  void* d = mem_usr_share_map(&s.owner);
  ASSERT_FALSE(d == nullptr || is_err(d));
  EXPECT_EQ(host_size(kf::host_path("/shr_mem/nav.shr")), 500);
  mem_usr_share_unmap(&s.owner, d);
}

TEST_F(MemUsrShare, PathsThatLeaveNoRoomForTheWorkFileAreRefused) {
  std::string p = "/shr_mem/" + std::string(112, 'a') + ".shr";   // 125 characters
  ASSERT_EQ(p.size(), 125u);
  void* slot = nullptr;
  mem_usr_share_desc d{p.c_str(), 5, 16, 0, &slot};
  EXPECT_EQ(reinterpret_cast<intptr_t>(mem_usr_share_map(&d)), ERR_NAMETOOLONG);
  EXPECT_EQ(kf::open_files(), 0u);
  p.erase(9, 1);   // 124 characters fit
  d.path = p.c_str();
  void* m = mem_usr_share_map(&d);
  EXPECT_FALSE(m == nullptr || is_err(m));
  mem_usr_share_unmap(&d, m);
}

TEST_F(MemUsrShare, OwnerMapOnlyForOwners) {
  store s;
  EXPECT_EQ(mem_usr_share_owner_map(&s.client), nullptr);
  mem_usr_share_desc both{"/shr_mem/x.shr", 3, 8, 0, &s.slot};
  EXPECT_EQ(mem_usr_share_owner_map(&both), nullptr);
  EXPECT_EQ(s.slot, nullptr);
}

TEST_F(MemUsrShare, OwnerWhoseOldStoreCannotBeMarkedStalePublishesNothing) {
  store s;
  void* d1 = mem_usr_share_map(&s.owner);
  ASSERT_FALSE(d1 == nullptr || is_err(d1));
  mem_usr_share_hdr_of(d1)->not_valid = 0;   // published
  kf::fail_write_ofst("/shr_mem/nav.shr");
  EXPECT_EQ(mem_usr_share_owner_map(&s.owner), nullptr);
  EXPECT_EQ(s.slot, nullptr);
  // The published store stays the one clients map, and no work file took its place.
  EXPECT_EQ(mem_usr_share_hdr_of(d1)->not_valid, 0);
  ASSERT_TRUE(mem_usr_share_attach(&s.client));
  EXPECT_EQ(mem_usr_share_hdr_of(s.client_slot)->generation, 1u);
  EXPECT_EQ(kf::open_files(), 0u);
  mem_usr_share_unmap(&s.client, s.client_slot);
  mem_usr_share_unmap(&s.owner, d1);
}
