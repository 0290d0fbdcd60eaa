// Shared-memory regions: the store file's header, generations across producer restarts,
// publication, readers that map by name and re-map a replaced store, stores made in place, and
// the ways a reader's mapping fails.
#include <atomic>
#include <cstring>
#include <string>

#include "fil_fixture.h"
#include "hwm_krnl.h"
#include "krnl_fixture.h"
#include "mem_pvg.h"
#include "mem_krnl.h"
#include "tsk_krnl.h"

namespace {

const uint32_t PRODUCER = 5;
const uint32_t READER = 6;
const uint32_t SIZE = 5000;   // two pages with the header

uint32_t le32(const std::string& s, size_t at) {
  return static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 | static_cast<uint8_t>(s[at + 2]) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

class ShareTest : public FilTest {
 protected:
  void* prod_slot = nullptr;
  void* read_slot = nullptr;
  mem_usr_share_desc prod{"/shr_mem/nav_intf.shr", 0x05, SIZE, 0xA5, &prod_slot};
  mem_usr_share_desc rdr{"/shr_mem/nav_intf.shr", 0x02, SIZE, 0, &read_slot};
  // Slots filled by a test's own descriptors: they must outlive the processes' mappings.
  void* ip_slot = nullptr;
  void* ip_rslot = nullptr;

  void TearDown() override {
    for (uint32_t p : {PRODUCER, READER}) {
      fil_close_proc_files(p);
      mem_release_aspace(p);
    }
    FilTest::TearDown();
  }
  // Runs a call as a task of one process.
  template <class F>
  auto as_proc(uint32_t proc, F f) {
    tsk_cur_proc = proc;
    auto r = f();
    tsk_cur_proc = 0;
    return r;
  }
  bool reader_attach() { return as_proc(READER, [&] { return mem_usr_share_attach(&rdr); }); }
  void* owner_map() { return as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&prod); }); }
  bool publish() { return as_proc(PRODUCER, [&] { return mem_usr_share_is_valid(&prod); }); }
  // A restart of the producer's process: its mappings and handles go, its slot starts empty.
  void restart_producer() {
    fil_close_proc_files(PRODUCER);
    mem_release_aspace(PRODUCER);
    prod_slot = nullptr;
  }
  static const uint8_t* hdr(void* data) { return reinterpret_cast<const uint8_t*>(mem_usr_share_hdr_of(data)); }
  static uint32_t generation(void* data) { return mem_usr_share_hdr_of(data)->generation; }
};

TEST_F(ShareTest, FirstStoreHeaderAndPublication) {
  tsk_ms_counter = 1234;
  void* data = owner_map();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(prod_slot, data);
  // The store at the path, as the file calls see it.
  std::string file = get(prod.path);
  ASSERT_EQ(file.size(), SIZE + 12u);
  EXPECT_EQ(le32(file, 0), 1u);      // generation
  EXPECT_EQ(le32(file, 4), 1234u);   // creation time
  EXPECT_EQ(file[8], '8');
  EXPECT_EQ(file[9], 1);             // not yet valid
  EXPECT_EQ(file.substr(10, 2), std::string(2, '\0'));
  EXPECT_EQ(file.substr(12), std::string(SIZE, '\xA5'));
  EXPECT_EQ(get("/shr_mem/nav_intf.shrtmp"), "<-24>");   // the work file took the path's place

  // Before the producer publishes, a reader finds nothing to use.
  EXPECT_FALSE(reader_attach());
  EXPECT_EQ(read_slot, nullptr);
  EXPECT_TRUE(publish());
  EXPECT_EQ(hdr(data)[9], 0);
  EXPECT_TRUE(publish());   // and stays so
  ASSERT_TRUE(reader_attach());
  ASSERT_NE(read_slot, nullptr);
  // Both see the same pages; the reader's are read-only.
  memcpy(static_cast<char*>(data) + 4990, "position", 8);
  EXPECT_EQ(std::string(static_cast<const char*>(read_slot) + 4990, 8), "position");
  mem_area* a = mem_find_area(&mem_aspace_tbl[READER], MEM_MAP_BASE);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->flags & (MEM_AREA_READ | MEM_AREA_WRITE), MEM_AREA_READ);
  EXPECT_EQ(mem_krnl_addr(read_slot) - 12, a->host_start);
  // An attached reader keeps its mapping.
  EXPECT_TRUE(reader_attach());
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 1u);
}

