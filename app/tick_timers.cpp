#include "app/tick_timers.h"

#include "platform/win_constants.h"

namespace dormivo {

uint64_t CounterMs(uint64_t count, uint64_t perSecond) {
  // Whole seconds and the rest apart: count * 1000 alone overflows after some 58 years of a
  // 10 MHz counter, and much sooner on a counter of the CPU's clock rate.
  return count / perSecond * 1000 + count % perSecond * 1000 / perSecond;
}

TickTimers::TickTimers(platform::Ui& ui) : ui_(ui) {
  int64_t frequency = 0;
  if (ui_.QueryPerformanceFrequency(&frequency) && frequency > 0)
    perSecond_ = static_cast<uint64_t>(frequency);
}

uint64_t TickTimers::NowMs() {
  int64_t count = 0;
  if (perSecond_ == 0 || !ui_.QueryPerformanceCounter(&count) || count < 0)
    return ui_.GetTickCount64();
  return CounterMs(static_cast<uint64_t>(count), perSecond_);
}

uintptr_t TickTimers::SetTimer(platform::WindowHandle window, uintptr_t id, uint32_t elapse) {
  const uint32_t delay = schedules_[id].Start(NowMs(), elapse);
  const uintptr_t timer = ui_.SetTimer(window, id, delay);
  if (timer == 0)
    schedules_.erase(id);
  return timer;
}

bool TickTimers::KillTimer(platform::WindowHandle window, uintptr_t id) {
  schedules_.erase(id);
  return ui_.KillTimer(window, id);
}

bool TickTimers::Fired(platform::WindowHandle window, uintptr_t id) {
  auto schedule = schedules_.find(id);
  if (schedule == schedules_.end())
    return false;  // a message that was already queued when the timer was stopped
  // The next tick is planned from this tick's due time, so that late handling does not add up.
  const uint32_t delay = schedule->second.Fired(NowMs());
  ui_.SetTimer(window, id, delay < win::kUserTimerMinimum ? win::kUserTimerMinimum : delay);
  return true;
}

}  // namespace dormivo
