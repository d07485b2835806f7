/*
 * Computes WCAG 2 luminance and contrast from COLORREF values and picks the warning's colours.
 * ChooseWarningColours calls Reads, Reads calls ContrastRatio, and ContrastRatio calls
 * RelativeLuminance on each colour.
 */
#include "app/warning_colours.h"

#include <cmath>

#include "app/form_design.h"

namespace dormivo {
namespace {

// One sRGB channel (0 to 255) in linear light.
double Linear(uint32_t channel) {
  const double c = channel / 255.0;
  // Below the 0.04045 knee the sRGB curve is linear, and above it follows a 2.4 power: 0 gives 0
  // and 255 gives 1.
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

bool Reads(Colour text, Colour background) {
  return ContrastRatio(text, background) >= kMinimumTextContrast;
}

}  // namespace

double RelativeLuminance(Colour colour) {
  // COLORREF keeps red in the low byte, so 0x0000FF is pure red with luminance 0.2126.
  const uint32_t red = colour & 0xFF;
  const uint32_t green = (colour >> 8) & 0xFF;
  const uint32_t blue = (colour >> 16) & 0xFF;
  return 0.2126 * Linear(red) + 0.7152 * Linear(green) + 0.0722 * Linear(blue);
}

double ContrastRatio(Colour a, Colour b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The brighter colour goes on top, so black and white give 1.05 / 0.05 = 21 in either order.
  return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

WarningColours ChooseWarningColours(const SystemColours& system) {
  WarningColours colours;
  colours.panel = system.buttonFace;
  if (system.highContrast) {
    colours.notifierText = system.buttonText;
    colours.frame = system.buttonText;
    return colours;
  }
  colours.frame = design::kFrameColour;
  if (Reads(design::kNotifierTextColour, colours.panel))
    colours.notifierText = design::kNotifierTextColour;
  else if (Reads(system.buttonText, colours.panel))
    colours.notifierText = system.buttonText;
  else
    colours.notifierText = kWhite;
  return colours;
}

}  // namespace dormivo
