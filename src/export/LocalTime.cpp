/*
 * Converts a system-clock moment to local date-and-time text with the platform's reentrant
 * local-time call, and sizes the string by strftime's written length.
 */
#include "export/LocalTime.h"

#include <ctime>

namespace brisvane {

std::string LocalTimeText(std::chrono::system_clock::time_point time) {
  const std::time_t t = std::chrono::system_clock::to_time_t(time);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &t);
#else
  localtime_r(&t, &local);
#endif
  char text[32];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, n);
}

}  // namespace brisvane
