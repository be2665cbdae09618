#include "run/SiteCheck.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "run/RunPauses.h"
#include "run/SearchRequest.h"
#include "run/SellerMode.h"
#include "export/ColumnText.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"
#include "export/ShopProduct.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string Joined(const std::vector<int>& columns) {
  std::string out;
  for (int c : columns) {
    if (!out.empty()) out += ", ";
    out += MismatchColumnName(c);
  }
  return out;
}

class SiteChecker {
 public:
  SiteChecker(RunContext& ctx, const std::function<void(const SiteCheckStep&)>& onStep)
      : m_ctx(ctx), m_onStep(onStep) {}

  SiteCheckVerdict Run() {
    std::vector<FoundItem> found = Search();
    const FoundItem* listing = nullptr;
    const FoundItem* product = nullptr;
    for (const FoundItem& f : found) {
      if (!f.shopProduct && !listing) listing = &f;
      if (f.shopProduct && !product) product = &f;
    }
    std::string sellerId;
    if (listing && Going()) sellerId = Item(listing->id);
    if (product && Going()) Shops(product->id);
    if (!sellerId.empty() && Going()) Seller(sellerId);
    if (m_refused) return SiteCheckVerdict::Refused;
    if (m_unreachable) return SiteCheckVerdict::Unreachable;
    return m_unexpected ? SiteCheckVerdict::Unexpected : SiteCheckVerdict::AsExpected;
  }

 private:
  bool Going() const { return !m_refused && !m_unreachable && !m_ctx.terminate.load(); }

  // One request; the answer parsed into doc when it came whole.
  SiteCheckStep Fetch(std::string what, const std::string& url, RequestKind kind, AnswerKind answer,
                      json& doc, const std::string* body = nullptr) {
    SiteCheckStep step;
    step.what = std::move(what);
    step.method = body ? "POST" : "GET";
    step.url = url;
    m_ctx.scratch.Clear();
    const auto header = [this, kind, &url, &step] {
      return m_ctx.tokens.ExtraHeader(kind, step.method, url);
    };
    const auto started = Clock::now();
    step.result =
        body ? m_ctx.http.PostToFile(*body, m_ctx.scratch.Path(),
                                     std::string(endpoints::kSearchPath),
                                     endpoints::ItemPageRoot(m_ctx.config), header, &doc)
             : m_ctx.http.GetToFileWithHeader(url, m_ctx.scratch.Path(), header, answer, &doc);
    step.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    m_ctx.Record(step.result);
    if (step.result.outcome == FetchOutcome::Refused) m_refused = true;
    if (IsRetried(step.result.outcome)) m_unreachable = true;
    if (!step.result.Succeeded())
      step.note = "読める答えがありません（" + std::string(OutcomeName(step.result.outcome)) + "）";
    return step;
  }

  void Done(SiteCheckStep& step) {
    if (!step.readsAsExpected) m_unexpected = true;
    m_onStep(step);
  }

  std::vector<std::string> Pieces() const {
    std::vector<std::string> pieces;
    if (auto line = m_ctx.scratch.FirstLine()) SplitFields(Trim(*line), pieces);
    return pieces;
  }

  // What a scan of these pieces hands on, without asking for anything.
  std::vector<FoundItem> Scanned(const std::vector<std::string>& pieces, const ItemScan& scan) {
    std::vector<FoundItem> items;
    m_ctx.itemLimit = INT_MAX;
    m_ctx.itemsDone = 0;
    ScanItemPieces(m_ctx, pieces, scan,
                   [&items](RunContext&, const FoundItem& f) { items.push_back(f); });
    return items;
  }

  std::vector<FoundItem> Search() {
    const std::string body = BuildSearchBody(m_ctx, -1);
    json doc;
    SiteCheckStep step = Fetch("検索", endpoints::SearchUrl(m_ctx.config), RequestKind::Search,
                               AnswerKind::Search, doc, &body);
    m_ctx.pacer.Pause(pauses::kAfterSearch);
    if (!step.result.Succeeded()) {
      Done(step);
      return {};
    }
    const std::vector<std::string> pieces = Pieces();
    const std::vector<FoundItem> scanned =
        Scanned(pieces, ItemScan{"\"m", kSearchPageSize, false, true});
    const std::optional<int> count = ScannedNumFound(pieces);
    const std::string jsonCount = TextAt(doc, {"meta", "numFound"});
    std::vector<FoundItem> parsed;
    if (const json* items = MemberOf(doc, "items"); items && items->is_array()) {
      for (const json& i : *items) {
        FoundItem f{TextAt(i, {"id"}), TextAt(i, {"itemType"}) == "ITEM_TYPE_BEYOND"};
        if (!f.id.empty()) parsed.push_back(std::move(f));
      }
    }
    bool sameItems = scanned.size() == parsed.size();
    for (std::size_t i = 0; sameItems && i < parsed.size(); ++i) {
      sameItems = scanned[i].id == parsed[i].id && scanned[i].shopProduct == parsed[i].shopProduct;
    }
    const bool sameCount = count && std::to_string(*count) == jsonCount;
    step.readsAsExpected = sameItems && sameCount;
    int shops = 0;
    for (const FoundItem& f : parsed) shops += f.shopProduct;
    step.note = "numFound " + jsonCount + "、" + std::to_string(parsed.size()) + "件（Shops " +
                std::to_string(shops) + "件）";
    if (!sameCount) {
      step.note += "。走査で読んだ numFound は" +
                   (count ? std::string(" ") + std::to_string(*count) : "見つかりません");
    }
    if (!sameItems)
      step.note += "。走査では " + std::to_string(scanned.size()) + "件で、同じではありません";
    Done(step);
    return parsed;
  }