TEST_F(ShareTest, ProducerRestartMakesTheNextGenerationAndReadersFollow) {
  void* first = owner_map();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(publish());
  ASSERT_TRUE(reader_attach());
  void* old_view = read_slot;
  // The generation continues from the store's own header, not from a count of maps.
  mem_usr_share_hdr_of(first)->generation = 41;

  restart_producer();
  tsk_ms_counter = 777;
  void* second = owner_map();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(generation(second), 42u);
  EXPECT_EQ(mem_usr_share_hdr_of(second)->create_ms, 777u);
  EXPECT_EQ(hdr(second)[9], 1);
  // The old store, still mapped by the reader, says it was replaced.
  EXPECT_EQ(hdr(old_view)[9], 1);
  EXPECT_EQ(generation(old_view), 41u);
  // Not published yet: the reader's second round finds no usable store and keeps the old one.
  EXPECT_FALSE(reader_attach());
  EXPECT_EQ(read_slot, old_view);
  ASSERT_TRUE(publish());
  ASSERT_TRUE(reader_attach());
  ASSERT_NE(read_slot, old_view);
  EXPECT_EQ(generation(read_slot), 42u);
  // The old mapping was given back when the new one took its place.
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 1u);
  EXPECT_EQ(le32(get(prod.path), 0), 42u);

  // A second map in the same process replaces the producer's own mapping too.
  void* third = owner_map();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(generation(third), 43u);
  EXPECT_EQ(mem_aspace_tbl[PRODUCER].area_cnt, 1u);
  EXPECT_EQ(prod_slot, third);
}

// The largest store the system makes, the chart bitmap of 3072 x 2304 bytes (1729 pages with its
// header), maps as one block for its owner and its reader.
TEST_F(ShareTest, TheChartBitmapStoreMapsWhole) {
  void*& slot = ip_slot;
  void*& rslot = ip_rslot;
  const uint32_t size = 3072 * 2304;
  mem_usr_share_desc p{"/shr_mem/cht_bm_intf.shr", 0x0D, size, 0x00, &slot};
  mem_usr_share_desc r{"/shr_mem/cht_bm_intf.shr", 0x0A, size, 0, &rslot};
  uint8_t* d = static_cast<uint8_t*>(as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&p); }));
  ASSERT_NE(d, nullptr);
  ASSERT_FALSE(reinterpret_cast<intptr_t>(d) < 0 && reinterpret_cast<intptr_t>(d) >= -60);
  d[0] = 0x11;
  d[size - 1] = 0x22;
  EXPECT_TRUE(as_proc(PRODUCER, [&] { return mem_usr_share_is_valid(&p); }));
  ASSERT_TRUE(as_proc(READER, [&] { return mem_usr_share_attach(&r); }));
  const uint8_t* rd = static_cast<const uint8_t*>(rslot);
  EXPECT_EQ(rd[0], 0x11);
  EXPECT_EQ(rd[size - 1], 0x22);
}

TEST_F(ShareTest, InPlaceStoreCountsGenerationsWithoutRenaming) {
  void*& slot = ip_slot;
  void*& rslot = ip_rslot;
  mem_usr_share_desc p{"/shr_mem/mpm_intf.shr", 0x0D, 100, 0x00, &slot};
  mem_usr_share_desc r{"/shr_mem/mpm_intf.shr", 0x0A, 100, 0, &rslot};
  void* d1 = as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&p); });
  ASSERT_NE(d1, nullptr);
  EXPECT_EQ(generation(d1), 1u);
  fil_inode_obj* ino = inode_of(p.path);
  ASSERT_TRUE(ino);
  EXPECT_TRUE(as_proc(PRODUCER, [&] { return mem_usr_share_is_valid(&p); }));
  EXPECT_EQ(hdr(d1)[9], 0);
  EXPECT_TRUE(as_proc(READER, [&] { return mem_usr_share_attach(&r); }));
  // An in-place store is never "valid" to its reader through is_valid.
  EXPECT_FALSE(as_proc(READER, [&] { return mem_usr_share_is_valid(&r); }));

  restart_producer();
  slot = nullptr;
  void* d2 = as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&p); });
  ASSERT_NE(d2, nullptr);
  EXPECT_EQ(generation(d2), 2u);
  EXPECT_EQ(inode_of(p.path), ino);            // the same file, not a renamed one
  EXPECT_EQ(generation(rslot), 2u);            // the reader's mapping is the same store
  EXPECT_EQ(get("/shr_mem/mpm_intf.shrtmp"), "<-24>");
}

