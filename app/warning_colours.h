// The colours of the warning window, chosen so that its text can be read in every colour scheme.
// The design draws the notifier text black on the button-face panel inside a maroon frame. Under a
// dark scheme the panel is dark and black text vanishes on it; under high contrast the person has
// chosen the colours every program should use. Pure functions: the Windows layer reads the
// system's colours and its high-contrast flag and paints with the result.
#pragma once

#include <cstdint>

namespace dormivo {

// A colour as Windows keeps it (COLORREF): 0x00BBGGRR.
using Colour = uint32_t;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kWhite = 0xFFFFFF;

// The relative luminance of an sRGB colour as WCAG 2 defines it: 0 for black, 1 for white.
double RelativeLuminance(Colour colour);
// The contrast ratio of two colours as WCAG 2 defines it: 1 for the same luminance, 21 for black
// and white; the order of the two does not matter.
double ContrastRatio(Colour a, Colour b);

// The least contrast at which text of the notifier's size reads for a person with moderately low
// vision (WCAG 2, success criterion 1.4.3).
inline constexpr double kMinimumTextContrast = 4.5;

// What the system says about its colours.
struct SystemColours {
  Colour buttonFace = 0;      // COLOR_BTNFACE
  Colour buttonText = 0;      // COLOR_BTNTEXT
  bool highContrast = false;  // SPI_GETHIGHCONTRAST reports HCF_HIGHCONTRASTON
};

// The colours the warning window is painted in.
struct WarningColours {
  Colour panel = 0;         // PanelBG, behind every control
  Colour notifierText = 0;  // the text of lbNotifier
  Colour frame = 0;         // PanelF, the frame around PanelBG
  friend bool operator==(const WarningColours&, const WarningColours&) = default;
};

// The panel is always the system's button face. Under high contrast the text and the frame take
// the system's button text, the pair the person chose. Otherwise the frame is the design's maroon,
// and the text the design's black where that reads at kMinimumTextContrast or better on the panel;
// where it does not (a dark panel), the system's button text where that reads, and white
// otherwise. White always reads where black does not: the two ratios multiply to 21, so the
// greater is at least 4.58.
WarningColours ChooseWarningColours(const SystemColours& system);

}  // namespace dormivo
