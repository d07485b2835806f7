// When the warning is announced to a person who uses a screen reader. The warning appears without
// taking the focus, and a screen reader does not read changes in a window that has no focus
// unless the program announces them. The notifier text is announced when the warning appears
// (also when it comes back after Delay) and once more when kLastCallSeconds are left, if it
// appeared with more than that; never at every tick, although the label counts down each second
// for those who see it. A pure function: the form asks it after each change of the warning.
#pragma once

#include <cstdint>

namespace dormivo {

inline constexpr int32_t kLastCallSeconds = 10;

// Whether the notifier text is announced now. `showing`: the warning is on the screen;
// `appeared`: it has just been shown; `appearedWith`: the seconds its text read when it last
// appeared; `seconds`: the seconds its text reads now.
bool AnnouncementDue(bool showing, bool appeared, int32_t appearedWith, int32_t seconds);

}  // namespace dormivo
