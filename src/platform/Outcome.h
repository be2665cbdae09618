#pragma once
// The one way an operation of this program says it failed: `Outcome` is
// "done, or a failure", `Result<T>` is "a value, or a failure". A failure
// carries the message the user is told and, when a file or the system
// refused, the system's own words (the command line prints them on a line of
// their own). Header-only and in the lowest layer that every other layer
// links, so files, the log, the report, the workbook, the CSV readers, the
// start checks and a run's opening all answer the same way.
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace brisvane {

struct Failure {
  Failure(std::string causeText, std::string systemWords = {})  // NOLINT: implicit from a text
      : cause(std::move(causeText)), systemText(std::move(systemWords)) {}

  std::string cause;       // what the user is told
  std::string systemText;  // the system's own words, when it refused (may be empty)
};

class [[nodiscard]] Outcome {
 public:
  Outcome() = default;                                         // done
  Outcome(Failure failure) : m_failure(std::move(failure)) {}  // NOLINT: implicit

  bool Ok() const { return !m_failure; }
  explicit operator bool() const { return Ok(); }
  // Only when failed.
  const Failure& Error() const { return *m_failure; }
  const std::string& Cause() const { return m_failure->cause; }

 private:
  std::optional<Failure> m_failure;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}            // NOLINT
  Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool Ok() const { return m_state.index() == 0; }
  explicit operator bool() const { return Ok(); }
  // Only when Ok().
  T& operator*() & { return std::get<0>(m_state); }
  const T& operator*() const& { return std::get<0>(m_state); }
  T&& operator*() && { return std::get<0>(std::move(m_state)); }
  T* operator->() { return &std::get<0>(m_state); }
  const T* operator->() const { return &std::get<0>(m_state); }
  // Only when failed.
  const Failure& Error() const { return std::get<1>(m_state); }
  const std::string& Cause() const { return Error().cause; }

 private:
  std::variant<T, Failure> m_state;
};

}  // namespace brisvane
