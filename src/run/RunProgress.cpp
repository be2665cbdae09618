#include "run/RunProgress.h"

#include <algorithm>
#include <climits>

namespace brisvane {

namespace {
constexpr int kPartsPerStep = 1000;
}

void RunProgress::Reset(int steps, bool itemsWithinSteps) {
  m_steps = std::max(steps, 0);
  m_itemsWithinSteps = itemsWithinSteps;
  // Parts only where there are items to show and the bar's range holds them.
  m_parts = itemsWithinSteps ? std::clamp(INT_MAX / std::max(m_steps, 1), 1, kPartsPerStep) : 1;
  m_taken = 0;
  m_itemParts = 0;
}

void RunProgress::Step() {
  m_taken = std::min(m_taken + 1, m_steps);
  m_itemParts = 0;
}

void RunProgress::Items(int done, int limit) {
  if (!m_itemsWithinSteps) return;
  // A search that found nothing to fetch is done.
  if (limit <= 0) {
    m_itemParts = m_parts;
    return;
  }
  const long long parts = static_cast<long long>(std::clamp(done, 0, limit)) * m_parts / limit;
  m_itemParts = static_cast<int>(parts);
}

int RunProgress::Value() const {
  if (!m_itemsWithinSteps) return m_taken * m_parts;
  // A search run: the steps before the current one are done, the current
  // one as far as its items go.
  if (m_taken == 0) return 0;
  return (m_taken - 1) * m_parts + m_itemParts;
}

}  // namespace brisvane
