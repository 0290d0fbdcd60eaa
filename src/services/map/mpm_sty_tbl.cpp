// The map drawing tables: the colour pairs, the line styles with their pattern words, and the
// layout metrics and font roles of display size 0 and of sizes 1 and 2.
#include "mpm_sty_tbl.h"

namespace {

// A pair's number is its position here, and the trailing comments give the number of the first
// pair in each row. Pair 86, for example, is the seventh entry of the row marked 80, {9, 16}. Line
// styles and drawing code refer to pairs by that number, so inserting or removing an entry in the
// middle would recolour everything that uses a later one; change an entry in place or append. Too
// many entries fail to compile, but too few are silently filled with {0, 0}. The last pair, 128,
// is used by line style 90.
constexpr mpm_clr_pair MPM_CLR_PAIRS[MPM_CLR_PAIRS_N] = {
    {16, 6}, {16, 0}, {9, 16}, {0, 0}, {0xFFFF, 15}, {0, 0}, {0xFFFF, 8}, {0xFFFF, 6},  // 0
    {0xFFFF, 8}, {0xFFFF, 16}, {16, 12}, {0xFFFF, 0}, {12, 11}, {0, 14}, {6, 16}, {0, 14},  // 8
    {0, 6}, {0, 16}, {6, 16}, {6, 16}, {14, 14}, {0, 16}, {0xFFFF, 14}, {16, 6},  // 16
    {0xFFFF, 0}, {16, 16}, {0xFFFF, 8}, {0xFFFF, 0}, {13, 16}, {0, 4}, {0xFFFF, 20}, {9, 16},  // 24
    {16, 0}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9}, {9, 9},  // 32
    {16, 16}, {16, 15}, {16, 3}, {0xFFFF, 9}, {0xFFFF, 2}, {16, 9}, {16, 16}, {0xFFFF, 16},  // 40
    {0xFFFF, 16}, {16, 0}, {0xFFFF, 16}, {0, 16}, {0xFFFF, 15}, {0xFFFF, 13}, {0xFFFF, 13}, {0xFFFF, 18},  // 48
    {0xFFFF, 19}, {0xFFFF, 18}, {0xFFFF, 19}, {0xFFFF, 18}, {0, 19}, {0xFFFF, 18}, {0xFFFF, 18}, {0xFFFF, 19},  // 56
    {0xFFFF, 19}, {0xFFFF, 18}, {0xFFFF, 19}, {0xFFFF, 19}, {0, 18}, {0, 24}, {0, 23}, {0, 16},  // 64
    {0, 2}, {0, 9}, {0, 6}, {16, 0}, {2, 16}, {5, 16}, {5, 15}, {0, 12},  // 72
    {0, 16}, {0xFFFF, 15}, {21, 21}, {0xFFFF, 16}, {0xFFFF, 16}, {9, 9}, {9, 16}, {0, 11},  // 80
    {0, 12}, {0, 11}, {9, 16}, {0xFFFF, 22}, {0, 0}, {16, 0}, {12, 0}, {10, 16},  // 88
    {7, 7}, {7, 7}, {7, 7}, {16, 16}, {0, 16}, {0xFFFF, 0xFFFF}, {37, 39}, {16, 6},  // 96
    {9, 9}, {0, 0}, {16, 16}, {8, 8}, {7, 7}, {7, 7}, {7, 7}, {7, 7},  // 104
    {2, 2}, {4, 4}, {0xFFFF, 0xFFFF}, {14, 14}, {0, 16}, {0xFFFF, 0}, {16, 5}, {0, 16},  // 112
    {0, 8}, {9, 2}, {9, 6}, {8, 0}, {0, 0}, {0, 16}, {0, 0}, {0, 0},  // 120
    {0xFFFF, 19},  // 128
};