TEST_F(ShareTest, ReaderFailures) {
  // No producer yet.
  EXPECT_FALSE(reader_attach());
  EXPECT_EQ(as_proc(READER, [&] { return mem_usr_share_map(&rdr); }), nullptr);
  ASSERT_NE(owner_map(), nullptr);
  ASSERT_TRUE(publish());
  // A reader whose layout is larger than the store, even within the store's last page.
  void* big_slot = nullptr;
  for (uint32_t size : {SIZE + 1, 8000u, 3u * 4096}) {
    mem_usr_share_desc big{rdr.path, 0x02, size, 0, &big_slot};
    EXPECT_EQ(as_proc(READER, [&] { return mem_usr_share_map(&big); }), nullptr) << size;
  }
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 0u);
  // A path longer than 125 characters.
  std::string longpath = "/shr_mem/" + std::string(120, 'x') + ".shr";
  mem_usr_share_desc lp{longpath.c_str(), 0x05, 16, 0, &big_slot};
  EXPECT_EQ(as_proc(PRODUCER, [&] { return mem_usr_share_map(&lp); }), nullptr);
  // A reader's descriptor cannot own a region; a slot without a mapping is not valid.
  hwm_err_log_reset();   // each fatal report halts the unit: a unit switched on again for each
  uint32_t reports = hwm_err_rpt_count();
  EXPECT_EQ(as_proc(READER, [&] { return mem_usr_share_owner_map(&rdr); }), nullptr);
  hwm_err_log_reset();
  EXPECT_FALSE(as_proc(READER, [&] { return mem_usr_share_is_valid(&rdr); }));
  EXPECT_EQ(hwm_err_rpt_count(), reports + 2);
  EXPECT_EQ(read_slot, nullptr);
  // The right one still works, and unmapping gives the area back.
  ASSERT_TRUE(reader_attach());
  EXPECT_EQ(as_proc(READER, [&] { return mem_usr_share_unmap(&rdr, read_slot); }), 0);
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 0u);
}

// A region path of n characters under directories of /shr_mem: names in the file tree are
// shorter than 40 characters, so longer paths go through directories of 30.
std::string region_path(size_t n, char c) {
  const std::string dir(30, 'd');
  std::string p = "/shr_mem";
  size_t name = n - p.size() - 5;   // "/" and ".shr"
  while (name > 32) {
    p += "/" + dir;
    name -= dir.size() + 1;
  }
  return p + "/" + std::string(name, c) + ".shr";
}

