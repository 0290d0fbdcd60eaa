// Text fields and labels: the character sets of knob entry, the entry engine's cycle, the state
// never written past its maximum, the word-wrapped box keeping the lines that fit, the resource
// text box refusing entries, and labels with their raised frame and muted colour.
#include "cdp_fld_txt.h"

#include "fld_test_fixture.h"
#include "res_bank.h"

namespace {

TEST(TxtStep, CharacterSets) {
  // The underscore stands for an empty place and belongs to the cycle: set 0 runs from _ through A
  // to Z and 0 to 9, then back to _. A step passes over characters outside the set, as from $ to &
  // in set 1, which leaves out %. In sets 5 and 6 a K stays a K.
  struct { uint32_t set; char from; bool up; char to; } cases[] = {
      {0, '_', true, 'A'}, {0, 'Z', true, '0'}, {0, '9', true, '_'}, {0, 'A', false, '_'}, {0, '_', false, '9'},
      {0, 'M', true, 'N'}, {0, '0', false, 'Z'},
      {2, '9', true, '_'}, {2, '_', true, '0'}, {2, '0', false, '_'}, {2, '4', true, '5'},
      {1, '.', true, '/'}, {1, '?', true, '_'}, {1, '_', false, '?'}, {1, '$', true, '&'},
      {3, '#', true, '*'}, {3, '9', true, '_'}, {3, 'C', true, 'D'}, {3, 'T', true, '#'},
      {4, '^', true, '`'}, {4, '@', true, '_'}, {4, 'z', true, ' '},
      {5, 'K', true, 'K'}, {5, '_', true, 'A'}, {5, 'A', false, '_'},
      {6, 'K', false, 'K'}, {7, '_', true, 'A'},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cdp_fld_txt_step(c.from, c.set, c.up), c.to) << "set " << c.set << " from " << c.from << " up " << c.up;
}

cdp_fld_txt_desc txt(uint32_t type, uint32_t style, int16_t box_w, int16_t max, int16_t box_h = 0, uint8_t gap = 0,
                     uint8_t opts = 0) {
  cdp_fld_txt_desc d{};
  d.type = type;
  d.style = style;
  d.box_w = box_w;
  d.max_len = max;
  d.box_h = box_h;
  d.line_gap = gap;
  d.opts = opts;
  return d;
}

class TxtField : public FieldTest {
 protected:
  char state[64];
  cdp_fld_txt_desc d = txt(84, 1 | 2 << 5 | 2 << 10, 0, 6);
  // The state and the handler can be replaced, so that the resource text box goes through the same
  // path as the plain text field.
  uint8_t send(const fld_msg& m, void* st = nullptr, cdp_fld_hndlr h = cdp_fld_txt_evnt) {
    ctx->fld_actv = 1;
    const uint32_t pos = pos_word(20, 30);
    uint8_t r = static_cast<uint8_t>(h(ctx, &d, &pos, st ? st : state, m.data()));
    ctx->fld_actv = 0;
    return r;
  }
  uint8_t type(char c) { return send(key(CDP_KEY_CHAR, 0, uint8_t(c))); }
};

TEST_F(TxtField, EntryCycleOfATextWithABlank) {
  strcpy(state, "AB C");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_NOT_TAKEN);  // no entry
  EXPECT_EQ(send(key(CDP_KEY_FMS_VAL, 1)), CDP_FLD_ENTRY);
  // The entry is padded to the maximum of 6, and a blank is shown as an underscore. On ENT the
  // inner underscore turns back into a blank and the trailing ones are dropped, so the state comes
  // out unchanged.
  EXPECT_EQ(edit(), "AB_C__");
  EXPECT_EQ(edit_pos(), 0);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_STREQ(state, "AB C");
  EXPECT_EQ(edit_pos(), -128);

