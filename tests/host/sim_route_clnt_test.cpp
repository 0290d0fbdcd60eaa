// The route file from the host's own route and waypoint clients: the active flight plan (route 0)
// of the user database with its fixes in a small aviation database, on the kernel test double.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>
#include <string>

#include "adb_wpt_fixture.h"
#include "rte_intf.h"
#include "rte_store.h"
#include "sim_route.h"
#include "sim_route_clnt.h"
#include "tsk_pvg.h"

namespace {

int g_started = 0;
bool start_tool() {
  ++g_started;
  return true;
}

std::string predict() {
  QFile f("Predict.dat");
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
}

// Each test writes its file in a folder of its own.
class RouteFileOfTheActivePlan : public adbw::AdbWptTest {
 protected:
  std::unique_ptr<QTemporaryDir> dir_;
  QString back_;
  void SetUp() override {
    AdbWptTest::SetUp();
    dir_ = std::make_unique<QTemporaryDir>();
    back_ = QDir::currentPath();
    ASSERT_TRUE(dir_->isValid() && QDir::setCurrent(dir_->path()));
    g_started = 0;
    ASSERT_EQ(TSK_sch_running, 1);   // the double's scheduler runs from its reset on
  }
  void TearDown() override {
    TSK_sch_running = 1;
    QDir::setCurrent(back_);
    dir_.reset();
    udb_intf_reset_mapping();
    AdbWptTest::TearDown();
  }
};

TEST_F(RouteFileOfTheActivePlan, TwoWaypointsGiveTheirLines) {
  rte_store st;
  st.route(0, {id("KMKC", 0), id("MKC", 3)});
  st.route(1, {id("KMCI", 0), id("NOF", 3), id("MKC", 3)});   // a stored plan: not written
  EXPECT_EQ(sim_route_write(sim_route_host_src(), start_tool), nullptr);
  EXPECT_EQ(g_started, 1);
  EXPECT_EQ(predict(),
            "2      Number_of_Waypoints\r\n"
            "WaypointID WaypointType Latitude Longitude\r\n"
            " KMKC          APT        39.123   -94.593\r\n"
            "  MKC          VOR        39.280   -94.590\r\n");
}

TEST_F(RouteFileOfTheActivePlan, WithoutAnActivePlanOrAKernelNothingIsWritten) {
  rte_store st;
  st.route(0, {id("KMKC", 0)});
  EXPECT_STREQ(sim_route_write(sim_route_host_src(), start_tool), "Must activate a flight plan!");
  st.rec(0)[RTE_REC_NMBR] = 255;   // no route 0 at all
  EXPECT_STREQ(sim_route_write(sim_route_host_src(), start_tool), "Must activate a flight plan!");
  // A plan of two, but the kernel has stopped: the host reads no user database.
  st.route(0, {id("KMKC", 0), id("MKC", 3)});
  TSK_sch_running = 0;
  EXPECT_STREQ(sim_route_write(sim_route_host_src(), start_tool), "Must activate a flight plan!");
  EXPECT_EQ(predict(), "(none)");
  EXPECT_EQ(g_started, 0);
}

}  // namespace