// Every path length the descriptor allows maps, up to the longest, whose work file name would
// pass what the file calls take with all of "tmp": the producer's store is published and read
// under its name, with no fault report. One character more is refused with null.
TEST_F(ShareTest, EveryAllowedPathLengthMaps) {
  std::string dir = "/shr_mem";
  for (int i = 0; i < 3; ++i) ASSERT_EQ(FIL_vfs_mkdir((dir += "/" + std::string(30, 'd')).c_str(), 0x755), 0);
  hwm_err_log_reset();
  const uint32_t reports = hwm_err_rpt_count();
  for (size_t n = std::string("/shr_mem/y.shr").size(); n <= MEM_USR_SHARE_PATH_MAX; ++n) {
    const std::string p = region_path(n, 'y');
    ASSERT_EQ(p.size(), n);
    void* ps = nullptr;
    void* rs = nullptr;
    mem_usr_share_desc pd{p.c_str(), 0x05, 16, 0x5A, &ps};
    mem_usr_share_desc rd{p.c_str(), 0x02, 16, 0, &rs};
    void* data = as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&pd); });
    ASSERT_NE(data, nullptr) << p;
    EXPECT_TRUE(as_proc(PRODUCER, [&] { return mem_usr_share_is_valid(&pd); })) << n;
    ASSERT_TRUE(as_proc(READER, [&] { return mem_usr_share_attach(&rd); })) << n;
    EXPECT_EQ(static_cast<const uint8_t*>(rs)[15], 0x5A) << n;
    EXPECT_EQ(get(p.c_str()).size(), 12u + 16u) << n;
    EXPECT_EQ(as_proc(READER, [&] { return mem_usr_share_unmap(&rd, rs); }), 0) << n;
    EXPECT_EQ(as_proc(PRODUCER, [&] { return mem_usr_share_unmap(&pd, ps); }), 0) << n;
  }
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  const std::string longer = region_path(MEM_USR_SHARE_PATH_MAX + 1, 'z');
  ASSERT_EQ(longer.size(), MEM_USR_SHARE_PATH_MAX + 1u);
  void* slot = nullptr;
  mem_usr_share_desc d{longer.c_str(), 0x05, 16, 0, &slot};
  EXPECT_EQ(as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&d); }), nullptr);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(get(longer.c_str()), "<-24>");
  EXPECT_EQ(hwm_err_rpt_count(), reports);
}

// The host switches the unit off and on again in the same program: a library's slot still holds
// the old run's pointer, and the new run's first mapping takes that very address.
TEST_F(ShareTest, ABootEmptiesTheSlotsOfThePreviousRun) {
  static void* lib_slot;   // a task library's static
  lib_slot = nullptr;
  static const mem_usr_share_desc lib{"/shr_mem/mpm_intf.shr", 0x05, SIZE, 0x3C, &lib_slot};
  void* stale = as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&lib); });
  ASSERT_NE(stale, nullptr);

  FilTest::TearDown();
  FilTest::SetUp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(lib_slot, nullptr);
  prod_slot = nullptr;
  void* live = owner_map();
  ASSERT_EQ(live, stale);
  hwm_err_log_reset();
  uint32_t reports = hwm_err_rpt_count();
  void* mine = as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&lib); });
  ASSERT_NE(mine, nullptr);
  EXPECT_NE(mine, live);
  EXPECT_EQ(lib_slot, mine);
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  // The other region's mapping is still there, with its bytes.
  EXPECT_EQ(mem_aspace_tbl[PRODUCER].area_cnt, 2u);
  mem_area* a = mem_find_area(&mem_aspace_tbl[PRODUCER], MEM_MAP_BASE);
  ASSERT_TRUE(a);
  EXPECT_EQ(mem_krnl_addr(live) - 12, a->host_start);
  EXPECT_EQ(static_cast<const uint8_t*>(live)[SIZE - 1], 0xA5);
  EXPECT_EQ(static_cast<const uint8_t*>(mine)[0], 0x3C);
}

// A task library maps its stores with its own build of the library and puts them into its slot
// through the kernel's slot fill: the kernel still forgets the slot with the process, and at the
// next boot, so that a new run never unmaps the old run's pointer.
TEST_F(ShareTest, ASlotFilledThroughTheKernelIsEmptiedWithItsProcessAndAtBoot) {
  static void* lib_slot;   // a task library's static
  lib_slot = nullptr;
  static const mem_usr_share_desc lib{"/shr_mem/mpm_intf.shr", 0x05, SIZE, 0, &lib_slot};
  auto map = [&] { return as_proc(PRODUCER, [&] { return mem_usr_share_map(&lib); }); };
  auto fill = [&](void* data) { return as_proc(PRODUCER, [&] { return mem_usr_share_fill_slot(&lib, data); }); };

  void* first = map();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(fill(first), nullptr);
  EXPECT_EQ(lib_slot, first);
  // A second store displaces the first, which its caller unmaps.
  void* second = map();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(fill(second), first);
  EXPECT_EQ(as_proc(PRODUCER, [&] { return mem_usr_share_unmap(&lib, first); }), 0);
  EXPECT_EQ(lib_slot, second);

  fil_close_proc_files(PRODUCER);
  mem_release_aspace(PRODUCER);
  EXPECT_EQ(lib_slot, nullptr);

  void* third = map();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(fill(third), nullptr);
  FilTest::TearDown();
  FilTest::SetUp();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(lib_slot, nullptr);
}

}  // namespace

