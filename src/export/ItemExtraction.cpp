#include "export/ItemExtraction.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "text/JsonText.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

constexpr std::string_view kColonQuote = ":\"";
constexpr std::string_view kQuote = "\"";
constexpr std::string_view kIdQuote = "id\"";
constexpr std::string_view kGoodQuote = "good\"";
constexpr std::string_view kAmpEscape = "\\u0026";
constexpr std::string_view kFullWidthTilde = "\xEF\xBD\x9E";  // U+FF5E, 81 60 in code page 932

constexpr int kJoinLimit = 99;    // further pieces of a name or description
constexpr int kPhotoPieces = 29;  // pieces after "photos" looked at
constexpr std::int64_t kJapanOffset = 9 * 3600;
constexpr std::int64_t kLastShowable = 253402300799;  // 9999/12/31 23:59:59

enum class Key {
  None,
  Status,
  Description,
  Seller,
  Ratings,
  Photos,
  Updated,
  PagerId,
  Price,
  RootCategoryName,
  ParentCategoryName,
  ItemCategory,
  ItemBrand,
  ItemSize,
  ItemCondition,
  ShippingPayer,
  ShippingMethod,
  ShippingFromArea,
  ShippingDuration,
  RequestClassDisplayName,
  NumLikes,
  NumComments,
};

struct KeyName {
  std::string_view text;
  Key key;
};

constexpr KeyName kKeys[] = {
    {"status", Key::Status},
    {"description", Key::Description},
    {"seller", Key::Seller},
    {"ratings", Key::Ratings},
    {"photos", Key::Photos},
    {"updated", Key::Updated},
    {"pager_id", Key::PagerId},
    {"price", Key::Price},
    {"root_category_name", Key::RootCategoryName},
    {"parent_category_name", Key::ParentCategoryName},
    {"item_category", Key::ItemCategory},
    {"item_brand", Key::ItemBrand},
    {"item_size", Key::ItemSize},
    {"item_condition", Key::ItemCondition},
    {"shipping_payer", Key::ShippingPayer},
    {"shipping_method", Key::ShippingMethod},
    {"shipping_from_area", Key::ShippingFromArea},
    {"shipping_duration", Key::ShippingDuration},
    {"request_class_display_name", Key::RequestClassDisplayName},
    {"num_likes", Key::NumLikes},
    {"num_comments", Key::NumComments},
};

// Exact, case-sensitive comparison of the whole trimmed piece.
Key KeyOf(std::string_view piece) {
  // Every key is 5 to 26 lower-case letters and underscores: most pieces
  // (values, URLs, text) are passed over by the first byte or the length.
  if (piece.size() < 5 || piece.size() > 26 || piece.front() < 'd' || piece.front() > 'u') {
    return Key::None;
  }
  for (const KeyName& k : kKeys) {
    if (k.text == piece) return k.key;
  }
  return Key::None;
}

