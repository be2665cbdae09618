#include "cli/CliHost.h"

#include "run/SearchRequest.h"
#include "run/SellerMode.h"

namespace brisvane::cli {

void CliHost::ResetProgress(int maximum) {
  std::lock_guard lock(m_mutex);
  m_max = maximum;
  m_position = 0;
  m_itemLimit = -1;
  m_bar.Reset(maximum, !m_sellerMode);
  Draw();
}

void CliHost::StepProgress() {
  std::lock_guard lock(m_mutex);
  if (m_position < m_max) ++m_position;
  m_bar.Step();
  // In a search run each step starts the next search.
  if (!m_sellerMode) m_itemLimit = -1;
  Draw();
}

void CliHost::ShowStatus(const std::string& text) {
  std::lock_guard lock(m_mutex);
  m_status = text;
  if (m_terminal) {
    Draw();
  } else {
    *m_out << text << std::endl;
  }
}

void CliHost::CountItems(int done, int limit) {
  std::lock_guard lock(m_mutex);
  m_itemsDone = done;
  m_itemLimit = limit;
  m_bar.Items(done, limit);
  Draw();
}

void CliHost::Log(const std::string& line) {
  std::lock_guard lock(m_mutex);
  // Above the bar, which is drawn again below it.
  if (m_terminal) *m_out << "\r\x1b[K";
  *m_out << line << std::endl;
  Draw();
}

void CliHost::NotifyRunEnd() {
  std::lock_guard lock(m_mutex);
  if (m_terminal) *m_out << std::endl;
}

std::optional<RunPosition> CliHost::Position() const {
  std::lock_guard lock(m_mutex);
  return PositionLocked();
}

std::optional<RunPosition> CliHost::PositionLocked() const {
  RunPosition p;
  // The item being fetched still has its pauses to come.
  auto itemsLeft = [this] { return m_itemLimit - m_itemsDone + (m_itemsDone > 0 ? 1 : 0); };
  if (m_sellerMode) {
    if (m_max <= 0) return std::nullopt;
    if (m_itemLimit < 0) {
      p.sellerListsLeft = PagesFor(m_max, kSellerPageSize);
      p.itemsLeft = m_max;
    } else {
      p.sellerListsLeft = FurtherPages(m_itemLimit, m_itemsDone, kSellerPageSize);
      p.itemsLeft = itemsLeft();
    }
    return p;
  }
  // The items of searches not yet answered are not known: those searches
  // count with their own pause only and are shown as categories to come.
  if (m_max <= 0) return std::nullopt;
  const bool awaitingAnswer = m_itemLimit < 0;
  p.searchesLeft = m_max - m_position + (awaitingAnswer && m_position > 0 ? 1 : 0);
  p.itemsLeft = awaitingAnswer ? 0 : itemsLeft();
  p.searchPagesLeft = awaitingAnswer ? 0 : FurtherPages(m_itemLimit, m_itemsDone, kSearchPageSize);
  return p;
}

void CliHost::Draw() {
  if (!m_terminal) return;
  constexpr int kWidth = 24;
  const int filled =
      m_bar.Maximum() > 0
          ? static_cast<int>(static_cast<long long>(m_bar.Value()) * kWidth / m_bar.Maximum())
          : 0;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kWidth - filled), '-');
  std::string left;
  if (auto position = PositionLocked()) left = "  " + EstimateText(*position);
  // \r and erase-to-end keep the bar on one line.
  *m_out << "\r[" << bar << "] " << m_position << '/' << m_max << ' ' << m_status << left
         << "\x1b[K" << std::flush;
}

}  // namespace brisvane::cli