// The same region between tasks of two processes under the running scheduler, where the file
// calls and the mappings take their kernel semaphores.
namespace {

void* g_prod_slot;
void* g_read_slot;
const mem_usr_share_desc PROD{"/shr_mem/pvt_intf.shr", 0x05, 64, 0, &g_prod_slot};
const mem_usr_share_desc RDR{"/shr_mem/pvt_intf.shr", 0x02, 64, 0, &g_read_slot};
std::atomic<int> g_prod_result{-1};
std::atomic<int> g_read_result{-1};
std::atomic<uint32_t> g_read_value{0};

uint32_t wait_bits() {
  uint32_t bits = 0;
  SYS_enter_krnl();
  TSK_pvg_wait_evnt(&bits);
  SYS_exit_krnl();
  return bits;
}

void producer_task() {
  for (;;) {
    uint32_t bits = wait_bits();
    if (bits & 0x200) {
      void* d = mem_usr_share_owner_map(&PROD);
      if (d && reinterpret_cast<intptr_t>(d) > 0) *static_cast<uint32_t*>(d) = 0xC0FFEE;
      g_prod_result = d && reinterpret_cast<intptr_t>(d) > 0 ? 1 : 0;
    }
    if (bits & 0x400) g_prod_result = mem_usr_share_is_valid(&PROD) ? 2 : 0;
  }
}

void reader_task() {
  for (;;) {
    uint32_t bits = wait_bits();
    if (!(bits & 0x200)) continue;
    bool ok = mem_usr_share_attach(&RDR);
    g_read_value = ok ? *static_cast<const uint32_t*>(g_read_slot) : 0;
    g_read_result = ok ? 1 : 0;
  }
}

std::atomic<uint32_t> g_op_cmd{0};
std::atomic<int32_t> g_op_result{1};

// The operator kills the producer's process (7) when woken with bit 0x200.
void killer_task() {
  for (;;) {
    if (wait_bits() & 0x200) g_op_result = TSK_pvg_kill_process(7, 0, 0, nullptr);
  }
}

class ShareTaskTest : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_EQ(fil_vfs_init(), 0);
    g_prod_slot = g_read_slot = nullptr;
  }
  int poke(uint32_t id, uint32_t bits, std::atomic<int>& result) {
    result = -1;
    send(id, bits);
    EXPECT_TRUE(idle());
    return result.load();
  }
};

TEST_F(ShareTaskTest, ReaderSeesTheRegionOnlyOncePublished) {
  static const int32_t pids[] = {12};
  static const tsk_desc_type pdescs[] = {test_desc(producer_task, 50, "producer")};
  static const int32_t rids[] = {14};
  static tsk_desc_type rdescs[] = {test_desc(reader_task, 51, "reader")};
  rdescs[0].data_addr = 0x60500000;
  tsk_hdr_type ph = test_hdr(7, 1, pids, pdescs);
  tsk_hdr_type rh = test_hdr(8, 1, rids, rdescs);
  load(7, &ph);
  load(8, &rh);
  boot();
  start(12);
  start(14);
  ASSERT_TRUE(idle());
  EXPECT_EQ(poke(14, 0x200, g_read_result), 0);   // no producer yet
  EXPECT_EQ(poke(12, 0x200, g_prod_result), 1);
  EXPECT_EQ(poke(14, 0x200, g_read_result), 0);   // not yet published
  EXPECT_EQ(poke(12, 0x400, g_prod_result), 2);
  EXPECT_EQ(poke(14, 0x200, g_read_result), 1);
  EXPECT_EQ(g_read_value.load(), 0xC0FFEEu);
  EXPECT_EQ(mem_aspace_tbl[7].area_cnt, 1u);
  EXPECT_EQ(mem_aspace_tbl[8].area_cnt, 1u);
  EXPECT_EQ(mem_usr_share_hdr_of(g_read_slot)->generation, 1u);
}