// Trim, the removals in order, trim again, then the JSON escapes left in the
// text. The quote removal keeps an escaped quote: it belongs to the text.
std::string Cleaned(std::string_view piece, std::initializer_list<std::string_view> removals) {
  std::string_view raw = Trim(piece);
  // A null member leaves its cell empty, never "null".
  while (!raw.empty() && (raw.back() == '}' || raw.back() == ']')) raw.remove_suffix(1);
  if (raw == ":null") return {};
  std::string value(Trim(piece));
  for (std::string_view r : removals) {
    if (r == kQuote) {
      RemoveUnescapedQuotes(value);
    } else {
      RemoveAll(value, r);
    }
  }
  return DecodeJsonEscapes(Trim(value));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The value of the first member of an object piece such as `:{"id":123`:
// the text from `marker` on, without ":" and without the marker. Nothing when
// the marker is missing.
std::optional<std::string> FirstMemberValue(std::string_view piece, std::string_view marker) {
  std::string_view t = Trim(piece);
  std::size_t at = t.find(marker);
  if (at == std::string_view::npos) return std::nullopt;
  std::string value(t.substr(at));
  RemoveAll(value, ":");
  RemoveAll(value, marker);
  // A number sent as quoted text keeps its digits only.
  RemoveUnescapedQuotes(value);
  return DecodeJsonEscapes(Trim(value));
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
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

// A decimal number (sign, fraction and exponent allowed); 0 for any other text.
double DecimalOrZero(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return 0;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0;
  return value;
}

class Extractor {
 public:
  Extractor(const std::vector<std::string>& pieces, ItemRecord& record,
            const std::atomic<bool>& terminate, const ServiceConfig& config)
      : m_pieces(pieces), m_record(record), m_terminate(terminate), m_config(config) {}

  void Scan() {
    const std::size_t n = m_pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Key key = KeyOf(Trim(m_pieces[i]));
      if (key == Key::PagerId) return;
      if (key != Key::None) Apply(key, i);
      if (Terminated()) return;
    }
  }

 private:
  bool Terminated() const { return m_terminate.load(std::memory_order_relaxed); }
  bool Has(std::size_t i, std::size_t distance) const { return i + distance < m_pieces.size(); }
  std::string_view Piece(std::size_t i) const { return m_pieces[i]; }

  void Apply(Key key, std::size_t i) {
    ItemRecord& r = m_record;
    switch (key) {
      case Key::Status:
        if (Has(i, 3)) Status(i);
        break;
      case Key::Description:
        if (Has(i, 1) && r[col::Description].empty()) Description(i);
        break;
      case Key::Seller:
        if (Has(i, 3)) Seller(i);
        break;
      case Key::Ratings:
        if (Has(i, 5)) Ratings(i);
        break;
      case Key::Photos:
        Photos(i);
        break;
      case Key::Updated:
        // Only piece +1 is read, but the rule wants the piece list to reach +3.
        if (Has(i, 3)) {
          std::string when = JapanListingTime(Cleaned(Piece(i + 1), {":", kQuote}));
          if (!when.empty()) r[col::ListedAt] = std::move(when);
        }
        break;
      case Key::Price:
        // A price sent as quoted text keeps its digits only.
        if (Has(i, 1)) r[col::Price] = Cleaned(Piece(i + 1), {":", kQuote});
        break;
      // root_category_name closes the category object in every layout, so its
      // piece carries the brace; category names never hold one.
      case Key::RootCategoryName:
        if (Has(i, 1)) r[col::Category1] = Cleaned(Piece(i + 1), {kColonQuote, kQuote, "}"});
        break;
      case Key::ParentCategoryName:
        if (Has(i, 1)) r[col::Category2] = Cleaned(Piece(i + 1), {kColonQuote, kQuote, "}"});
        break;
      case Key::ItemCategory:
        if (Has(i, 3) && OpensObject(i))
          r[col::Category3] = Cleaned(Piece(i + 3), {kColonQuote, kQuote});
        break;
      case Key::ItemBrand:
        ObjectName(i, col::Brand);
        break;
      case Key::ItemSize:
        ObjectName(i, col::Size);
        break;
      case Key::ItemCondition:
        ObjectName(i, col::Condition);
        break;
      case Key::ShippingPayer:
        ObjectName(i, col::ShippingPayer);
        break;
      case Key::ShippingMethod:
        ObjectName(i, col::ShippingMethod);
        break;
      case Key::ShippingFromArea:
        ObjectName(i, col::ShippingFrom);
        break;
      case Key::ShippingDuration:
        if (ObjectName(i, col::ShippingDays)) {
          ReplaceAll(r[col::ShippingDays], "~", kFullWidthTilde);
        }
        break;
      case Key::RequestClassDisplayName:
        if (Has(i, 1)) r[col::ShippingSize] = Cleaned(Piece(i + 1), {":", kQuote});
        break;
      case Key::NumLikes:
        if (Has(i, 1)) r[col::Likes] = Cleaned(Piece(i + 1), {":", kQuote});
        break;
      case Key::NumComments:
        if (Has(i, 1)) r[col::Comments] = Cleaned(Piece(i + 1), {":", kQuote});
        break;
      case Key::PagerId:
      case Key::None:
        break;
    }
  }

  // Whether the key at i has an object for its value: a null (no brand, no
  // size) has no name at +3, only the next member's text.
  bool OpensObject(std::size_t i) const {
    return Has(i, 1) && Trim(Piece(i + 1)).starts_with(":{");
  }

  // An object member whose second member is its name: piece +3.
  bool ObjectName(std::size_t i, int column) {
    if (!Has(i, 3) || !OpensObject(i)) return false;
    m_record[column] = Cleaned(Piece(i + 3), {kColonQuote, kQuote, "}"});
    return true;
  }

  // Pieces `first` onwards joined with bare commas, at most kJoinLimit further
  // pieces, up to the piece `stop` says ends the value.
  template <typename StopAt>
  std::string Joined(std::size_t first, StopAt stop) const {
    std::string acc(Trim(Piece(first)));
    for (std::size_t n = 1; n <= kJoinLimit; ++n) {
      if (Terminated() || first + n >= m_pieces.size()) break;
      std::string_view t = Trim(Piece(first + n));
      if (stop(t)) break;
      acc += ',';
      acc += t;
    }
    return acc;
  }

  void Status(std::size_t i) {
    m_record[col::SaleStatus] =
        Trim(Piece(i + 1)).find("on_sale") != std::string_view::npos ? "販売中" : "売り切れ";
    std::string name = Joined(i + 3, [](std::string_view t) { return t == "price"; });
    RemoveAll(name, kColonQuote);
    RemoveUnescapedQuotes(name);
    ReplaceAll(name, kAmpEscape, "&");
    m_record[col::Name] = DecodeJsonEscapes(Trim(name));
  }

  void Description(std::size_t i) {
    std::string text = Joined(i + 1, [](std::string_view t) { return StartsWith(t, "photo"); });
    RemoveAll(text, kColonQuote);
    RemoveUnescapedQuotes(text);
    ReplaceAll(text, "\\n\\n", " ");
    ReplaceAll(text, "\\n", " ");
    RemoveAll(text, "\\r");
    ReplaceAll(text, kAmpEscape, "&");
    m_record[col::Description] = DecodeJsonEscapes(Trim(text));
  }

  void Seller(std::size_t i) {
    if (auto id = FirstMemberValue(Piece(i + 1), kIdQuote)) {
      m_record[col::SellerId] = *id;
      m_record[col::SellerPage] = endpoints::SellerPageUrl(m_config, *id);
    }
    // Not re-joined: a seller name holding a comma keeps its first part.
    std::string name(Trim(Piece(i + 3)));
    RemoveAll(name, kColonQuote);
    RemoveUnescapedQuotes(name);
    ReplaceAll(name, kAmpEscape, "&");
    m_record[col::SellerName] = DecodeJsonEscapes(Trim(name));
  }

  void Ratings(std::size_t i) {
    if (auto good = FirstMemberValue(Piece(i + 1), kGoodQuote)) m_record[col::SellerGood] = *good;
    m_record[col::SellerBad] = Cleaned(Piece(i + 5), {":", "}"});
  }

  void Photos(std::size_t i) {
    int k = 0;
    for (std::size_t n = 1; n <= kPhotoPieces; ++n) {
      if (k >= kMaxPhotos || Terminated() || !Has(i, n)) break;
      std::string_view t = Trim(Piece(i + n));
      if (t == "photo_paths") break;
      if (t.find("https://") == std::string_view::npos) continue;
      std::string url(t);
      RemoveAll(url, ":[");
      RemoveAll(url, kQuote);
      std::size_t query = url.find('?');
      if (query != std::string::npos) url.resize(query);
      m_record[col::Photo1 + k] = std::string(Trim(url));
      ++k;
    }
  }

  const std::vector<std::string>& m_pieces;
  ItemRecord& m_record;
  const std::atomic<bool>& m_terminate;
  const ServiceConfig& m_config;
};

}  // namespace

