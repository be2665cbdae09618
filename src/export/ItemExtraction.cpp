/*
 * Reads the 45 cells of one item from a parsed JSON answer, guided by the column table. For each
 * column, Locate resolves the member path: alternatives, nested keys, and picks into a category
 * list ordered from leaf to root. KindFits and the rule's own check then decide whether the layout
 * still matches, and the value rule turns the value into cell text. Page addresses come from
 * config and the item ID rather than from the answer. The two time helpers turn Unix seconds or
 * ISO 8601 text into Japan time arithmetically, without the machine's time zone.
 */
#include "export/ItemExtraction.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "export/ColumnText.h"
#include "export/ItemAnswer.h"
#include "export/ItemColumns.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using nlohmann::json;

constexpr std::string_view kFullWidthTilde = "\xEF\xBD\x9E";  // U+FF5E, 81 60 in code page 932
// A fixed nine hours: no daylight saving is applied.
constexpr std::int64_t kJapanOffset = 9 * 3600;
constexpr std::int64_t kLastShowable = 253402300799;  // 9999/12/31 23:59:59

// The status values items/get sends.
constexpr std::string_view kStatuses[] = {"on_sale", "trading", "sold_out"};

// Beyond never counts as a fault. Absent counts only for a required member. Misfit always counts.
enum class Lookup {
  Found,
  Absent,  // a member on the way is missing or null
  Beyond,  // the list has no such element: nothing to read, nothing wrong
  Misfit,  // a step met a value of another type (a key in a list, a pick in an object)
};

struct Located {
  const json* value = nullptr;
  Lookup lookup = Lookup::Absent;
};

// The element a pick names in a list ordered from the leaf to the root.
const json* Pick(const json& list, std::string_view pick) {
  // Example: for [leaf, mid, root] (n = 3), root is [2], parent [1] and leaf [0]. With two
  // elements there is no parent, and with one only root. An unknown pick also yields nullptr.
  const std::size_t n = list.size();
  if (pick == "root" && n >= 1) return &list[n - 1];
  if (pick == "parent" && n >= 3) return &list[n - 2];
  if (pick == "leaf" && n >= 2) return &list[0];
  return nullptr;
}

Located Follow(const json& root, std::string_view path) {
  const json* at = &root;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    std::string_view step = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    std::string_view pick;
    if (const std::size_t open = step.find('['); open != std::string_view::npos) {
      // The pick is the text between "[" and the step's last character. For example,
      // "categories[root]" gives step "categories" and pick "root".
      pick = step.substr(open + 1, step.size() - open - 2);
      step = step.substr(0, open);
    }
    // For "seller.id", a null seller is Absent, while a seller that is text or a number is Misfit.
    if (at->is_null()) return {nullptr, Lookup::Absent};
    if (!at->is_object()) return {nullptr, Lookup::Misfit};
    const auto it = at->find(std::string(step));
    if (it == at->end() || it->is_null()) return {nullptr, Lookup::Absent};
    at = &*it;
    if (!pick.empty()) {
      if (!at->is_array()) return {nullptr, Lookup::Misfit};
      at = Pick(*at, pick);
      if (!at) return {nullptr, Lookup::Beyond};
    }
  }
  // This catches a picked list element that is null, or a root that is itself null.
  if (at->is_null()) return {nullptr, Lookup::Absent};
  return {at, Lookup::Found};
}

// The first alternative of path the answer has.
Located Locate(const json& root, std::string_view path) {
  // Alternatives are tried left to right and the first Found wins. Otherwise the last
  // alternative's outcome decides whether the column faults.
  Located last;
  while (true) {
    const std::size_t bar = path.find('|');
    last = Follow(root, path.substr(0, bar));
    if (last.lookup == Lookup::Found || bar == std::string_view::npos) return last;
    path = path.substr(bar + 1);
  }
}

bool KindFits(const json& value, MemberKind kind) {
  switch (kind) {
    case MemberKind::Text:
      return value.is_string();
    case MemberKind::Number:
      return value.is_number();
    case MemberKind::NumberOrText:
      return value.is_number() || value.is_string();
    case MemberKind::List:
      return value.is_array();
  }
  return false;
}

bool KnownStatus(const json& value) {
  if (!value.is_string()) return false;
  const std::string& s = value.get_ref<const std::string&>();
  for (std::string_view known : kStatuses) {
    if (s == known) return true;
  }
  return false;
}

// A text holding "on_sale" gives 販売中. "trading", "sold_out" or any other text gives 売り切れ.
std::string SaleStatus(const json& value) {
  if (value.is_array()) {
    // A Shops product's tags: "sold_out" once sold.
    for (const json& tag : value) {
      if (tag.is_string() && tag.get_ref<const std::string&>() == "sold_out") return "売り切れ";
    }
    return "販売中";
  }
  return ValueText(value).find("on_sale") != std::string::npos ? "販売中" : "売り切れ";
}

