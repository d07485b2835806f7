/*
 * Checks AnnouncementDue against a table of warning states. An announcement is due when the
 * warning has just appeared, whatever its count. It is also due when the count reaches ten, but
 * only if the warning appeared with more than ten. It is never due while the warning is hidden.
 */
#include "app/warning_announcement.h"

#include <gtest/gtest.h>

namespace dormivo {
namespace {

TEST(WarningAnnouncement, DueWhenTheWarningAppearsAndOnceAtTenSecondsLeft) {
  struct Row {
    const char* name;
    bool showing;
    bool appeared;
    // The count shown when the warning appeared; with 10 it was announced on appearing, so ten
    // left is not due again.
    int32_t appearedWith;
    int32_t seconds;
    bool due;
  };
  const Row rows[] = {
      {"just appeared", true, true, 13, 13, true},
      {"just appeared with fewer than ten", true, true, 7, 7, true},
      {"just appeared with ten", true, true, 10, 10, true},
      {"came back after Delay", true, true, 599, 599, true},
      {"a tick after appearing", true, false, 13, 12, false},
      {"ten left, appeared with more", true, false, 13, 10, true},
      {"ten left, appeared with eleven", true, false, 11, 10, true},
      {"ten left, appeared with ten: already announced", true, false, 10, 10, false},
      {"eleven left", true, false, 599, 11, false},
      {"nine left", true, false, 599, 9, false},
      {"zero left", true, false, 599, 0, false},
      {"counting below zero", true, false, -1, -5, false},
      {"hidden, although it would be its moment", false, false, 13, 10, false},
      {"hidden, although it appeared", false, true, 13, 13, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(AnnouncementDue(row.showing, row.appeared, row.appearedWith, row.seconds), row.due);
  }
}

}  // namespace
}  // namespace dormivo
