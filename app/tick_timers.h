// The form's message timers kept on a monotonic deadline, so that their ticks do not drift. Each
// timer's next tick is planned from the previous tick's due time (TickSchedule), measured on the
// performance counter in milliseconds; the platform only sets, kills and reports its plain
// timers.
#pragma once

#include <cstdint>
#include <map>

#include "app/tick_schedule.h"
#include "platform/handles.h"
#include "platform/ui.h"

namespace dormivo {

// Milliseconds of `count` ticks of a counter running at `perSecond` ticks a second, without
// overflow for any count.
uint64_t CounterMs(uint64_t count, uint64_t perSecond);

class TickTimers {
 public:
  // Reads the counter's frequency once, as it does not change while the system runs.
  explicit TickTimers(platform::Ui& ui);

  // Starts (or restarts) the timer `id` of `window` to tick every `elapse` ms; returns what
  // SetTimer returned, 0 when the system could not make the timer (nothing is then kept of it).
  uintptr_t SetTimer(platform::WindowHandle window, uintptr_t id, uint32_t elapse);
  // Stops the timer; a tick of it already waiting in the queue is then not delivered.
  bool KillTimer(platform::WindowHandle window, uintptr_t id);
  // A WM_TIMER of `id` reached `window`: sets the timer again for the delay until its next due
  // tick and answers whether the tick is to be handled (not when the timer was stopped after the
  // message was queued).
  bool Fired(platform::WindowHandle window, uintptr_t id);

  // Milliseconds of the performance counter; GetTickCount64 where the system has no counter.
  uint64_t NowMs();

 private:
  platform::Ui& ui_;
  uint64_t perSecond_ = 0;
  std::map<uintptr_t, TickSchedule> schedules_;
};

}  // namespace dormivo