std::string ListedTime(const json& value) {
  // A positive number, or text that reads as one, is taken as Unix seconds. A JSON number that
  // gives no time, such as 0, is not retried as ISO text. Text such as "2026-02-12T09:30:00Z"
  // reads as 0 and so falls through to JapanTimeOfIso.
  const std::string text = TrimCopy(ValueText(value));
  if (std::string when = JapanListingTime(text); !when.empty() || value.is_number()) return when;
  return JapanTimeOfIso(text);
}

// The photo addresses of a list: https only, cut at "?", at most 20.
// Whether every element was text.
bool Photos(const json& list, ItemRecord& r) {
  bool allText = true;
  int k = 0;
  for (const json& p : list) {
    if (!p.is_string()) {
      allText = false;
      continue;
    }
    if (k == kMaxPhotos) continue;
    std::string url = ColumnText(p.get_ref<const std::string&>(), LineBreaks::Blank);
    if (url.find("https://") == std::string::npos) continue;
    if (const std::size_t query = url.find('?'); query != std::string::npos) url.resize(query);
    r[col::Photo1 + k++] = TrimCopy(url);
  }
  return allText;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
  // Shifts the day count so years start on March 1, putting a leap day at a year's end, and splits
  // it into 400-year eras of 146097 days. Day 0 gives 1970/01/01.
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const auto doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

// The inverse of CivilFromDays, counting January and February as the end of the previous year.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A decimal number (sign, fraction and exponent allowed); 0 for any other text.
double DecimalOrZero(std::string_view text) {
  // from_chars accepts no leading "+". Trailing text, a range error, inf or nan all yield 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
  if (at + n > s.size()) return false;
  auto [end, ec] = std::from_chars(s.data() + at, s.data() + at + n, out);
  return ec == std::errc() && end == s.data() + at + n;
}

}  // namespace

ItemReading ReadItemColumns(const json& root, AnswerSource source, std::string_view itemId,
                            const ServiceConfig& config) {
  const bool shop = source == AnswerSource::ShopProduct;
  ItemReading reading;
  ItemRecord& r = reading.record;
  // Columns fault at most once each and the loop runs from 1 to 45, so layoutColumns comes out
  // ascending.
  const auto fault = [&reading](int column) { reading.layoutColumns.push_back(column); };

  for (int column = 1; column <= static_cast<int>(kItemColumns); ++column) {
    const ItemColumn& c = ColumnAt(column);
    switch (c.rule) {
      case ValueRule::ItemPage:
        r[column] = shop ? endpoints::ShopProductPageUrl(config, itemId)
                         : endpoints::ItemPageUrl(config, itemId);
        continue;
      case ValueRule::SellerPage:
        // Relies on column 20 being filled earlier in this same loop. With no seller ID the page
        // stays empty.
        if (!r[col::SellerId].empty()) {
          r[column] = shop ? endpoints::ShopProfilePageUrl(config, r[col::SellerId])
                           : endpoints::SellerPageUrl(config, r[col::SellerId]);
        }
        continue;
      case ValueRule::Photo:
        if (column != col::Photo1) continue;  // one list fills all twenty
        break;
      default:
        break;
    }
    // The cell always holds the requested ID. An answer naming another ID only makes the column
    // fault.
    if (c.rule == ValueRule::ItemId) r[column] = std::string(itemId);
    const Member& m = shop ? c.shop : c.item;
    if (m.path.empty()) continue;
    const Located at = Locate(root, m.path);
    if (at.lookup == Lookup::Misfit || (at.lookup == Lookup::Absent && m.required)) fault(column);
    if (at.lookup != Lookup::Found) continue;
    const json& v = *at.value;
    // A value of the wrong kind is still turned into text, but the column faults. For example, a
    // price sent as "300" where a number is expected gives "300" and a fault on column 5.
    bool fits = KindFits(v, m.kind);
    switch (c.rule) {
      case ValueRule::ItemId:
        fits = fits && ValueText(v) == itemId;
        break;
      case ValueRule::Text:
        r[column] = ColumnText(ValueText(v), LineBreaks::Blank);
        break;
      case ValueRule::Description:
        r[column] = ColumnText(ValueText(v), LineBreaks::Description);
        break;
      case ValueRule::SaleStatus:
        r[column] = SaleStatus(v);
        // Shops answers are checked as a tag list. items/get answers must carry one of the three
        // known statuses.
        fits = fits && (v.is_array() || KnownStatus(v));
        break;
      case ValueRule::Decimal:
        r[column] = ColumnText(ValueText(v), LineBreaks::Blank);
        break;
      case ValueRule::ListedTime:
        r[column] = ListedTime(v);
        break;
      case ValueRule::ShippingDays:
        r[column] = ColumnText(ValueText(v), LineBreaks::Blank);
        // For example, "2~3日" becomes "2～3日".
        ReplaceAll(r[column], "~", kFullWidthTilde);
        break;
      case ValueRule::Photo:
        // Photos runs before the && so the cells are filled even when the kind check already
        // failed.
        if (v.is_array()) fits = Photos(v, r) && fits;
        break;
      case ValueRule::SellerPage:
      case ValueRule::ItemPage:
        break;
    }
    if (!fits) fault(column);
  }
  return reading;
}

