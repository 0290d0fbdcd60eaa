// Benchmarks of the host's presentation, headless:
//  - start to the first painted frame (window construction, bezel build, first paint);
//  - the paint of the full back buffer (bezel quads and highlights) plus its presentation
//    into the client area, timed in the same run against its floor: the scaled blit of the
//    very image the paint made into the same client area (bench_floor.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <unistd.h>

#include "CSimulatorWnd.h"
#include "bench_floor.h"

static QApplication* app() {
  static int argc = 1;
  static char arg0[] = "simhost_bench";
  static char* argv[] = {arg0, nullptr};
  static QApplication* a = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char tmpl[] = "/tmp/simhost_bench_XXXXXX";
    if (chdir(mkdtemp(tmpl)) != 0) abort();
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    return new QApplication(argc, argv);
  }();
  return a;
}

static void BM_StartToFirstFrame(benchmark::State& st) {
  app();
  for (auto _ : st) {
    CSimulatorWnd w({"simhost"}, false);
    QImage img = w.grab_client();
    benchmark::DoNotOptimize(img.bits());
  }
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond);

static void BM_PaintAndPresent(benchmark::State& st) {
  app();
  CSimulatorWnd w({"simhost"}, false);
  QImage target(1266, 902, QImage::Format_RGB32);
  QImage painted;
  {
    std::lock_guard<std::mutex> l(w.display_mutex());
    w.render();
    painted = w.back_image().copy();
  }
  for (auto _ : st) {
    auto p = bench_floor::time_paired(
        [&] {
          std::lock_guard<std::mutex> l(w.display_mutex());
          w.render();
          QImage bb = w.back_image();
          QPainter q(&target);
          q.drawImage(QRect(0, 0, 1100, 784), bb);
        },
        [&] {
          QPainter q(&target);
          q.drawImage(QRect(0, 0, 1100, 784), painted);
        },
        9, 5);
    bench_floor::report(st, p, "paint and present / scaled blit of the painted image", 3.6);
    st.counters["frames_per_s"] = 1e9 / p.work_ns;
  }
}
BENCHMARK(BM_PaintAndPresent)->Iterations(1)->Repetitions(bench_floor::reps(3))->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench_floor::main(argc, argv); }
