/*
 * Shapes simulator answers for benchmarks. It picks the address base written into answers, from
 * the Host line or the options, and rewrites an item's photo list to a chosen length.
 * RateLimitPlan decides which first requests per item ID get a 429, keeping its seen IDs and its
 * count under one mutex.
 */
#include "AnswerShaping.h"

#include "SimCatalog.h"

namespace brisvane::sim::detail {

std::string LinkBase(const MarketSimOptions& options, const SimRequest& request,
                     std::string_view ownBase) {
  if (options.linkBaseFromHost) {
    if (auto host = request.Header("Host")) {
      // Only loopback Host values with an explicit port pass; a bare "localhost" fails the prefix
      // test.
      bool loopback = host->rfind("127.0.0.1:", 0) == 0 || host->rfind("localhost:", 0) == 0 ||
                      host->rfind("[::1]:", 0) == 0;
      if (loopback && host->find_first_of("/@?# ") == std::string::npos) {
        return std::string(ownBase.substr(0, ownBase.find("://"))) + "://" + *host;
      }
    }
  }
  return options.linkBase.empty() ? std::string(ownBase) : options.linkBase;
}

std::string WithPhotoCount(std::string_view detail, int count, std::string_view base) {
  // Parsing does not throw; bad JSON comes back discarded and the text is returned untouched.
  OrderedJson answer = OrderedJson::parse(detail, nullptr, false);
  if (answer.is_discarded() || !answer.contains("data") || !answer["data"].is_object()) {
    return std::string(detail);
  }
  OrderedJson& data = answer["data"];
  if (!data.contains("photos") || !data.contains("id") || !data["id"].is_string()) {
    return std::string(detail);
  }
  std::string id = data["id"].get<std::string>();
  OrderedJson photos = OrderedJson::array();
  OrderedJson paths = OrderedJson::array();
  // With id "m1" and count 2 the names are m1_1.jpg and m1_2.jpg; a count of 0 or less leaves both
  // lists empty.
  for (int n = 1; n <= count; ++n) {
    std::string name = id + "_" + std::to_string(n) + ".jpg";
    photos.push_back(std::string(base) + "/item/detail/orig/photos/" + name + "?1770800000");
    paths.push_back("photos/" + name);
  }
  data["photos"] = photos;
  if (data.contains("photo_paths")) data["photo_paths"] = paths;
  return WireJson(answer) + "\n";
}

bool RateLimitPlan::Limits(const std::string& itemId) {
  if (m_everyNth <= 0) return false;
  std::lock_guard lock(m_mutex);
  // Repeat requests for a seen ID never count, so only the first request of an ID can be limited;
  // with n 3, the third, sixth, ... new ID is.
  if (!m_seen.insert(itemId).second) return false;
  if (m_seen.size() % static_cast<std::size_t>(m_everyNth) != 0) return false;
  ++m_limited;
  return true;
}

int RateLimitPlan::Limited() const {
  std::lock_guard lock(m_mutex);
  return m_limited;
}

}  // namespace brisvane::sim::detail