  // CLR has two meanings: with no entry open it starts an empty one, and during an entry it
  // cancels and leaves the state alone, as the CLR further down shows.
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "______");
  EXPECT_EQ(type('K'), CDP_FLD_TAKEN);
  EXPECT_EQ(edit(), "K_____");
  EXPECT_EQ(edit_pos(), 1);
  // The last column is the raw result, 1 for the lower-case a, which is turned down and changes
  // nothing, and 2 for keys that are accepted. The value knob moves by its full count, so 3 turns
  // A into D. The cursor knob stops at the ends: 9 steps from position 1 reach 5 and -9 steps
  // reach 0.
  struct { uint16_t code; int8_t steps; char chr; const char* text; int pos; uint8_t r; } steps[] = {
      {CDP_KEY_FMS_VAL, 1, 0, "KA____", 1, 2},   {CDP_KEY_FMS_VAL, 3, 0, "KD____", 1, 2},
      {CDP_KEY_FMS_CRSR, 9, 0, "KD____", 5, 2},  {CDP_KEY_CHAR, 0, ' ', "KD____", 5, 2},
      {CDP_KEY_CHAR, 0, '7', "KD___7", 5, 2},    {CDP_KEY_BKSP, 0, 0, "KD____", 4, 2},
      {CDP_KEY_FMS_CRSR, -9, 0, "KD____", 0, 2}, {CDP_KEY_CHAR, 0, 'a', "KD____", 0, 1},
      {CDP_KEY_CHAR, 0, 'Z', "ZD____", 1, 2},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(send(key(s.code, s.steps, uint8_t(s.chr))), s.r) << s.text;
    EXPECT_EQ(edit(), s.text);
    EXPECT_EQ(edit_pos(), s.pos);
  }
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_CANCELLED);
  EXPECT_STREQ(state, "AB C");
  // A typed character starts a blank entry.
  EXPECT_EQ(type('Q'), CDP_FLD_ENTRY);
  EXPECT_EQ(edit(), "Q_____");
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_STREQ(state, "Q");
  EXPECT_EQ(send(key(CDP_KEY_FMS_CRSR, 1)), CDP_FLD_NOT_TAKEN);
}

TEST_F(TxtField, ReadOnlyAndNoMaximumTakeNoKey) {
  strcpy(state, "AB");
  // Either condition is enough to close the field to entry: the read-only bit with a maximum of 6,
  // or a maximum of 0 without the bit. Even CLR, which otherwise opens an entry, is passed back.
  for (cdp_fld_txt_desc nd : {txt(84, CDP_STYLE_READ_ONLY, 0, 6), txt(84, 0, 0, 0)}) {
    d = nd;
    EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(type('A'), CDP_FLD_NOT_TAKEN);
    EXPECT_EQ(edit_pos(), -128);
  }
}

