// The proximity task run on the kernel test double for its clients' tests.
#include "prx_task_run.h"

#include <cmath>
#include <cstring>

#include "prx.h"
#include "pvt_intf.h"
#include "pvt_io_prj.h"

namespace prx_run {

namespace {

// Runs f as task 38 (semaphores and replies are the task's), the test's caller id kept.
template <typename F>
void as_task(F f) {
  const uint32_t was = kf::caller_id();
  kf::set_caller(prx_task::TSK);
  f();
  kf::set_caller(was);
}

}  // namespace

void prx_task::posn(double lat_deg, double lon_deg) {
  const double p[2] = {lat_deg * M_PI / 180, lon_deg * M_PI / 180};
  kf::bytes b(16);
  memcpy(b.data(), p, 16);
  kf::reg_set(PVT_REG_POSN, b);
}

void prx_task::fix(double lat_deg, double lon_deg) {
  if (!pvt) pvt = kf::pvt_build_region();
  kf::put_u16(pvt, PVT_OFS_FIX, PVT_THREE_D);
  kf::put_f64(pvt, PVT_OFS_LAT, lat_deg * M_PI / 180);
  kf::put_f64(pvt, PVT_OFS_LON, lon_deg * M_PI / 180);
  kf::put_u32(pvt, PVT_OFS_TIME, kf::ms());
}

void prx_task::start() {
  kf::set_msg_size(TSK, 36);
  pvt_intf_init();   // the position record of this test, not a mapping left from an earlier one
  as_task([] {
    prx_init();
    prx_on_start();
  });
  served = kf::sends().size();
  kf::set_replier(TSK, [this](const kf::bytes& rq, tsk_reply_type* rp) -> uint32_t {
    rqsts.push_back(rq);
    const uint32_t from = kf::caller_id();
    const size_t before = kf::replies().size();
    as_task([&] { prx_serve(rq.data(), static_cast<uint32_t>(rq.size()), from, true); });
    if (!rp) return TSK_OK;
    if (kf::replies().size() == before) {
      // The task gave no reply: the sender's wait ends without one.
      rp->size = 0;
      return TSK_OK;
    }
    const kf::reply_rec& r = kf::replies().back();
    const uint32_t k = static_cast<uint32_t>(r.data.size()) < rp->size ? static_cast<uint32_t>(r.data.size()) : rp->size;
    if (rp->buf && k) memcpy(rp->buf, r.data.data(), k);
    rp->size = k;
    rp->result = r.result;
    return TSK_OK;
  });
}

void prx_task::serve() {
  const std::vector<kf::sent>& log = kf::sends();
  if (served > log.size()) served = 0;   // the log was cleared
  for (; served < log.size(); ++served) {
    const kf::sent s = log[served];
    if (s.to != TSK || s.kind != kf::sent::MSG) continue;
    as_task([&] { prx_serve(s.data.data(), static_cast<uint32_t>(s.data.size()), s.from, false); });
  }
}

void prx_task::tick(int n) {
  serve();
  for (int i = 0; i < n; ++i) {
    as_task([] { prx_tick(); });
  }
}

}  // namespace prx_run
