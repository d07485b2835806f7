/*
 * Wraps the form's controls in calls to the platform's user interface: a label that keeps and can
 * announce its caption, a range-checked progress bar, a timer whose enabled state follows the
 * system's answer, and a wave player.
 */
#include "app/components.h"

#include "platform/exception.h"
#include "platform/win_constants.h"

namespace dormivo {

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  ui_.SetWindowTextA(window_, caption);
}

void TLabel::Announce() {
  if (!live_) {
    // Asked once: a system that does not support it does not come to support it later.
    ui_.SetLiveSetting(window_, win::kLiveSettingAssertive);
    live_ = true;
  }
  ui_.NotifyWinEvent(win::kEventObjectLiveRegionChanged, window_, win::kObjidClient,
                     win::kChildidSelf);
  ui_.UiaRaiseNotificationEvent(window_, win::kNotificationKindOther,
                                win::kNotificationProcessingImportantMostRecent, caption_,
                                kActivityId);
}

void TProgressBar::SetMax(int32_t value) {
  // Checked before anything changes, so a rejected maximum leaves both max_ and the control as
  // they were.
  if (value < min_)
    throw Exception(std::string(kClassName) + " property out of range");
  max_ = value;
  ui_.SendMessageA(window_, win::kPbmSetRange32, static_cast<uintptr_t>(min_), max_);
}

int32_t TProgressBar::Position() {
  return static_cast<int32_t>(ui_.SendMessageA(window_, win::kPbmGetPos, 0, 0));
}

void TProgressBar::SetPosition(int32_t value) {
  // A negative position goes through uint32_t first, so -1 reaches the message as 0xFFFFFFFF
  // rather than being sign-extended to the pointer width.
  ui_.SendMessageA(window_, win::kPbmSetPos, static_cast<uintptr_t>(static_cast<uint32_t>(value)),
                   0);
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  if (enabled) {
    // A failed SetTimer leaves the timer disabled, so a later SetEnabled(true) tries again.
    enabled_ = timers_.SetTimer(window_, id_, interval_) != 0;
  } else {
    enabled_ = false;
    timers_.KillTimer(window_, id_);
  }
}

void TJvWavePlayer::Play() {
  if (fileName_.empty())
    return;
  ui_.PlaySoundA(fileName_.c_str(), 0, win::kSndFilename | win::kSndAsync);
}

void TJvWavePlayer::Destroy() {
  ui_.PlaySoundA(nullptr, 0, win::kSndFilename);
}

}  // namespace dormivo