// The producer's process is killed, cleaned up and created again: its slot starts empty, so the
// new run's first mapping displaces nothing.
TEST_F(ShareTaskTest, AKilledProducerMapsAfreshOnceCreatedAgain) {
  static const int32_t pids[] = {12};
  static const tsk_desc_type pdescs[] = {test_desc(producer_task, 50, "producer")};
  tsk_hdr_type ph = test_hdr(7, 1, pids, pdescs);
  load(7, &ph);
  boot_with_operator(killer_task);
  start(12);
  ASSERT_TRUE(idle());
  // Two stores: the slot holds the second mapping.
  EXPECT_EQ(poke(12, 0x200, g_prod_result), 1);
  void* first = g_prod_slot;
  EXPECT_EQ(poke(12, 0x200, g_prod_result), 1);
  ASSERT_NE(g_prod_slot, first);

  ASSERT_EQ(run_operator_cmd(g_op_cmd, g_op_result, 1), 0);
  ASSERT_EQ(TSK_pvg_proc_status(7), TSK_PROC_CLEANED);
  EXPECT_EQ(g_prod_slot, nullptr);

  hwm_err_log_reset();
  uint32_t reports = hwm_err_rpt_count();
  load(7, &ph);
  start(12);
  ASSERT_TRUE(idle());
  EXPECT_EQ(poke(12, 0x200, g_prod_result), 1);
  EXPECT_EQ(hwm_err_rpt_count(), reports);
  EXPECT_EQ(mem_aspace_tbl[7].area_cnt, 1u);
  mem_area* a = mem_find_area(&mem_aspace_tbl[7], MEM_MAP_BASE);
  ASSERT_TRUE(a);
  EXPECT_EQ(mem_krnl_addr(g_prod_slot) - 12, a->host_start);
  EXPECT_EQ(*static_cast<const uint32_t*>(g_prod_slot), 0xC0FFEEu);
}

// A process that looks at a store before its producer publishes it keeps one mapping of it,
// however often it looks: the store becomes valid in place, under the same mapping. A store
// mapped in place twice by its producer's process is mapped once.
TEST_F(ShareTest, LooksBeforePublicationKeepOneMapping) {
  void*& slot = ip_slot;
  mem_usr_share_desc writer{prod.path, 0x08, SIZE, 0, &slot};   // maps the store in place to write it
  ASSERT_NE(owner_map(), nullptr);
  EXPECT_FALSE(as_proc(READER, [&] { return mem_usr_share_attach(&writer); }));
  const uint32_t gen = generation(prod_slot);
  for (int look = 0; look < 5; ++look) {
    EXPECT_FALSE(as_proc(READER, [&] { return mem_usr_share_attach(&writer); })) << look;
    EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 1u) << look;
  }
  EXPECT_EQ(generation(prod_slot), gen) << "looked at through the mapping it has";
  ASSERT_TRUE(publish());
  ASSERT_TRUE(as_proc(READER, [&] { return mem_usr_share_attach(&writer); }));
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 1u);
  memcpy(static_cast<char*>(slot) + 100, "legs", 4);
  EXPECT_EQ(std::string(static_cast<const char*>(prod_slot) + 100, 4), "legs");
  EXPECT_EQ(generation(prod_slot), gen);

  // The producer's next store replaces it: the look maps that one and gives the old one back.
  restart_producer();
  ASSERT_NE(owner_map(), nullptr);
  ASSERT_TRUE(publish());
  ASSERT_TRUE(as_proc(READER, [&] { return mem_usr_share_attach(&writer); }));
  EXPECT_EQ(slot, prod_slot);
  EXPECT_EQ(mem_aspace_tbl[READER].area_cnt, 1u);

  mem_usr_share_desc own{"/shr_mem/mpm_intf.shr", 0x0D, 100, 0x00, &ip_rslot};
  ASSERT_NE(as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&own); }), nullptr);
  const uint32_t before = mem_aspace_tbl[PRODUCER].area_cnt;
  ASSERT_NE(as_proc(PRODUCER, [&] { return mem_usr_share_owner_map(&own); }), nullptr);
  EXPECT_EQ(mem_aspace_tbl[PRODUCER].area_cnt, before);
}

}  // namespace