  // The listing's seller, when its answer names one.
  std::string Item(const std::string& id) {
    json doc;
    SiteCheckStep step = Fetch("個人の出品", endpoints::ItemDetailUrl(m_ctx.config, id),
                               RequestKind::ItemDetail, AnswerKind::Item, doc);
    m_ctx.pacer.Pause(pauses::kAfterItem);
    std::string sellerId;
    if (step.result.Succeeded()) {
      const std::vector<std::string> pieces = Pieces();
      m_ctx.pacer.Pause(pauses::kAfterItemRead);
      const json* data = ItemData(doc);
      auto record = ExtractItem(pieces, id, m_ctx.config, m_ctx.terminate);
      if (!data || !record) {
        step.note = "答えに商品がありません";
      } else {
        const std::vector<int> mismatches = LayoutMismatches(*data, *record);
        step.readsAsExpected = mismatches.empty();
        step.note =
            mismatches.empty() ? "各項目を走査と同じに読めました" : "違う列: " + Joined(mismatches);
        sellerId = TextAt(*data, {"seller", "id"});
      }
    }
    Done(step);
    return sellerId;
  }

  void Shops(const std::string& id) {
    json doc;
    SiteCheckStep step = Fetch("Shops の商品", endpoints::ShopProductUrl(m_ctx.config, id),
                               RequestKind::ItemDetail, AnswerKind::ShopProduct, doc);
    m_ctx.pacer.Pause(pauses::kAfterItem);
    if (step.result.Succeeded()) {
      m_ctx.pacer.Pause(pauses::kAfterItemRead);
      auto record = ExtractShopProduct(doc, id, m_ctx.config);
      step.readsAsExpected = record && TextAt(doc, {"name"}) == id &&
                             !(*record)[col::Name].empty() && !(*record)[col::Price].empty();
      step.note = step.readsAsExpected ? "name、displayName、価格を読めました"
                                       : "答えが思った形の商品ではありません";
    }
    Done(step);
  }

  void Seller(const std::string& sellerId) {
    json doc;
    SiteCheckStep profile = Fetch("出品者", endpoints::SellerProfileUrl(m_ctx.config, sellerId),
                                  RequestKind::SellerProfile, AnswerKind::Profile, doc);
    m_ctx.pacer.Pause(pauses::kAfterSellerList);
    if (profile.result.Succeeded()) {
      const std::optional<int> listed = ScannedSellItems(Pieces());
      const std::string jsonListed = TextAt(doc, {"data", "num_sell_items"});
      const bool sameId = TextAt(doc, {"data", "id"}) == sellerId;
      const bool sameCount = listed && std::to_string(*listed) == jsonListed;
      profile.readsAsExpected = sameId && sameCount;
      profile.note = "num_sell_items " + jsonListed;
      if (!sameId) profile.note += "。出品者 " + sellerId + " のプロフィールではありません";
      if (!sameCount) {
        profile.note += "。走査で読んだ数は" +
                        (listed ? std::string(" ") + std::to_string(*listed) : "見つかりません");
      }
    }
    Done(profile);
    if (!Going()) return;

    doc = json();
    SiteCheckStep list =
        Fetch("出品者の出品一覧", endpoints::SellerItemsUrl(m_ctx.config, sellerId),
              RequestKind::SellerItems, AnswerKind::ItemList, doc);
    m_ctx.pacer.Pause(pauses::kAfterSellerList);
    if (list.result.Succeeded()) {
      const std::vector<FoundItem> scanned =
          Scanned(Pieces(), ItemScan{"m", INT_MAX, false, false});
      std::vector<std::string> parsed;
      if (const json* data = MemberOf(doc, "data"); data && data->is_array()) {
        for (const json& i : *data) parsed.push_back(TextAt(i, {"id"}));
      }
      bool same = scanned.size() == parsed.size();
      for (std::size_t i = 0; same && i < parsed.size(); ++i) same = scanned[i].id == parsed[i];
      list.readsAsExpected = same;
      list.note =
          std::to_string(parsed.size()) + "件" +
          (same ? std::string()
                : "。走査では " + std::to_string(scanned.size()) + "件で、同じではありません");
    }
    Done(list);
  }

  RunContext& m_ctx;
  const std::function<void(const SiteCheckStep&)>& m_onStep;
  bool m_refused = false;
  bool m_unreachable = false;
  bool m_unexpected = false;
};

}  // namespace

SiteCheckVerdict CheckSite(RunContext& ctx,
                           const std::function<void(const SiteCheckStep&)>& onStep) {
  return SiteChecker(ctx, onStep).Run();
}

}  // namespace brisvane