std::string JapanListingTime(std::string_view updated) {
  const double value = DecimalOrZero(Trim(updated));
  if (!(value > 0)) return {};
  const double shifted = value + static_cast<double>(kJapanOffset);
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
  std::snprintf(buf, sizeof buf, "%04d/%02u/%02u %02d:%02d", static_cast<int>(year), month, day,
                static_cast<int>(inDay / 3600), static_cast<int>(inDay % 3600 / 60));
  return buf;
}

ItemRecord BareItemRecord(std::string_view itemId, const ServiceConfig& config) {
  ItemRecord record;
  record[col::ItemId] = std::string(itemId);
  record[col::ItemPage] = endpoints::ItemPageUrl(config, itemId);
  return record;
}

std::optional<ItemRecord> ExtractItem(const std::vector<std::string>& pieces,
                                      std::string_view itemId, const ServiceConfig& config,
                                      const std::atomic<bool>& terminate) {
  if (pieces.empty()) return std::nullopt;
  ItemRecord record = BareItemRecord(itemId, config);
  Extractor(pieces, record, terminate, config).Scan();
  return record;
}

std::optional<ItemRecord> ExtractItemFromLine(std::string_view firstLine, std::string_view itemId,
                                              const ServiceConfig& config,
                                              const std::atomic<bool>& terminate,
                                              std::vector<std::string>& pieces) {
  SplitFields(Trim(firstLine), pieces);
  return ExtractItem(pieces, itemId, config, terminate);
}

}  // namespace brisvane
