/*
 * Simulates named mutexes with a virtual millisecond clock and no real blocking. Handles map to
 * names, and each name's Mutex records whether this process owns it, whether another holder has it
 * (perhaps only until a clock time), and whether it was abandoned. A wait moves now_ forward
 * either to the other holder's release time or by the whole timeout, and Sleep moves it too. Each
 * call is recorded, and is also appended to journal_ when one is attached.
 */
#include "tests/fakes/fake_sync.h"

#include "platform/win_constants.h"
#include "tests/fakes/call_text.h"
#include "tests/fakes/fault_injector.h"

namespace dormivo::fakes {

// The release time is absolute. With now_ at 1000 and 300 ms, the holder lets go at 1300. Without
// a time the holder never lets go, and every wait times out.
void FakeSync::HoldByAnother(const std::string& name, std::optional<uint32_t> releaseAfterMs) {
  Mutex& mutex = mutexes_[name];
  mutex.heldByOther = true;
  mutex.otherReleasesAt.reset();
  if (releaseAfterMs)
    mutex.otherReleasesAt = now_ + *releaseAfterMs;
}

// The next successful wait on this name returns WAIT_ABANDONED once and takes ownership.
void FakeSync::AbandonByAnother(const std::string& name) {
  Mutex& mutex = mutexes_[name];
  mutex.heldByOther = false;
  mutex.abandoned = true;
}

bool FakeSync::Owned(const std::string& name) const {
  const auto it = mutexes_.find(name);
  return it != mutexes_.end() && it->second.owned;
}

std::vector<std::string> FakeSync::CallsOf(const std::string& name) const {
  return CallsNamed(calls_, name);
}

void FakeSync::Record(const std::string& call) {
  calls_.push_back(call);
  if (journal_ != nullptr)
    journal_->push_back(call);
}

platform::Handle FakeSync::CreateMutexExA(const std::string& securityDescriptor,
                                          const std::string& name, uint32_t flags,
                                          uint32_t desiredAccess) {
  Record("CreateMutexExA(" + securityDescriptor + "," + name + "," + std::to_string(flags) + "," +
         Hex(desiredAccess) + ")");
  if (failCreate_)
    return 0;
  // operator[] leaves an existing mutex as it is, so creating a name that another holder has sees
  // that hold. Several handles may share a name.
  mutexes_[name];  // a new mutex is free
  const platform::Handle handle = nextHandle_++;
  handles_[handle] = name;
  return handle;
}

uint32_t FakeSync::WaitForSingleObject(platform::Handle handle, uint32_t milliseconds) {
  Record("WaitForSingleObject(" + Hex(handle) + "," + std::to_string(milliseconds) + ")");
  const auto it = handles_.find(handle);
  if (failWait_ || it == handles_.end())
    return win::kWaitFailed;
  Mutex& mutex = mutexes_[it->second];
  // From now_ 1000 with a release at 1300, a 500 ms wait jumps to 1300 and takes the mutex, while
  // a 200 ms wait times out at 1200.
  if (mutex.heldByOther && mutex.otherReleasesAt && *mutex.otherReleasesAt - now_ <= milliseconds) {
    now_ = *mutex.otherReleasesAt;
    mutex.heldByOther = false;
  }
  if (mutex.heldByOther) {
    now_ += milliseconds;
    return win::kWaitTimeout;
  }
  mutex.owned = true;
  if (mutex.abandoned) {
    mutex.abandoned = false;
    return win::kWaitAbandoned;
  }
  return win::kWaitObject0;
}

bool FakeSync::ReleaseMutex(platform::Handle mutex) {
  Record("ReleaseMutex(" + Hex(mutex) + ")");
  const auto it = handles_.find(mutex);
  // Releasing a mutex that is not owned, or using an unknown handle, fails.
  if (it == handles_.end() || !mutexes_[it->second].owned)
    return false;
  mutexes_[it->second].owned = false;
  return true;
}

bool FakeSync::CloseHandle(platform::Handle handle) {
  Record("CloseHandle(" + Hex(handle) + ")");
  const auto it = handles_.find(handle);
  if (it == handles_.end())
    return false;
  Mutex& mutex = mutexes_[it->second];
  // A mutex whose handle is closed while it is still owned is left abandoned, as the end of its
  // owner's thread would leave it, so that a missing release shows.
  if (mutex.owned) {
    mutex.owned = false;
    mutex.abandoned = true;
  }
  handles_.erase(it);
  return true;
}

void FakeSync::Sleep(uint32_t milliseconds) {
  Record("Sleep(" + std::to_string(milliseconds) + ")");
  now_ += milliseconds;
  // onSleep receives the running count of sleeps, starting at 1.
  ++sleeps_;
  if (onSleep)
    onSleep(sleeps_);
}

}  // namespace dormivo::fakes
