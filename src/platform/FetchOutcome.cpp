/*
 * Maps HTTP statuses and outcomes to the run's retry decision and to fixed labels, and turns a
 * Retry-After value into a wait. The helpers make up a small HTTP-date parser. Tokens splits the
 * text on blanks, commas and dashes. HttpDate reads day, month, year and time by token position
 * for the three date forms, and Number and TimeOfDay reject anything that is not plain digits
 * within range.
 */
#include "platform/FetchOutcome.h"

#include <array>
#include <charconv>
#include <vector>

namespace brisvane {
namespace {

bool IsDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::optional<int> Number(std::string_view s) {
  int value = 0;
  // At most nine digits always fit in an int, so from_chars cannot overflow and its result needs
  // no check.
  if (!IsDigits(s) || s.size() > 9) return std::nullopt;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value;
}

std::optional<unsigned> MonthOf(std::string_view s) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (std::size_t i = 0; i < kMonths.size(); ++i) {
    if (s == kMonths[i]) return static_cast<unsigned>(i + 1);
  }
  return std::nullopt;
}

// "hh:mm:ss" to seconds of the day.
std::optional<int> TimeOfDay(std::string_view s) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return std::nullopt;
  auto h = Number(s.substr(0, 2)), m = Number(s.substr(3, 2)), sec = Number(s.substr(6, 2));
  // A seconds value of 60 is accepted, so "23:59:60" gives 86400.
  if (!h || !m || !sec || *h > 23 || *m > 59 || *sec > 60) return std::nullopt;
  return *h * 3600 + *m * 60 + *sec;
}

// Runs of separators yield no empty tokens: "06-Nov-94" gives 06, Nov, 94, and the double blank in
// "Nov  6" gives Nov, 6.
std::vector<std::string_view> Tokens(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == ',' || s[i] == '-')) ++i;
    std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != ',' && s[i] != '-') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

std::optional<std::chrono::system_clock::time_point> HttpDate(std::string_view text) {
  auto t = Tokens(text);
  std::optional<int> day, year, seconds;
  std::optional<unsigned> month;
  bool twoDigitYear = false;
  // The weekday token is never checked. IMF-fixdate and RFC 850 both give six tokens, with the day
  // second and GMT last; asctime gives five tokens, with the month second and the year last.
  if (t.size() == 6 && IsDigits(t[1]) && t[5] == "GMT") {
    // IMF-fixdate "Sun, 06 Nov 1994 08:49:37 GMT" or RFC 850 "Sunday, 06-Nov-94 08:49:37 GMT"
    day = Number(t[1]);
    month = MonthOf(t[2]);
    year = Number(t[3]);
    twoDigitYear = t[3].size() == 2;
    seconds = TimeOfDay(t[4]);
  } else if (t.size() == 5) {
    // asctime "Sun Nov  6 08:49:37 1994"
    month = MonthOf(t[1]);
    day = Number(t[2]);
    seconds = TimeOfDay(t[3]);
    year = Number(t[4]);
  }
  if (!day || !month || !year || !seconds) return std::nullopt;
  // 94 becomes 1994 and 69 becomes 2069.
  if (twoDigitYear) *year += *year < 70 ? 2000 : 1900;
  using namespace std::chrono;
  year_month_day date{std::chrono::year(*year), std::chrono::month(*month),
                      std::chrono::day(static_cast<unsigned>(*day))};
  // Rejects dates such as 31 Feb that the separate range checks let through.
  if (!date.ok()) return std::nullopt;
  return time_point_cast<system_clock::duration>(sys_days(date) + std::chrono::seconds(*seconds));
}

}  // namespace

// 1xx and 3xx codes, like 418, fall through to ClientError; 0 or below, meaning no status, gives
// NoAnswer.
FetchOutcome OutcomeOfStatus(long status) {
  if (status >= 200 && status < 300) return FetchOutcome::Complete;
  // 401 says the site rejected our proof: as final as a 403.
  if (status == 401 || status == 403) return FetchOutcome::Refused;
  if (status == 404) return FetchOutcome::Gone;
  if (status == 429) return FetchOutcome::RateLimited;
  if (status >= 500 && status < 600) return FetchOutcome::ServerError;
  if (status <= 0) return FetchOutcome::NoAnswer;
  return FetchOutcome::ClientError;
}

// Only these four outcomes return true; Refused, Gone, TooLarge, Cancelled and the others are
// final.
bool IsRetried(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::NoAnswer:
    case FetchOutcome::CutShort:
    case FetchOutcome::RateLimited:
    case FetchOutcome::ServerError:
      return true;
    default:
      return false;
  }
}

std::string_view OutcomeName(FetchOutcome outcome) {
  switch (outcome) {
    case FetchOutcome::Complete:
      return "完了";
    case FetchOutcome::Gone:
      return "削除済み";
    case FetchOutcome::Refused:
      return "アクセス拒否";
    case FetchOutcome::RateLimited:
      return "要求が多すぎる";
    case FetchOutcome::ServerError:
      return "サーバーエラー";
    case FetchOutcome::ClientError:
      return "要求の誤り";
    case FetchOutcome::NoAnswer:
      return "応答なし";
    case FetchOutcome::CutShort:
      return "途中で切れた答え";
    case FetchOutcome::TooLarge:
      return "大きすぎる答え";
    case FetchOutcome::Cancelled:
      return "中断";
    case FetchOutcome::NotStored:
      return "保存できなかった答え";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

std::string_view CauseName(NoAnswerCause cause) {
  switch (cause) {
    case NoAnswerCause::None:
      return "";
    case NoAnswerCause::Dns:
      return "名前解決の失敗（DNS）";
    case NoAnswerCause::Connection:
      return "接続の失敗";
    case NoAnswerCause::Tls:
      return "TLSの失敗";
    case NoAnswerCause::TimeOut:
      return "時間切れ";
    case NoAnswerCause::Reset:
      return "接続の切断";
  }
  return "";
}

// Surrounding blanks and tabs are trimmed first, so " 120 " yields 120 seconds.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (IsDigits(value)) {
    // Anything longer than a day is as good as "a day": callers cap it far lower.
    if (value.size() > 6) return std::chrono::seconds(86400);
    return std::chrono::seconds(*Number(value));
  }
  auto at = HttpDate(value);
  if (!at) return std::nullopt;
  if (*at <= now) return std::chrono::seconds(0);
  // Rounded up, so a date 1.2 seconds ahead gives a 2-second wait, never a shorter one.
  return std::chrono::ceil<std::chrono::seconds>(*at - now);
}

}  // namespace brisvane