std::optional<ItemReading> ReadItemAnswer(const json& answer, std::string_view itemId,
                                          const ServiceConfig& config) {
  const json* data = ItemData(answer);
  // An answer with no item yields no row at all, which is different from a row with layout faults.
  if (!data) return std::nullopt;
  return ReadItemColumns(*data, AnswerSource::Item, itemId, config);
}

ItemRecord BareItemRecord(std::string_view itemId, const ServiceConfig& config) {
  ItemRecord record;
  record[col::ItemId] = std::string(itemId);
  record[col::ItemPage] = endpoints::ItemPageUrl(config, itemId);
  return record;
}

std::string JapanListingTime(std::string_view updated) {
  // Example: 1700000000 plus 32400 is 1700032400. That is 19676 days and 26000 seconds, which
  // gives "2023/11/15 07:13".
  const double value = DecimalOrZero(Trim(updated));
  // 0, negative values and any text that does not read as a number give an empty result.
  if (!(value > 0)) return {};
  const double shifted = value + static_cast<double>(kJapanOffset);
  // The bound is checked on the double first so the cast cannot overflow. After truncation, the
  // check at 687 rejects exactly 253402300800.
  if (shifted > static_cast<double>(kLastShowable) + 1) return {};
  auto seconds = static_cast<std::int64_t>(shifted);  // towards zero
  if (seconds > kLastShowable) return {};
  const std::int64_t days = seconds / 86400;
  const std::int64_t inDay = seconds % 86400;
  std::int64_t year = 0;
  unsigned month = 0;
  unsigned day = 0;
  CivilFromDays(days, year, month, day);
  // Bounded above: the year has four digits, hours and minutes two.
  char buf[64];
  // Seconds are dropped; the minute is not rounded.
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d", static_cast<int>(year), month, day,
                static_cast<int>(inDay / 3600), static_cast<int>(inDay % 3600 / 60));
  return buf;
}

std::string JapanTimeOfIso(std::string_view iso) {
  iso = Trim(iso);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Fixed positions for yyyy-MM-dd, then T, t or a space, then HH:mm:ss. The size check keeps the
  // index reads in range.
  if (!Digits(iso, 0, 4, year) || iso.size() < 19 || iso[4] != '-' || !Digits(iso, 5, 2, month) ||
      iso[7] != '-' || !Digits(iso, 8, 2, day) ||
      (iso[10] != 'T' && iso[10] != 't' && iso[10] != ' ') || !Digits(iso, 11, 2, hour) ||
      iso[13] != ':' || !Digits(iso, 14, 2, minute) || iso[16] != ':' ||
      !Digits(iso, 17, 2, second)) {
    return {};
  }
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
    return {};
  std::size_t at = 19;
  // Fractional seconds are skipped, since the result shows only minutes.
  if (at < iso.size() && iso[at] == '.') {
    ++at;
    while (at < iso.size() && iso[at] >= '0' && iso[at] <= '9') ++at;
  }
  std::int64_t offset = 0;
  std::string_view zone = iso.substr(at);
  // Only Z or an exact ±hh:mm offset is accepted. Text with no zone gives an empty result.
  if (zone == "Z" || zone == "z") {
    offset = 0;
  } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
    int oh = 0, om = 0;
    if (!Digits(zone, 1, 2, oh) || !Digits(zone, 4, 2, om)) return {};
    offset = (zone[0] == '-' ? -1 : 1) * (oh * 3600 + om * 60);
  } else {
    return {};
  }
  // Example: "2026-02-12T09:30:00+09:00" gives 00:30 UTC. JapanListingTime adds nine hours back,
  // giving "2026/02/12 09:30". A time at or before 1970 UTC comes out empty.
  const std::int64_t utc =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 +
      hour * 3600 + minute * 60 + second - offset;
  return JapanListingTime(std::to_string(utc));
}

}  // namespace brisvane
