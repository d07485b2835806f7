/*
 * Decides announcements for a showing warning: on appearing, and at kLastCallSeconds if it
 * appeared above that.
 */
#include "app/warning_announcement.h"

namespace dormivo {

bool AnnouncementDue(bool showing, bool appeared, int32_t appearedWith, int32_t seconds) {
  if (!showing)
    return false;
  if (appeared)
    return true;
  return seconds == kLastCallSeconds && appearedWith > kLastCallSeconds;
}

}  // namespace dormivo
