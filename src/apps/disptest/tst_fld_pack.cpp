// Packing the field lists of the data-field test pages.
#include "tst_fld_pack.h"

#include <cstring>

#include "cdp_fld_utl.h"

void tst_fld_close_list(tst_fld_packer* k) {
  // len is not advanced over the end word, so the next field added overwrites it and the list
  // stays closed after each add.
  const uint32_t end = CDP_FLD_LIST_END;
  memcpy(k->bytes + k->len, &end, sizeof end);
}

void tst_fld_add_raw(tst_fld_packer* k, const void* desc, uint32_t size, int16_t x, int16_t y, void* data) {
  uint32_t type = 0;
  memcpy(&type, desc, sizeof type);
  const cdp_fld_type_ent* e = cdp_fld_type_get(type);
  if (!e || !e->handler || e->hdr_size != size) return;
  // Counts the position word and the end word: a 12-byte descriptor needs 20 free bytes, though
  // len then grows by 16.
  if (k->cnt >= k->max || k->len + size + 2 * sizeof(uint32_t) > k->size) return;
  const uint32_t pos = tst_fld_pos_word(x, y);
  memcpy(k->bytes + k->len, desc, size);
  memcpy(k->bytes + k->len + size, &pos, sizeof pos);
  k->len += size + sizeof pos;
  k->data[k->cnt++] = data;
  tst_fld_close_list(k);
}

void tst_fld_add(tst_fld_packer* k, uint32_t type, std::initializer_list<uint32_t> hdr, int16_t x, int16_t y,
                 void* data) {
  enum : uint32_t { MAX_WORDS = 12 };
  uint32_t w[MAX_WORDS] = {type};
  uint32_t n = 1;
  for (uint32_t h : hdr)
    if (n < MAX_WORDS) w[n++] = h;
  // Words past MAX_WORDS were dropped; a size other than the type's registered one adds nothing,
  // without notice.
  tst_fld_add_raw(k, w, n * 4, x, y, data);
}
