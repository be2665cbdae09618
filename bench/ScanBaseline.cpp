// The comma scan items/get answers were read with before they were read as
// JSON, and its cross-check against the parsed answer: kept here unchanged,
// only as the item benchmark's point of comparison. Nothing outside bench/
// uses it.
#include "ScanBaseline.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "export/ColumnText.h"
#include "export/ItemExtraction.h"
#include "text/TextRoutines.h"

namespace brisvane::baseline {
namespace {

// The four hex digits after `\u` at `at`; nothing when they are not there.
std::optional<std::uint32_t> HexUnit(std::string_view text, std::size_t at) {
  if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = at + 2; i < at + 6; ++i) {
    const char c = text[i];
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      value |= static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      value |= static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
  }
  return value;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsHigh(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string DecodeJsonEscapes(std::string_view text) {
  if (text.find('\\') == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\\' || i + 1 >= text.size()) {
      out += c;
      ++i;
      continue;
    }
    const char next = text[i + 1];
    if (next == '"' || next == '\\' || next == '/') {
      out += next;
      i += 2;
      continue;
    }
    if (auto unit = HexUnit(text, i)) {
      if (IsHigh(*unit)) {
        auto low = HexUnit(text, i + 6);
        if (low && IsLow(*low)) {
          AppendUtf8(out, 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00));
          i += 12;
          continue;
        }
      } else if (*unit >= 0x20 && !IsLow(*unit)) {
        AppendUtf8(out, *unit);
        i += 6;
        continue;
      }
    }
    // Kept as it stands; the backslash does not escape what follows.
    out += c;
    out += next;
    i += 2;
  }
  return out;
}

void RemoveUnescapedQuotes(std::string& text) {
  std::size_t write = 0;
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '"' && backslashes % 2 == 0) {
      backslashes = 0;
      continue;
    }
    backslashes = c == '\\' ? backslashes + 1 : 0;
    text[write++] = c;
  }
  text.resize(write);
}
namespace {

constexpr std::string_view kColonQuote = ":\"";
constexpr std::string_view kQuote = "\"";
constexpr std::string_view kIdQuote = "id\"";
constexpr std::string_view kGoodQuote = "good\"";
constexpr std::string_view kAmpEscape = "\\u0026";
constexpr std::string_view kFullWidthTilde = "\xEF\xBD\x9E";  // U+FF5E, 81 60 in code page 932

constexpr int kJoinLimit = 99;    // further pieces of a name or description
constexpr int kPhotoPieces = 29;  // pieces after "photos" looked at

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

namespace {
using nlohmann::json;

// A value as the scan leaves it in a cell: trimmed.
std::string Expected(const json& data, std::initializer_list<const char*> path) {
  return TrimCopy(TextAt(data, path));
}

// The scan takes a category object's key where it meets it last: in
// item_category_ntiers (2023 on) when that object names it, else in item_category.
std::string CategoryName(const json& data, const char* key) {
  if (const json* tiers = MemberOf(data, "item_category_ntiers"); tiers && MemberOf(*tiers, key)) {
    return Expected(*tiers, {key});
  }
  return Expected(data, {"item_category", key});
}

int PhotosExpected(const json& data) {
  const json* photos = MemberOf(data, "photos");
  if (!photos || !photos->is_array()) return 0;
  int n = 0;
  for (const json& p : *photos) {
    // The scan takes only https addresses, and at most 20.
    if (p.is_string() && p.get_ref<const std::string&>().find("https://") != std::string::npos) ++n;
    if (n == kMaxPhotos) break;
  }
  return n;
}

int PhotosScanned(const ItemRecord& r) {
  int n = 0;
  while (n < kMaxPhotos && !r.Photo(n + 1).empty()) ++n;
  return n;
}

}  // namespace
void TakeWholeTexts(const json& data, ItemRecord& record) {
  record[col::Name] = ColumnText(TextAt(data, {"name"}), LineBreaks::Blank);
  record[col::Description] = ColumnText(TextAt(data, {"description"}), LineBreaks::Description);
  record[col::SellerName] = ColumnText(TextAt(data, {"seller", "name"}), LineBreaks::Blank);
}

std::vector<int> LayoutMismatches(const json& data, const ItemRecord& r) {
  std::vector<int> out;
  const auto check = [&](int column, const std::string& expected) {
    if (r[column] != expected) out.push_back(column);
  };
  check(col::ItemId, Expected(data, {"id"}));
  const std::string status = TextAt(data, {"status"});
  check(col::SaleStatus, status.find("on_sale") != std::string::npos ? "販売中" : "売り切れ");
  check(col::Price, Expected(data, {"price"}));
  check(col::Category1, CategoryName(data, "root_category_name"));
  check(col::Category2, CategoryName(data, "parent_category_name"));
  check(col::Category3, Expected(data, {"item_category", "name"}));
  check(col::Brand, Expected(data, {"item_brand", "name"}));
  check(col::Condition, Expected(data, {"item_condition", "name"}));
  check(col::ShippingPayer, Expected(data, {"shipping_payer", "name"}));
  check(col::ShippingMethod, Expected(data, {"shipping_method", "name"}));
  check(col::ShippingFrom, Expected(data, {"shipping_from_area", "name"}));
  std::string days = Expected(data, {"shipping_duration", "name"});
  ReplaceAll(days, "~", kFullWidthTilde);
  check(col::ShippingDays, days);
  check(col::Likes, Expected(data, {"num_likes"}));
  check(col::Comments, Expected(data, {"num_comments"}));
  check(col::SellerId, Expected(data, {"seller", "id"}));
  if (PhotosScanned(r) != PhotosExpected(data)) out.push_back(col::Photo1);
  return out;
}

}  // namespace brisvane::baseline
