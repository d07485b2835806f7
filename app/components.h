// The components of the notifier form, each reaching its window through the platform's user
// interface: a label, the progress bar, a message timer and the wave player.
#pragma once

#include <cstdint>
#include <string>

#include "app/tick_timers.h"
#include "platform/ui.h"

namespace dormivo {

// A static text.
class TLabel {
 public:
  // What a screen reader is told an announcement is about (a UI Automation notification's
  // activity id): the same for every announcement of the label.
  static constexpr char kActivityId[] = "Dormivo.Notifier.Warning";

  TLabel(platform::Ui& ui, platform::WindowHandle window) : ui_(ui), window_(window) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // Tells a screen reader to read the caption out now, although the label's window does not
  // have the focus: the label becomes an assertive live region (once), its live-region event is
  // raised, and a UI Automation notification carries the caption where the system has one.
  void Announce();

 private:
  platform::Ui& ui_;
  platform::WindowHandle window_;
  std::string caption_;
  bool live_ = false;  // the live setting was asked for
};

// A progress bar with the range Min to Max. The control keeps its position within the range;
// the component never clamps it.
class TProgressBar {
 public:
  static constexpr char kClassName[] = "TProgressBar";

  TProgressBar(platform::Ui& ui, platform::WindowHandle window, int32_t min, int32_t max)
      : ui_(ui), window_(window), min_(min), max_(max) {}
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  // Raises "TProgressBar property out of range" when the new maximum lies below Min.
  void SetMax(int32_t value);
  int32_t Position();
  void SetPosition(int32_t value);

 private:
  platform::Ui& ui_;
  platform::WindowHandle window_;
  int32_t min_;
  int32_t max_;
};

// A timer delivering WM_TIMER with its id to the form's window while enabled, its ticks kept on a
// monotonic deadline. A timer the system cannot make (SetTimer fails) stays disabled.
class TTimer {
 public:
  TTimer(TickTimers& timers, platform::WindowHandle window, uintptr_t id, uint32_t interval)
      : timers_(timers), window_(window), id_(id), interval_(interval) {}
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // A WM_TIMER of this timer arrived: plans the next tick and answers whether this one is to be
  // handled (not when the timer was stopped after the message was queued).
  bool Fired() { return timers_.Fired(window_, id_); }

 private:
  TickTimers& timers_;
  platform::WindowHandle window_;
  uintptr_t id_;
  uint32_t interval_;
  bool enabled_ = false;
};

// Plays a wave file by name, asynchronously and once.
class TJvWavePlayer {
 public:
  explicit TJvWavePlayer(platform::Ui& ui) : ui_(ui) {}
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  // PlaySoundA(FileName, no module, SND_FILENAME | SND_ASYNC); nothing when FileName is empty.
  void Play();
  // What destroying the player does: stops any sound with PlaySoundA(no name, no module,
  // SND_FILENAME).
  void Destroy();

 private:
  platform::Ui& ui_;
  std::string fileName_;
};

}  // namespace dormivo
