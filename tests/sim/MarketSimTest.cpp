// The simulator itself: what it records, how it answers, and the faults and
// hooks the other tests rely on.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/FileBytes.h"
#include "SimCatalog.h"
#include "support/FixedAnswer.h"
#include "support/SimFixture.h"

namespace brisvane::sim {
namespace {

using test::ReadBytes;

using test::SimServer;

// Sends raw bytes and returns everything the server sent until it closed.
std::string Exchange(int port, const std::string& request) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  std::string answer;
  // If connect fails the answer stays empty, the same result as a server that closes without
  // answering. The fault tests compare against that empty result.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[8192];
    ssize_t n;
    // Reads until recv returns 0 (the peer closed) or an error. It therefore relies on the server
    // closing the connection, so requests ask for close or use HTTP/1.0.
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
      answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

// With api set, the request carries the X-Platform header. Without it, API paths answer 400, as
// the item detail test shows.
std::string Get(int port, const std::string& target, bool api = true) {
  // The server keeps an HTTP/1.1 connection unless asked to close it.
  return Exchange(port, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                            (api ? "X-Platform: web\r\n" : "") + "\r\n");
}

std::string BodyOf(const std::string& answer) {
  // Splits at the first blank line. Everything after it is the body, including a body cut short by
  // a fault.
  std::size_t p = answer.find("\r\n\r\n");
  return p == std::string::npos ? std::string() : answer.substr(p + 4);
}

// ordered_json keeps members in the order they were parsed, so the list matches the order in the
// answer text, which the layout tests compare.
std::vector<std::string> Keys(const nlohmann::ordered_json& o) {
  std::vector<std::string> keys;
  for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
  return keys;
}

TEST(MarketSimTest, RecordsEachRequestAsReceived) {
  SimServer sim;
  const std::string head =
      "POST /v2/entities:search?x=1 HTTP/1.0\r\nB: 1\r\nA:  two \r\nB: 3\r\nX-Platform: "
      "web\r\nContent-Length: 2\r\n\r\n";
  std::string answer = Exchange(sim->Port(), head + "{}");
  EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
  EXPECT_NE(answer.find("\r\nContent-Length: " + std::to_string(BodyOf(answer).size()) + "\r\n"),
            std::string::npos);
  EXPECT_NE(answer.find("\r\nConnection: close\r\n"), std::string::npos);

  auto requests = sim->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const SimRequest& r = requests[0];
  EXPECT_EQ(r.rawHead, head);
  EXPECT_EQ(r.method, "POST");
  // The target is split at '?' into path and query.
  EXPECT_EQ(r.path, "/v2/entities:search");
  EXPECT_EQ(r.query, "x=1");
  EXPECT_EQ(r.version, "HTTP/1.0");
  EXPECT_EQ(
      r.headers,
      (HeaderList{
          {"B", "1"}, {"A", "two"}, {"B", "3"}, {"X-Platform", "web"}, {"Content-Length", "2"}}));
  EXPECT_EQ(r.body, "{}");
  sim->ClearRequests();
  EXPECT_TRUE(sim->Requests().empty());
}

// The expected body is the catalog file with every {{BASE}} placeholder (8 characters) replaced by
// this server's base URL. An unknown id gets a 404 with a JSON error body ending in a newline. A
// request without X-Platform gets 400.
TEST(MarketSimTest, ItemDetailsAreServedVerbatimWithTheBaseFilledIn) {
  SimServer sim;
  std::string expected = ReadBytes(test::SimCatalogDir() / "items" / "m41938275016.json");
  for (std::size_t p; (p = expected.find("{{BASE}}")) != std::string::npos;)
    expected.replace(p, 8, sim.BaseUrl());
  EXPECT_EQ(BodyOf(Get(sim->Port(), "/items/get?id=m41938275016")), expected);

  std::string unknown = Get(sim->Port(), "/items/get?id=m00000000000");
  EXPECT_EQ(unknown.rfind("HTTP/1.1 404 ", 0), 0u);
  EXPECT_EQ(
      BodyOf(unknown),
      R"({"result":"error","errors":[{"code":"RecordNotFoundException","message":"item not found"}],"meta":{}})"
      "\n");
  std::string noPlatform = Get(sim->Port(), "/items/get?id=m41938275016", false);
  EXPECT_EQ(noPlatform.rfind("HTTP/1.1 400 ", 0), 0u);
  EXPECT_NE(BodyOf(noPlatform).find(R"("code":"UnsupportedVersionException")"), std::string::npos);
}

// One seller's profile comes from a file verbatim, and another's is generated with members in the
// order result, data, meta and with id first in data. The id 42 gets 404. The list request with
// limit 3 returns 3 items and has_next true. Its answer is compared by prefix so member order is
// checked too.
TEST(MarketSimTest, SellerEndpointsKeepTheRealLayout) {
  SimServer sim;
  // A profile file is served as it is; other sellers get one generated.
  std::string file =
      BodyOf(Get(sim->Port(), "/users/get_profile?_user_format=profile&user_id=123456789"));
  EXPECT_NE(file.find(R"("name":"ゆき, 断捨離中")"), std::string::npos);
  auto profile = nlohmann::ordered_json::parse(
      BodyOf(Get(sim->Port(), "/users/get_profile?_user_format=profile&user_id=567891234")));
  EXPECT_EQ(Keys(profile), (std::vector<std::string>{"result", "data", "meta"}));
  EXPECT_EQ(profile["data"]["num_sell_items"], 4);
  EXPECT_EQ(Keys(profile["data"])[0], "id");
  EXPECT_EQ(Get(sim->Port(), "/users/get_profile?_user_format=profile&user_id=42")
                .rfind("HTTP/1.1 404 ", 0),
            0u);

  std::string list =
      BodyOf(Get(sim->Port(),
                 "/items/get_items?&limit=3&status=on_sale,trading,sold_out&seller_id=567891234"));
  EXPECT_EQ(list.rfind(R"({"result":"OK","meta":{"has_next":true},"data":[{"id":"m)", 0), 0u)
      << list;
  EXPECT_EQ(nlohmann::json::parse(list)["data"].size(), 3u);
}

// With 100 generated items, the seller in an item's details and the generated seller's profile
// both report 100 listings. A list request with limit 30 returns 30 items.
TEST(MarketSimTest, GeneratedItemsServeSearchDetailsAndTheirSeller) {
  MarketSimOptions options = test::DefaultSimOptions();
  options.generatedItems = 100;
  SimServer sim(options);
  auto detail =
      nlohmann::ordered_json::parse(BodyOf(Get(sim->Port(), "/items/get?id=m80000000100")));
  EXPECT_EQ(Keys(detail["data"])[1], "seller");
  EXPECT_EQ(detail["data"]["seller"]["num_sell_items"], 100);
  auto profile = nlohmann::json::parse(
      BodyOf(Get(sim->Port(), "/users/get_profile?_user_format=profile&user_id=" +
                                  std::string(kGeneratedSellerId))));
  EXPECT_EQ(profile["data"]["num_sell_items"], 100);
  std::string list = BodyOf(
      Get(sim->Port(), "/items/get_items?&limit=30&seller_id=" + std::string(kGeneratedSellerId)));
  EXPECT_EQ(nlohmann::json::parse(list)["data"].size(), 30u);
}

// The token file is served byte for byte from the catalog folder. The photo's leading three and
// trailing two bytes are fixed, and it contains a zero byte, so the body must be handled as
// binary. The long path with a query suffix and the short /photos/ path return the same bytes,
// while another photo number returns different bytes.
TEST(MarketSimTest, TokenFileAndPhotos) {
  SimServer sim;
  EXPECT_EQ(BodyOf(Get(sim->Port(), "/zzbvkey.txt", false)),
            ReadBytes(test::SimCatalogDir() / "zzbvkey.txt"));
  std::string photo =
      BodyOf(Get(sim->Port(), "/item/detail/orig/photos/m41938275016_2.jpg?1690000000", false));
  EXPECT_EQ(photo.substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(photo.substr(photo.size() - 2), "\xFF\xD9");
  EXPECT_NE(photo.find('\0'), std::string::npos);
  EXPECT_EQ(photo, BodyOf(Get(sim->Port(), "/photos/m41938275016_2.jpg", false)));
  EXPECT_NE(photo, BodyOf(Get(sim->Port(), "/photos/m41938275016_3.jpg", false)));
}

// Search answers: filters, sort order and both layouts, straight from the
// catalog (the HTTP side is covered by the run's search tests).
class CatalogSearchTest : public ::testing::Test {
 protected:
  // Each test loads its own catalog, and searches call Catalog::Search directly without a socket.
  std::shared_ptr<const Catalog> catalog = Catalog::Load(test::SimCatalogDir(), 0, false);

  nlohmann::ordered_json Search(const std::string& condition,
                                SearchLayout layout = SearchLayout::MetaFirst,
                                const SearchTweaks& tweaks = {}) {
    // Wraps the condition in a body with page size 120. The answer must be a single line ending in
    // exactly one newline.
    auto body = nlohmann::json::parse(R"({"pageSize":120,"searchCondition":)" + condition + "}");
    std::string text = catalog->Search(body, layout, tweaks, "http://sim");
    EXPECT_EQ(text.find('\n'), text.size() - 1);
    return nlohmann::ordered_json::parse(text);
  }
  // Keeps the answer's order, which the sort tests need.
  std::vector<std::string> Ids(const std::string& condition) {
    std::vector<std::string> ids;
    auto answer = Search(condition);
    for (const auto& item : answer["items"]) ids.push_back(item["id"]);
    return ids;
  }
  std::vector<std::string> SortedIds(const std::string& condition) {
    auto ids = Ids(condition);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
};

// Sorted ids are compared, so only the selected set matters here. A category selects its
// descendants: leaf 345 and parent 33 give the same two listings. Keywords ignore case, and a
// full-width space separates keywords that must all occur. Category 0 is compared against an empty
// condition.
TEST_F(CatalogSearchTest, ConditionsSelectTheMatchingListings) {
  using V = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string condition;
    V expected;
  };
  const std::vector<Case> cases = {
      {"leaf category", R"({"categoryId":[345]})", V{"m29384756102", "m39485761023"}},
      {"parent category", R"({"categoryId":[33]})", V{"m29384756102", "m39485761023"}},
      {"root category", R"({"categoryId":[2]})",
       V{"m29384756102", "m39485761023", "m48576910234", "m57691023845"}},
      {"keyword, letters in any case, shop product included", R"({"keyword":"IPHONE"})",
       V{"7Hd2LsN9qW4eRt6YbV1xKp", "m15566778890", "m16677889901"}},
      {"two keywords must both occur", R"({"keyword":"ナイキ　27.5cm"})", V{"m29384756102"}},
      {"brand", R"({"brandId":[3272]})", V{"m15566778890", "m16677889901"}},
      {"price range", R"({"categoryId":[5],"priceMin":1000,"priceMax":2200})",
       V{"m40596978234", "m61023847596"}},
      {"sold out includes trading", R"({"categoryId":[1],"status":["STATUS_SOLD_OUT"]})",
       V{"m27103948571", "m60392817465"}},
      {"on sale", R"({"categoryId":[2],"status":["STATUS_ON_SALE"]})",
       V{"m29384756102", "m48576910234", "m57691023845"}},
      {"condition", R"({"categoryId":[6],"itemConditionId":[1]})",
       V{"2Zk8PqT6wYbN3cRz5LmQ9v", "m12233445567"}},
      {"shipping payer", R"({"shippingPayerId":[1]})",
       V{"m14455667789", "m17263549081", "m22122334456", "m25455667789"}},
      {"category 0 is all", R"({"categoryId":[0]})", SortedIds("{}")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(SortedIds(c.condition), c.expected);
  }
  // An empty condition returns everything searchable: 36 answers.
  EXPECT_EQ(Ids("{}").size(), 36u);  // 34 listings, 2 shop products; fixtures are not listed
}

// Ascending and descending price are exact reverses for these four listings. Likes descending
// happens to match price descending in this catalog.
TEST_F(CatalogSearchTest, SortAndOrder) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Ids(R"({"categoryId":[2],"sort":"SORT_PRICE","order":"ORDER_ASC"})"),
            (V{"m57691023845", "m39485761023", "m48576910234", "m29384756102"}));
  EXPECT_EQ(Ids(R"({"categoryId":[2],"sort":"SORT_PRICE","order":"ORDER_DESC"})"),
            (V{"m29384756102", "m48576910234", "m39485761023", "m57691023845"}));
  EXPECT_EQ(Ids(R"({"categoryId":[2],"sort":"SORT_NUM_LIKES","order":"ORDER_DESC"})"),
            (V{"m29384756102", "m48576910234", "m39485761023", "m57691023845"}));
  EXPECT_EQ(Ids(R"({"categoryId":[2],"sort":"SORT_CREATED_TIME","order":"ORDER_DESC"})"),
            (V{"m57691023845", "m29384756102", "m48576910234", "m39485761023"}));
}

// MetaFirst answers have five top members and items with 25 members ending in shop. ItemsFirst
// answers have three top members, no properties in meta, and items ending in itemSize. numFound
// and price are strings, not numbers.
TEST_F(CatalogSearchTest, LayoutsKeepTheRealMemberOrder) {
  auto meta = Search(R"({"categoryId":[345]})", SearchLayout::MetaFirst);
  EXPECT_EQ(Keys(meta), (std::vector<std::string>{"meta", "items", "components", "searchCondition",
                                                  "searchConditionId"}));
  EXPECT_EQ(Keys(meta["meta"]), (std::vector<std::string>{"nextPageToken", "previousPageToken",
                                                          "numFound", "properties"}));
  EXPECT_EQ(meta["meta"]["numFound"], "2");
  EXPECT_EQ(Keys(meta["items"][0]), (std::vector<std::string>{"id",
                                                              "sellerId",
                                                              "buyerId",
                                                              "status",
                                                              "name",
                                                              "price",
                                                              "created",
                                                              "updated",
                                                              "thumbnails",
                                                              "itemType",
                                                              "itemConditionId",
                                                              "shippingPayerId",
                                                              "itemSizes",
                                                              "itemBrand",
                                                              "itemPromotions",
                                                              "shopName",
                                                              "itemSize",
                                                              "shippingMethodId",
                                                              "categoryId",
                                                              "isNoPrice",
                                                              "title",
                                                              "isLiked",
                                                              "photos",
                                                              "auction",
                                                              "shop"}));
  EXPECT_EQ(meta["items"][0]["price"], "9800");

  auto items = Search(R"({"categoryId":[345]})", SearchLayout::ItemsFirst);
  EXPECT_EQ(Keys(items), (std::vector<std::string>{"items", "meta", "components"}));
  EXPECT_EQ(Keys(items["meta"]),
            (std::vector<std::string>{"nextPageToken", "previousPageToken", "numFound"}));
  EXPECT_EQ(Keys(items["items"][0]).back(), "itemSize");

  // The raw text: compact, "&" escaped, base filled in.
  std::string text =
      catalog->Search(nlohmann::json::parse(R"({"searchCondition":{"categoryId":[308]}})"),
                      SearchLayout::MetaFirst, {}, "http://sim");
  EXPECT_NE(
      text.find(R"("name":"adidas originals トレフォイル パーカー ネイビー \u0026 ホワイト")"),
      std::string::npos);
  EXPECT_EQ(text.find("{{BASE}}"), std::string::npos);
  EXPECT_EQ(text.find(": "), std::string::npos);
}

// 15010 added listings show numFound capped at 15000. Without pageSize a page holds 120 items.
// Tokens take the form "v1:N": the first page links to v1:1, and the second links back to v1:0 and
// starts with a different item.
TEST(CatalogPagingTest, CountIsCappedAndPagesAreLinked) {
  auto catalog = Catalog::Load(test::SimCatalogDir(), 15010, false);
  auto page = [&](const std::string& token) {
    auto body = nlohmann::json::parse(R"({"pageToken":")" + token + R"(","searchCondition":{}})");
    return nlohmann::json::parse(catalog->Search(body, SearchLayout::MetaFirst, {}, "http://sim"));
  };
  auto first = page("");
  EXPECT_EQ(first["meta"]["numFound"], "15000");
  EXPECT_EQ(first["meta"]["nextPageToken"], "v1:1");
  EXPECT_EQ(first["items"].size(), 120u);
  auto second = page("v1:1");
  EXPECT_EQ(second["meta"]["previousPageToken"], "v1:0");
  EXPECT_NE(second["items"][0]["id"], first["items"][0]["id"]);
}

// A fault is keyed by path. With times 1 it applies to one request, and the next is answered
// normally. A 403 answers with an HTML page instead of JSON. truncateAt sends the first 10 body
// bytes while announcing the full length, and delay holds the answer for at least 150 ms.
// closeWithoutAnswer yields an empty exchange, and ClearFaults restores normal answers.
TEST(MarketSimFaultTest, FaultsApplyPerPathAndCount) {
  SimServer sim;
  Fault once;
  once.status = 429;
  once.times = 1;
  sim->SetFault("/items/get", once);
  EXPECT_EQ(Get(sim->Port(), "/items/get?id=m41938275016").rfind("HTTP/1.1 429 ", 0), 0u);
  EXPECT_EQ(Get(sim->Port(), "/items/get?id=m41938275016").rfind("HTTP/1.1 200 ", 0), 0u);

  Fault blocked;
  blocked.status = 403;
  sim->SetFault("/v2/entities:search", blocked);
  std::string page = Exchange(
      sim->Port(),
      "POST /v2/entities:search HTTP/1.0\r\nX-Platform: web\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_NE(page.find("Content-Type: text/html"), std::string::npos);
  EXPECT_NE(BodyOf(page).find("<H1>403 ERROR</H1>"), std::string::npos);

  Fault cut;
  cut.truncateAt = 10;
  cut.delay = std::chrono::milliseconds(150);
  sim->SetFault("/zzbvkey.txt", cut);
  auto start = std::chrono::steady_clock::now();
  std::string partial = Get(sim->Port(), "/zzbvkey.txt", false);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
  EXPECT_EQ(BodyOf(partial), ReadBytes(test::SimCatalogDir() / "zzbvkey.txt").substr(0, 10));
  EXPECT_NE(partial.find("Content-Length: " +
                         std::to_string(ReadBytes(test::SimCatalogDir() / "zzbvkey.txt").size())),
            std::string::npos);

  Fault close;
  close.closeWithoutAnswer = true;
  sim->SetFault("/zzbvkey.txt", close);
  EXPECT_EQ(Get(sim->Port(), "/zzbvkey.txt", false), "");
  sim->ClearFaults();
  EXPECT_EQ(Get(sim->Port(), "/zzbvkey.txt", false).rfind("HTTP/1.1 200 ", 0), 0u);
}

// A key with a query matches that item only. Another item is answered normally and does not use up
// the count of 2, so the third request for the keyed item still fails and the fourth succeeds.
// noLength drops the Content-Length header, so the body ends only when the connection closes.
// redirectTo answers 302 with a Location header. SetOutage(1, down) lets one more request through,
// then every path fails until the faults are cleared.
TEST(MarketSimFaultTest, TargetsRetryAfterLengthRedirectAndOutage) {
  SimServer sim;
  const int port = sim->Port();
  Fault busy;
  busy.status = 503;
  busy.retryAfter = "7";
  busy.times = 2;
  sim->SetFault("/items/get?id=m41938275016", busy);  // this item only, twice
  std::string first = Get(port, "/items/get?id=m41938275016");
  EXPECT_EQ(first.rfind("HTTP/1.1 503 ", 0), 0u);
  EXPECT_NE(first.find("\r\nRetry-After: 7\r\n"), std::string::npos);
  EXPECT_EQ(Get(port, "/items/get?id=m90000000001").rfind("HTTP/1.1 200 ", 0), 0u);
  EXPECT_EQ(Get(port, "/items/get?id=m41938275016").rfind("HTTP/1.1 503 ", 0), 0u);
  EXPECT_EQ(Get(port, "/items/get?id=m41938275016").rfind("HTTP/1.1 200 ", 0), 0u);

  Fault unlengthed;
  unlengthed.truncateAt = 10;
  unlengthed.noLength = true;
  sim->SetFault("/zzbvkey.txt", unlengthed);
  std::string cut = Get(port, "/zzbvkey.txt", false);
  EXPECT_EQ(cut.find("Content-Length:"), std::string::npos);
  EXPECT_EQ(BodyOf(cut), ReadBytes(test::SimCatalogDir() / "zzbvkey.txt").substr(0, 10));

  Fault moved;
  moved.redirectTo = "https://elsewhere.example/x";
  sim->SetFault("/zzbvkey.txt", moved);
  std::string redirect = Get(port, "/zzbvkey.txt", false);
  EXPECT_EQ(redirect.rfind("HTTP/1.1 302 ", 0), 0u);
  EXPECT_NE(redirect.find("\r\nLocation: https://elsewhere.example/x\r\n"), std::string::npos);

  sim->ClearFaults();
  Fault down;
  down.closeWithoutAnswer = true;
  sim->SetOutage(1, down);
  EXPECT_EQ(Get(port, "/zzbvkey.txt", false).rfind("HTTP/1.1 200 ", 0), 0u);
  EXPECT_EQ(Get(port, "/zzbvkey.txt", false), "");
  EXPECT_EQ(Get(port, "/items/get?id=m90000000001"), "");
  sim->ClearFaults();
  EXPECT_EQ(Get(port, "/zzbvkey.txt", false).rfind("HTTP/1.1 200 ", 0), 0u);
}

// A request check runs before the route. Returning nullopt lets the route answer, and returning a
// response replaces it, so a request without DPoP gets 401. A route added later replaces the
// built-in one, and QueryParam decodes percent escapes, turning "m%31" into "m1".
TEST(MarketSimFaultTest, AddedRoutesAndChecks) {
  SimServer sim;
  sim->AddRoute("GET", "/master/get_item_brands",
                test::FixedAnswer(R"({"result":"OK","data":[],"meta":{}})"), RouteKind::Api);
  sim->SetRequestCheck("/master/get_item_brands",
                       [](const SimRequest& r) -> std::optional<SimResponse> {
                         if (r.Header("DPoP")) return std::nullopt;
                         return ErrorAnswer(401);
                       });
  EXPECT_EQ(Get(sim->Port(), "/master/get_item_brands").rfind("HTTP/1.1 401 ", 0), 0u);
  std::string ok = Exchange(sim->Port(),
                            "GET /master/get_item_brands HTTP/1.1\r\nX-Platform: web\r\nDPoP: "
                            "x\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(BodyOf(ok), R"({"result":"OK","data":[],"meta":{}})");
  // A later route wins over the built-in one.
  sim->AddRoute("GET", "/items/get", [](const SimRequest& r) {
    SimResponse out;
    out.body = "id=" + r.QueryParam("id").value_or("");
    return out;
  });
  EXPECT_EQ(BodyOf(Get(sim->Port(), "/items/get?id=m%31")), "id=m1");
}

// A client that connects and sends nothing must not keep the server from
// stopping.
TEST(MarketSimFaultTest, StopsWithAnIdleConnectionOpen) {
  // The socket is created outside the block so it outlives the server. An unfinished request line
  // is sent, and the server's destructor must still return. Afterwards the server side is closed
  // or reset, so recv returns 0 or -1.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  {
    SimServer sim;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(sim->Port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::send(fd, "GET / HT", 8, MSG_NOSIGNAL);
  }
  char c;
  EXPECT_LE(::recv(fd, &c, 1, 0), 0);  // closed (or reset) by the server
  ::close(fd);
}

}  // namespace
}  // namespace brisvane::sim