constexpr mpm_line_sty_row MPM_LINE_STYLES[MPM_LINE_STYLES_N] = {
    // pair, width, halo, mode, pen word, pattern word, line flags, halo flags
    {45, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 0
    {13, 3, 5, 2, 1, 0xFFFFFFFFU, 2, 0},  // 1
    {15, 1, 2, 4, 2, 0x0F0F0F0FU, 2, 0},  // 2
    {14, 3, 5, 2, 1, 0xFFFFFFFFU, 2, 0},  // 3
    {17, 1, 3, 4, 2, 0x0F0F0F0FU, 2, 0},  // 4
    {16, 1, 3, 2, 1, 0xFFFFFFFFU, 2, 0},  // 5
    {18, 1, 3, 2, 1, 0xFFFFFFFFU, 2, 0},  // 6
    {19, 2, 4, 4, 2, 0x0F0F0F0FU, 2, 0},  // 7
    {50, 1, 0, 4, 2, 0xFF18FF18U, 2, 0},  // 8
    {51, 1, 0, 4, 1, 0x0F0F0F0FU, 2, 0},  // 9
    {5, 2, 0, 2, 1, 0xFFFFFFFFU, 0, 0},  // 10
    {52, 2, 4, 4, 2, 0x0F0F0F0FU, 2, 0},  // 11
    {53, 1, 0, 4, 1, 0x0F0F0F0FU, 2, 2},  // 12
    {33, 2, 2, 2, 1, 0xFFFFFFFFU, 2, 0},  // 13
    {33, 1, 2, 2, 1, 0xFFFFFFFFU, 2, 0},  // 14
    {33, 1, 2, 2, 1, 0xFFFFFFFFU, 2, 0},  // 15
    {34, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 16
    {34, 1, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 17
    {35, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 18
    {35, 1, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 19
    {35, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 20
    {36, 3, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 21
    {36, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 22
    {36, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 23
    {37, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 24
    {37, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 25
    {38, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 26
    {38, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 27
    {39, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 28
    {40, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 29
    {41, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 30
    {42, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 31
    {29, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 32
    {29, 1, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 33
    {29, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 34
    {43, 1, 0, 4, 6, 0x08010020U, 2, 2},  // 35
    {44, 1, 0, 4, 1, 0xFFFFFFFFU, 2, 0},  // 36
    {46, 2, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 37
    {47, 1, 2, 4, 1, 0x0F0F0F0FU, 2, 0},  // 38
    {48, 1, 1, 4, 1, 0x0F0F0F0FU, 2, 0},  // 39
    {45, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 40
    {55, 1, 0, 4, 10, 0xAAAAAAAAU, 0, 0},  // 41
    {58, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 42
    {61, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 43
    {62, 1, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 44
    {63, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 45
    {57, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 46
    {59, 2, 0, 4, 2, 0x0F0F0F0FU, 2, 0},  // 47
    {60, 2, 0, 4, 2, 0x0F0F0F0FU, 2, 0},  // 48
    {56, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 49
    {64, 1, 0, 4, 10, 0xAAAAAAAAU, 0, 0},  // 50
    {65, 1, 0, 4, 10, 0xAAAAAAAAU, 0, 0},  // 51
    {69, 4, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 52
    {70, 4, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 53
    {66, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 54
    {67, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 55
    {68, 1, 1, 4, 1, 0x0F0F0F0FU, 2, 0},  // 56
    {67, 1, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 57
    {73, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 58
    {74, 1, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 59
    {75, 1, 0, 4, 1, 0x0F0F0F0FU, 2, 0},  // 60
    {76, 1, 0, 4, 1, 0x0F0F0F0FU, 2, 0},  // 61
    {90, 1, 3, 4, 1, 0x0F0F0F0FU, 2, 0},  // 62
    {86, 1, 3, 4, 1, 0xFFFFFFFFU, 2, 0},  // 63
    {80, 2, 4, 3, 1, 0xFFFFFFFFU, 2, 0},  // 64
    {82, 2, 0, 3, 1, 0xFFFFFFFFU, 2, 0},  // 65
    {84, 1, 1, 4, 6, 0xFE1F83F0U, 2, 0},  // 66
    {87, 2, 4, 2, 1, 0xFFFFFFFFU, 2, 0},  // 67
    {88, 2, 4, 2, 1, 0xFFFFFFFFU, 2, 0},  // 68
    {89, 2, 2, 4, 2, 0x0F0F0F0FU, 2, 0},  // 69
    {91, 4, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 70
    {91, 4, 0, 4, 4, 0x9F9F9F9FU, 2, 0},  // 71
    {69, 0, 6, 2, 1, 0xFFFFFFFFU, 2, 0},  // 72
    {52, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 73
    {52, 2, 2, 2, 1, 0xFFFFFFFFU, 2, 0},  // 74
    {92, 0, 3, 2, 1, 0xFFFFFFFFU, 2, 0},  // 75
    {100, 1, 1, 4, 2, 0xCCCCCCCCU, 2, 2},  // 76
    {115, 2, 2, 2, 1, 0xFFFFFFFFU, 2, 0},  // 77
    {75, 3, 3, 4, 5, 0x01002004U, 2, 0},  // 78
    {76, 3, 3, 4, 5, 0x01002004U, 2, 0},  // 79
    {119, 2, 4, 2, 1, 0xFFFFFFFFU, 2, 0},  // 80
    {120, 2, 4, 2, 1, 0xFFFFFFFFU, 2, 0},  // 81
    {121, 3, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 82
    {122, 0, 3, 2, 1, 0xFFFFFFFFU, 2, 0},  // 83
    {121, 3, 5, 2, 1, 0xFFFFFFFFU, 2, 0},  // 84
    {122, 3, 5, 2, 1, 0xFFFFFFFFU, 2, 0},  // 85
    {124, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 86
    {125, 2, 4, 2, 1, 0xFFFFFFFFU, 2, 0},  // 87
    {126, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 88
    {127, 2, 0, 2, 1, 0xFFFFFFFFU, 2, 0},  // 89
    {128, 1, 0, 4, 16, 0x06060606U, 0, 0},  // 90
};

// The array is wrapped in a struct because a function cannot return a bare array, and make_dashes
// has to return the whole table.
struct dash_table {
  uint32_t w[MPM_LINE_STYLES_N][MPM_LINE_DASH_WORDS];
};

// Every stroke of a wide patterned pen repeats the style's pattern word.
constexpr dash_table make_dashes() {
  // Zeroed on definition, as constant evaluation before C++20 does not accept an uninitialised
  // local.
  dash_table d{};
  for (uint32_t i = 0; i < MPM_LINE_STYLES_N; ++i)
    for (uint32_t j = 0; j < MPM_LINE_DASH_WORDS; ++j) d.w[i][j] = MPM_LINE_STYLES[i].pattern;
  return d;
}
// Worked out at compile time from MPM_LINE_STYLES, which must therefore stand above it. A pattern
// changed in the style table carries over by itself: all the words of row 66 are 0xFE1F83F0
// because style 66 has that pattern.
constexpr dash_table MPM_LINE_DASHES = make_dashes();

}  // namespace

// The tables themselves have internal linkage, and these pointers are what other sources can name.
// The extern declarations in the header give the constants external linkage, so the header must
// stay included here. A pointer does not carry the table's length, so an index has to be checked
// against MPM_CLR_PAIRS_N or MPM_LINE_STYLES_N before it is used.
const mpm_clr_pair* const mpm_clr_pairs = MPM_CLR_PAIRS;
const mpm_line_sty_row* const mpm_line_sty_rows = MPM_LINE_STYLES;
// A pointer to whole rows, so that one index picks a style: mpm_line_dashes[66] is the array of
// MPM_LINE_DASH_WORDS words for style 66.
const uint32_t (*const mpm_line_dashes)[MPM_LINE_DASH_WORDS] = MPM_LINE_DASHES.w;

// The first row is for display size 0, the second for sizes 1 and 2, and a column must mean the
// same in both. The "GPS ALT" box shows the use: column 3 is its width, 98 or 88, column 21 its
// height, 53 or 39, and column 4 the distance of its text centre from the right edge, 49 or 44.
// Column 4 is half of column 3 in both rows, and the text is centred only while that holds.
const int16_t mpm_lyt_tbl[2][MPM_LYT_N] = {
    {28, 50, 157, 98, 49, 43, 24, 10, 98, 20, 245, 74, 9, 10, 11, 13, 8, 57, 28, 686, 873, 53},
    {20, 44, 136, 88, 44, 38, 18, 7, 89, 15, 185, 64, 8, 9, 10, 11, 6, 63, 20, 714, 745, 39},
};
// Rows as in the layout table, columns by font role, values font numbers. Role 6, used for labels
// and box titles, is font 6 at display size 0 and font 3 otherwise; role 5, for ring labels in
// small windows, is font 3 or font 0.
const uint8_t mpm_fnt_role_tbl[2][MPM_FNT_ROLES_N] = {
    {4, 7, 11, 16, 4, 3, 6, 10, 5, 8, 12, 14},
    {1, 4, 7, 16, 1, 0, 3, 6, 2, 5, 8, 9},
};