TEST_F(TxtField, EntryNeverWritesPastTheEditBufferOrTheStateMaximum) {
  d = txt(84, 0, 0, 80);  // more than the edit buffer holds
  // The fill marks the bytes that must stay untouched. An entry of 50 characters and its
  // terminator use the indices 0 to 50, so the check at the end starts at 51.
  memset(state, 'x', sizeof state);
  state[0] = 0;
  EXPECT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
  EXPECT_EQ(edit().size(), 50u);
  // Ten characters more than the entry holds; the position must stop at its last index, 49.
  for (int i = 0; i < 60; ++i) type('M');
  EXPECT_EQ(edit_pos(), 49);
  EXPECT_EQ(send(key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(strlen(state), 50u);
  for (size_t i = 51; i < sizeof state; ++i) EXPECT_EQ(state[i], 'x') << i;
}

// An edit position left outside the entry is taken back into it before a key writes there.
TEST_F(TxtField, EditPositionsOutsideTheEntryAreClipped) {
  // The entry has the indices 0 to 5. Position 90 is taken to 5, where K replaces the last X; -5
  // is taken to 0. Backspace at 6 is taken to 5, clears that place and steps back to 4.
  struct { int8_t pos; uint16_t code; const char* text; int after; } cases[] = {
      {90, CDP_KEY_CHAR, "____XK", 5}, {-5, CDP_KEY_CHAR, "K___XX", 1}, {6, CDP_KEY_BKSP, "____X_", 4},
      {-5, CDP_KEY_FMS_VAL, "A___XX", 0}};
  for (const auto& c : cases) {
    strcpy(state, "");
    ASSERT_EQ(send(key(CDP_KEY_CLR)), CDP_FLD_ENTRY);
    strcpy(page->fld_edit, "____XX");
    page->crsr = static_cast<uint8_t>(c.pos);
    EXPECT_EQ(send(key(c.code, 1, 'K')), CDP_FLD_TAKEN) << int(c.pos);
    EXPECT_EQ(edit(), c.text) << int(c.pos);
    EXPECT_EQ(edit_pos(), c.after) << int(c.pos);
    // Closes the entry. Otherwise the CLR at the start of the next case would cancel it instead of
    // opening a new one.
    send(key(CDP_KEY_CLR));
  }
}

TEST_F(TxtField, WrappedBoxKeepsTheLinesThatFit) {
  const uint32_t style = 1 | 2 << 5 | 2 << 10;
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  const int32_t lh = cdp_fld_fnt_cell_h(f);
  // The height holds two lines, the gap of 3 between them and 4 spare rows. A third line would
  // need another gap and a whole line, so it is left out.
  d = txt(102, style, 120, 40, int16_t(2 * lh + 3 + 4), 3);
  strcpy(state, "ONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN");
  uint8_t* mark = cdp_mem_next_free();
  EXPECT_EQ(send(ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  // The measured height counts the lines that fit and the gap between them but not the spare rows,
  // although drawing fills those with the background too.
  EXPECT_EQ(ctx->fld_extent[3] - ctx->fld_extent[1] + 1, 2 * lh + 3);
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  // Working memory used to wrap the text must be back in the pool after measuring and drawing.
  EXPECT_EQ(cdp_mem_next_free(), mark);
  // Text in both lines, nothing but the box below them; the box is the background colour.
  EXPECT_GT(count(19, 30, 141, 30 + lh - 1, 1), 0);
  EXPECT_GT(count(19, 30 + lh + 3, 141, 30 + 2 * lh + 2, 1), 0);
  EXPECT_EQ(count(19, 30 + 2 * lh + 3, 141, H - 1, 1), 0);
  EXPECT_EQ(px(19, 30 + 2 * lh + 5), 2);
  // Row 29 is untouched because the position is the top row of a wrapped box, not the baseline as
  // for a single line.
  EXPECT_EQ(px(19, 29), 0);
  // The resource text box shows its text the same way and refuses entries.
  uint16_t id = 573;
  clear_page();
  d.type = 103;
  EXPECT_EQ(send(ev(CDP_FLD_EV_DRAW), &id, cdp_fld_txt_id_evnt), CDP_FLD_TAKEN);
  EXPECT_GT(count(19, 30, 141, 30 + lh, 1), 0);
  for (const auto& m : {key(CDP_KEY_CLR), key(CDP_KEY_FMS_VAL, 1), key(CDP_KEY_CHAR, 0, 'A')})
    EXPECT_EQ(send(m, &id, cdp_fld_txt_id_evnt), CDP_FLD_NOT_TAKEN);
  EXPECT_EQ(edit_pos(), -128);
}

class Label : public FieldTest {
 protected:
  static constexpr int X = 60, Y = 50;
  uint8_t send(const cdp_fld_lbl_desc& d, void* st, const fld_msg& m) {
    const uint32_t pos = pos_word(X, Y);
    return static_cast<uint8_t>(cdp_fld_lbl_evnt(ctx, &d, &pos, st, m.data()));
  }
  static cdp_fld_lbl_desc lbl(uint32_t type, uint8_t frame, uint32_t style, uint16_t box_w) {
    cdp_fld_lbl_desc d{};
    d.type = type;
    d.frame = frame;
    d.style = style;
    d.box_w = box_w;
    return d;
  }
};

TEST_F(Label, RaisedFrameIsThreeNestedTwoColourRectangles) {
  // Filled with a colour that neither the frame nor the text uses. On a cleared page the edges
  // drawn in palette 0 could not be told from untouched pixels.
  memset(page->bitmap, 7, cdp_mem_bm_size(W, H));
  const uint32_t style = 1 | 2 << 5 | 2 << 10;
  uint16_t id = 573;
  const cdp_fld_lbl_desc d = lbl(52, 1, style, 40);
  EXPECT_EQ(send(d, &id, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  const uint8_t* f = cdp_fld_get_font(style)->font2;
  const int top = Y - cdp_fld_fnt_ascent(f) + 1, h = cdp_fld_fnt_cell_h(f);
  // The outer rectangle starts 10 columns left of the text and 5 rows above its top, and is 20
  // columns wider and 15 rows higher than the text box. The second and third rectangles each lie
  // one pixel further in.
  const int x0 = X - 10, y0 = top - 5, w = 40 + 20, hh = h + 15;
  EXPECT_EQ(px(x0 + 5, y0), 14);              // first: top in palette 14
  EXPECT_EQ(px(x0, y0 + 5), 14);              // left
  EXPECT_EQ(px(x0 + w - 1, y0 + 5), 0);       // right in palette 0
  EXPECT_EQ(px(x0 + 5, y0 + hh - 1), 0);      // bottom
  EXPECT_EQ(px(x0 + 6, y0 + 1), 15);          // second: top in palette 15
  EXPECT_EQ(px(x0 + w - 2, y0 + 5), 14);      // its right in palette 14
  EXPECT_EQ(px(x0 + 7, y0 + 2), 15);          // third
  EXPECT_EQ(px(x0 + 5, y0 + hh - 3), 14);
  EXPECT_EQ(px(x0 - 1, y0 - 1), 7);           // nothing outside
  EXPECT_EQ(px(x0 + 8, y0 + 3), 7);           // nor between the frame and the text box
  EXPECT_EQ(send(d, &id, key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(send(d, &id, key(CDP_KEY_CLR)), CDP_FLD_NOT_TAKEN);
  // A message the label does not know is passed back, just like the CLR key.
  EXPECT_EQ(send(d, &id, ev(0x8019)), CDP_FLD_NOT_TAKEN);
}

TEST_F(Label, PointerLabelsAndTheMutedColour) {
  const uint32_t style = 1 | 2 << 5 | 2 << 10;
  const cdp_fld_lbl_desc d = lbl(97, 0, style, 0);
  cdp_fld_lbl_state s{"NAV", 0};
  EXPECT_EQ(send(d, &s, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  const int ink = count(0, 0, W - 1, H - 1, 1);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(send(d, &s, key(CDP_KEY_ENT)), CDP_FLD_ENTERED);
  EXPECT_EQ(send(d, &s, ev(CDP_FLD_EV_MEASURE)), CDP_FLD_TAKEN);
  // The box is exactly as wide as the text here, without the extra column on either side that the
  // text id label below has.
  EXPECT_EQ(ctx->fld_extent[2] - ctx->fld_extent[0] + 1, GFX_text_width(cdp_fld_get_font(style)->font2, "NAV", 0));
  // Flag bit 2: enter refused, the text in palette colour 0.
  clear_page();
  // The muted text is drawn in palette 0, the colour of a cleared page, so the page gets another
  // fill to make it countable. The same number of pixels as before shows that only the colour has
  // changed.
  memset(page->bitmap, 7, cdp_mem_bm_size(W, H));
  s.flags = CDP_LBL_MUTED;
  EXPECT_EQ(send(d, &s, ev(CDP_FLD_EV_DRAW)), CDP_FLD_TAKEN);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 1), 0);
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 0), ink);
  EXPECT_EQ(send(d, &s, key(CDP_KEY_ENT)), CDP_FLD_REFUSED);
  // A text id in the reference's low half.
  s = {reinterpret_cast<const void*>(uintptr_t{573}), CDP_LBL_ID};
  clear_page();
  send(d, &s, ev(CDP_FLD_EV_DRAW));
  clear_page();
  uint16_t id = 573;
  // The comma operator draws first and counts afterwards, which gives the text pixels of the same
  // id drawn as a type 52 label.
  const int by_id = (send(lbl(52, 0, style, 0), &id, ev(CDP_FLD_EV_DRAW)), count(0, 0, W - 1, H - 1, 1));
  clear_page();
  send(d, &s, ev(CDP_FLD_EV_DRAW));
  EXPECT_EQ(count(0, 0, W - 1, H - 1, 1), by_id);
}

TEST_F(Label, TextIdLabelDrawsEachLine) {
  cdp_fld_lbl_id_desc d{86, 1 | 2 << 5 | 2 << 10, 0, {0, 0}};
  uint16_t id = 573;
  const uint32_t pos = pos_word(X, Y);
  EXPECT_EQ(cdp_fld_lbl_id_evnt(ctx, &d, &pos, &id, ev(CDP_FLD_EV_DRAW).data()), CDP_FLD_TAKEN);
  EXPECT_GT(count(0, 0, W - 1, H - 1, 1), 0);
  EXPECT_EQ(cdp_fld_lbl_id_evnt(ctx, &d, &pos, &id, ev(CDP_FLD_EV_MEASURE).data()), CDP_FLD_TAKEN);
  // The difference less 1 is the text width, so the box takes in one column on either side of the
  // text.
  EXPECT_EQ(ctx->fld_extent[2] - ctx->fld_extent[0] - 1,
            GFX_text_width(cdp_fld_get_font(d.style)->font2, TXT_get_string(573), 0));
  // Unlike the labels handled by cdp_fld_lbl_evnt, this one does not answer to ENT.
  EXPECT_EQ(cdp_fld_lbl_id_evnt(ctx, &d, &pos, &id, key(CDP_KEY_ENT).data()), CDP_FLD_NOT_TAKEN);
}

}  // namespace
