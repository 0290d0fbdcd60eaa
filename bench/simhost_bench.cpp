// Benchmarks of the host's presentation, headless:
//  - start to the first painted frame (window construction, bezel build, first paint);
//  - the paint of the full back buffer (bezel quads and highlights) plus its presentation
//    into the client area, next to a plain scaled blit of the same image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <unistd.h>

#include "CSimulatorWnd.h"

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
  for (auto _ : st) {
    std::lock_guard<std::mutex> l(w.display_mutex());
    w.render();
    QImage bb = w.back_image();
    QPainter p(&target);
    p.drawImage(QRect(0, 0, 1100, 784), bb);
  }
  st.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PaintAndPresent)->Unit(benchmark::kMillisecond);

static void BM_PlainScaledBlit(benchmark::State& st) {
  app();
  QImage src(1266, 902, QImage::Format_RGB32);
  src.fill(0x00303030);
  QImage target(1266, 902, QImage::Format_RGB32);
  for (auto _ : st) {
    QPainter p(&target);
    p.drawImage(QRect(0, 0, 1100, 784), src);
  }
  st.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainScaledBlit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
