// The logged miscellaneous test of the chart drawing layer: the calls that always succeed, the two
// unsupported operations, the stock-object query with and without its places, deleting nothing,
// and beginning and ending painting without a device context.
#include <initializer_list>

#include "cht_mf_test.h"
#include "cht_mf_test_steps.h"

namespace {

constexpr const char* TEST_START = "Test started...\r\n";
constexpr const char* TEST_STOP = "Test stopped.\r\n";
constexpr uint32_t INDEX = 12;

constexpr int32_t err_of(int32_t op, int32_t reason) { return -(op * 256 - reason); }

}  // namespace

extern "C" void cht_mf_test_misc(GFX_ctx* canvas, const uint8_t* font, cht_mf_dc* dc) {
  cht_mf_test_steps run;
  if (!cht_mf_test_begin(&run, INDEX, canvas, font, dc, TEST_START)) return;
  if (!cht_mf_test_setup(&run, 5810, cht_mf_begin_paint(dc))) return;
  for (uint32_t check : {5820u, 5824u, 5828u}) cht_mf_test_check(&run, check, cht_mf_return_1(), 1);
  cht_mf_test_check(&run, 5838, cht_mf_unsupported16(), err_of(16, -14));
  uint8_t del = 0;
  cht_mf_test_check(&run, 5856, cht_mf_get_stock_obj(0, nullptr, nullptr, &del), err_of(8, -9));
  cht_mf_test_check(&run, 5871, cht_mf_unsupported31(), err_of(31, -14));
  cht_mf_test_check(&run, 5888, cht_mf_delete_obj(nullptr), 1);
  cht_mf_test_check(&run, 5896, cht_mf_begin_paint(nullptr), err_of(3, -9));
  void* handle = nullptr;
  void* obj = nullptr;
  del = 0;
  cht_mf_test_check(&run, 5915, cht_mf_get_stock_obj(1, &handle, &obj, &del), 1);
  cht_mf_test_printf(&run.log, "Function on line %i set shouldDelete: %s, expected: FALSE\r\n", 5914,
                     del ? "TRUE" : "FALSE");
  if (!cht_mf_test_setup(&run, 5915, del ? 0 : 1)) return;
  cht_mf_test_check(&run, 5931, cht_mf_unsupported16(), err_of(16, -14));
  cht_mf_test_check(&run, 5943, cht_mf_get_stock_obj(1, nullptr, nullptr, nullptr), err_of(8, -9));
  cht_mf_test_check(&run, 5958, cht_mf_end_paint(nullptr), err_of(4, -9));
  if (!cht_mf_test_setup(&run, 5974, cht_mf_end_paint(dc))) return;
  cht_mf_test_end(&run, TEST_STOP);
  cht_mf_done();
}
