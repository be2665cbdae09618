#include "platform/Pacer.h"

#include <thread>

namespace brisvane {

void SleepPacer::Pause(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

}  // namespace brisvane
