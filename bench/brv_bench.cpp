// BRV vector push_back against its floor: 4000 int push_backs into a BRV vector and into a
// std::vector whose allocator takes its blocks from the same MAL pool, both from empty, in the
// same run. Both must end with the same elements. Run by hand (./bench/brv_bench).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_floor.h"
#include "brv_pool.h"
#include "brv_vector.h"
#include "krnl_fake.h"
#include "mal_pool.h"

namespace {

constexpr int kRounds = 15;
constexpr int kCalls = 50;
constexpr int32_t kPushes = 4000;
// Room for 4096 ints and the half-size block they grow from.
constexpr uint32_t kPoolBytes = 65536;

alignas(8) uint8_t g_area[kPoolBytes];

template <typename T>
struct mal_allocator {
  typedef T value_type;
  mal_allocator() = default;
  template <typename U>
  mal_allocator(const mal_allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(brv_alloc(static_cast<uint32_t>(n * sizeof(T)))); }
  void deallocate(T* p, size_t) { brv_free(p); }
  bool operator==(const mal_allocator&) const { return true; }
};

void set_up_pool() {
  kf::reset();
  kf::set_caller(9);
  mal_init();
  mal_pool_cnfg c{nullptr, nullptr, g_area, kPoolBytes};
  brv_pool_bind(mal_add_pool(&c), g_area, kPoolBytes);
}

void BM_brv_push_back_4000(benchmark::State& st) {
  set_up_pool();
  const int32_t empty_bytes = mal_get_user_bytes(brv_pool_num());
  int64_t brv_sum = 0, std_sum = 0;
  uint32_t brv_size = 0, std_size = 0;
  auto work = [&] {
    brv::vector<int32_t> v;
    for (int32_t i = 0; i < kPushes; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.begin());
    brv_size = v.size();
    brv_sum = 0;
    for (uint32_t i = 0; i < v.size(); ++i) brv_sum += v[i] * (i + 1);
  };
  auto floor = [&] {
    std::vector<int32_t, mal_allocator<int32_t>> v;
    for (int32_t i = 0; i < kPushes; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
    std_size = static_cast<uint32_t>(v.size());
    std_sum = 0;
    for (uint32_t i = 0; i < v.size(); ++i) std_sum += v[i] * (i + 1);
  };
  for (auto _ : st) {
    bench_floor::paired p = bench_floor::time_paired(work, floor, kRounds, kCalls);
    if (!bench_floor::check(st, brv_size == kPushes && brv_size == std_size && brv_sum == std_sum,
                            "the two vectors hold different elements"))
      break;
    if (!bench_floor::check(st, mal_get_user_bytes(brv_pool_num()) == empty_bytes && kf::logs().empty(),
                            "an allocation failed or a block was not given back"))
      break;
    bench_floor::report(st, p, "BRV vector push_back x4000 / std::vector on the MAL pool", 1.5);
  }
  brv_pool_bind(-1, nullptr, 0);
}
BENCHMARK(BM_brv_push_back_4000)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
