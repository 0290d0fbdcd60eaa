// Running out of memory inside the renderer. Bad chart data fails its work with the data's own
// code and the chart process goes on; exhausted memory is no fault of the data: the work that ran
// out records -1 in its error record and goes to the drawing layer's fatal exit, which ends the
// chart process (the kernel restarts it). Should the exit come back, the entry answers -1.
#pragma once
#include <cstdint>
#include <new>

#include "cht_ctx.h"
#include "cht_mf.h"

enum : int32_t { CHT_NO_MEMORY = -1 };

// Runs one renderer entry; a failed allocation anywhere below it ends there, after the clean-up
// that leaves the drawing layer with nothing of the failed work.
template <typename Work, typename CleanUp>
int32_t cht_guarded(cht_err_rec& rec, Work&& work, CleanUp&& clean_up) noexcept {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    clean_up();
    rec.set(CHT_NO_MEMORY, 0, 0);
    cht_mf_fatal(CHT_NO_MEMORY, 0);
    return CHT_NO_MEMORY;
  }
}

template <typename Work>
int32_t cht_guarded(cht_err_rec& rec, Work&& work) noexcept {
  return cht_guarded(rec, work, [] {});
}
