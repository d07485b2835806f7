/*
 * Checks ContrastRatio against the WCAG formula and ChooseWarningColours against a range of system
 * colour schemes. Outside high contrast, the panel keeps the system face and the frame is the
 * design's maroon. The text is black or the system's text colour when one of them reaches
 * kMinimumTextContrast on the panel, and white otherwise. In high contrast, the system's face and
 * text are taken as given and the frame takes the text colour.
 */
#include "app/warning_colours.h"

#include <gtest/gtest.h>

#include "app/form_design.h"

namespace dormivo {
namespace {

TEST(WarningColours, ContrastRatioFollowsTheWcagFormula) {
  struct Row {
    const char* name;
    Colour a;
    Colour b;
    double ratio;
  };
  // Expected ratios are (lighter luminance + 0.05) / (darker + 0.05), so black on white gives 1.05
  // / 0.05 = 21 and any colour on itself gives 1; colours are written blue-green-red, so 0x0000FF
  // is red.
  const Row rows[] = {
      {"black on white", kBlack, kWhite, 21.0},
      {"white on black, either order", kWhite, kBlack, 21.0},
      {"a colour on itself", 0x336699, 0x336699, 1.0},
      // #767676 is the lightest grey that reads on white at 4.5:1.
      {"grey #767676 on white", 0x767676, kWhite, 4.54},
      {"black on Windows' button face #F0F0F0", kBlack, 0xF0F0F0, 18.43},
      {"black on the classic button face #C0C0C0", kBlack, 0xC0C0C0, 11.54},
      // Channels weigh differently: pure red is darker than pure green to the eye.
      {"pure red on black", 0x0000FF, kBlack, 5.25},
      {"pure green on black", 0x00FF00, kBlack, 15.3},
      {"pure blue on black", 0xFF0000, kBlack, 2.44},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The 0.01 tolerance covers the table's ratios being given to two decimals.
    EXPECT_NEAR(ContrastRatio(row.a, row.b), row.ratio, 0.01);
  }
}

TEST(WarningColours, TextReadsInEveryColourSchemeAndHighContrastTakesTheSystemsPair) {
  constexpr Colour kMaroon = design::kFrameColour;
  struct Row {
    const char* name;
    SystemColours system;
    WarningColours expected;
  };
  // In the #707070 row, black reaches only 4.2:1 and the system text is black too, so neither
  // reads and white is chosen.
  const Row rows[] = {
      {"the standard scheme: the design's black text and maroon frame",
       {0xF0F0F0, kBlack, false},
       {0xF0F0F0, kBlack, kMaroon}},
      {"the classic grey scheme: as designed",
       {0xC0C0C0, kBlack, false},
       {0xC0C0C0, kBlack, kMaroon}},
      {"a light face with light system text: black still reads, so the design's black",
       {0x909090, kWhite, false},
       {0x909090, kBlack, kMaroon}},
      {"a dark scheme (black face, white text): the system's white text, the maroon frame",
       {kBlack, kWhite, false},
       {kBlack, kWhite, kMaroon}},
      {"a dark blue face with yellow text: the system's text",
       {0x402000, 0x00FFFF, false},
       {0x402000, 0x00FFFF, kMaroon}},
      {"a dark face whose system text does not read either: white",
       {0x404040, 0x303030, false},
       {0x404040, kWhite, kMaroon}},
      {"a face just too dark for black (#707070, 4.2:1) with black system text: white",
       {0x707070, kBlack, false},
       {0x707070, kWhite, kMaroon}},
      {"high contrast black: the system's pair, the frame in its text colour",
       {kBlack, kWhite, true},
       {kBlack, kWhite, kWhite}},
      {"high contrast white: the system's pair although black is the design's too",
       {kWhite, kBlack, true},
       {kWhite, kBlack, kBlack}},
      {"high contrast with a light face and coloured text: the person's choice stands",
       {0xF0F0F0, 0x800080, true},
       {0xF0F0F0, 0x800080, 0x800080}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WarningColours colours = ChooseWarningColours(row.system);
    EXPECT_EQ(colours, row.expected);
    // High-contrast rows keep the person's own pair, so the readability floor is asserted only
    // where the chooser decides the text.
    if (!row.system.highContrast) {
      EXPECT_GE(ContrastRatio(colours.notifierText, colours.panel), kMinimumTextContrast);
    }
  }
}

TEST(WarningColours, SomeTextReadsOnEveryGreyPanel) {
  // Of black and white one always reads, whatever the panel: the fallback is never unreadable.
  for (uint32_t level = 0; level <= 255; ++level) {
    SCOPED_TRACE(level);
    // Face and text are the same grey, so the system text never reads and the choice falls to
    // black or white; where the two tie, at luminance 0.179, each gives 1.05 / 0.229 ≈ 4.58.
    const Colour grey = level | level << 8 | level << 16;
    const WarningColours colours = ChooseWarningColours({grey, grey, false});
    EXPECT_GE(ContrastRatio(colours.notifierText, colours.panel), kMinimumTextContrast);
  }
}

}  // namespace
}  // namespace dormivo
