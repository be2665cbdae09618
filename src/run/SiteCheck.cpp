/*
 * Probes the marketplace once for each kind of answer a run reads: a search, then the first
 * personal listing and the first Shops product that search returned, then the listing's seller
 * profile and that seller's item list. SiteChecker keeps three flags shared by every step: a
 * refused request, an outage after retries, and an answer that did not read as expected. Going
 * stops further requests once either of the first two is set or the run is cancelled. Each request
 * goes through Fetch, which times and records it; the step's reader then sets readsAsExpected and
 * a note, and Done hands the step to onStep. Run ranks the flags: refused over unreachable over
 * unexpected.
 */
#include "run/SiteCheck.h"

#include <nlohmann/json.hpp>

#include "run/RunPauses.h"
#include "run/ListPages.h"
#include "run/SearchRequest.h"
#include "export/ColumnText.h"
#include "export/ItemAnswer.h"
#include "export/ItemExtraction.h"
#include "export/ShopProduct.h"

namespace brisvane {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// "。想定と異なる項目: a、b" for the members a page did not hold as the site sends them.
std::string FaultNote(const std::vector<std::string>& faults) {
  std::string note;
  // The first fault gets the lead text and later ones a separator, so {"a","b"} gives "。想定と異なる項目:
  // a、b". No faults gives an empty note, and a clean step's note ends at its counts.
  for (const std::string& f : faults) note += (note.empty() ? "。想定と異なる項目: " : "、") + f;
  return note;
}

class SiteChecker {
 public:
  SiteChecker(RunContext& ctx, const std::function<void(const SiteCheckStep&)>& onStep)
      : m_ctx(ctx), m_onStep(onStep) {}

  SiteCheckVerdict Run() {
    std::vector<FoundItem> found = Search();
    // Each kind takes its first item in search order. The pointers point into found, which lives
    // until Run returns.
    const FoundItem* listing = nullptr;
    const FoundItem* product = nullptr;
    for (const FoundItem& f : found) {
      if (!f.shopProduct && !listing) listing = &f;
      if (f.shopProduct && !product) product = &f;
    }
    std::string sellerId;
    // The seller step runs only when the listing's detail answer named a seller. The Shops product
    // leads to no seller step.
    if (listing && Going()) sellerId = Item(listing->id);
    if (product && Going()) Shops(product->id);
    if (!sellerId.empty() && Going()) Seller(sellerId);
    if (m_refused) return SiteCheckVerdict::Refused;
    if (m_unreachable) return SiteCheckVerdict::Unreachable;
    return m_unexpected ? SiteCheckVerdict::Unexpected : SiteCheckVerdict::AsExpected;
  }

 private:
  // Also reads ctx's terminate flag, so a cancel takes effect between steps, not inside one.
  bool Going() const { return !m_refused && !m_unreachable && !m_ctx.terminate.load(); }

  // One request; the answer parsed into doc when it came whole.
  SiteCheckStep Fetch(std::string what, const std::string& url, RequestKind kind, AnswerKind answer,
                      json& doc, const std::string* body = nullptr) {
    SiteCheckStep step;
    step.what = std::move(what);
    step.method = body ? "POST" : "GET";
    step.url = url;
    m_ctx.scratch.Clear();
    // Captures step by reference so it reads the step.method set above. The http call invokes it
    // when it builds the request.
    const auto header = [this, kind, &url, &step] {
      return m_ctx.tokens.ExtraHeader(kind, step.method, url);
    };
    // took covers the whole call into the http layer, whatever that call does before it returns.
    const auto started = Clock::now();
    step.result =
        body ? m_ctx.http.PostToFile(*body, m_ctx.scratch.Path(),
                                     std::string(endpoints::kSearchPath),
                                     endpoints::ItemPageRoot(m_ctx.config), header, &doc)
             : m_ctx.http.GetToFileWithHeader(url, m_ctx.scratch.Path(), header, answer, &doc);
    step.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    m_ctx.Record(step.result);
    // Both flags only stop later steps through Going. The caller still reports this step through
    // Done.
    if (step.result.outcome == FetchOutcome::Refused) m_refused = true;
    if (IsRetried(step.result.outcome)) m_unreachable = true;
    // readsAsExpected stays false here, so Done also marks the check unexpected. The verdict still
    // ranks refused and unreachable first.
    if (!step.result.Succeeded())
      step.note = "読める答えがありません（" + std::string(OutcomeName(step.result.outcome)) + "）";
    return step;
  }

  void Done(SiteCheckStep& step) {
    if (!step.readsAsExpected) m_unexpected = true;
    m_onStep(step);
  }

  std::vector<FoundItem> Search() {
    // Position -1 asks for the conditions' top category, or all categories when none is chosen. As
    // a side effect it sets ctx.categoryLabel, and ctx.topCategoryCode when there is a top
    // category.
    const std::string body = BuildSearchBody(m_ctx, -1);
    json doc;
    SiteCheckStep step = Fetch("検索", endpoints::SearchUrl(m_ctx.config), RequestKind::Search,
                               AnswerKind::Search, doc, &body);
    // Pauses after every request, answered or not, with the same pauses a run uses.
    m_ctx.pacer.Pause(pauses::kAfterSearch);
    if (!step.result.Succeeded()) {
      Done(step);
      return {};
    }
    ListPage page = ReadSearchPage(doc);
    step.readsAsExpected = page.faults.empty();
    int shops = 0;
    for (const FoundItem& f : page.items) shops += f.shopProduct;
    // numFound is read straight from the JSON, so it can be compared with the number of items the
    // page reader returned. Each shopProduct flag adds 0 or 1 to shops.
    step.note = "numFound " + TextAt(doc, {"meta", "numFound"}) + "、" +
                std::to_string(page.items.size()) + "件（Shops " + std::to_string(shops) + "件）" +
                FaultNote(page.faults);
    Done(step);
    // The items are moved out, and Run's pointers point into the vector it receives.
    return std::move(page.items);
  }

  // The listing's seller, when its answer names one.
  std::string Item(const std::string& id) {
    json doc;
    SiteCheckStep step = Fetch("個人の出品", endpoints::ItemDetailUrl(m_ctx.config, id),
                               RequestKind::ItemDetail, AnswerKind::Item, doc);
    m_ctx.pacer.Pause(pauses::kAfterItem);
    std::string sellerId;
    if (step.result.Succeeded()) {
      // This second pause follows only an answer that was read successfully.
      m_ctx.pacer.Pause(pauses::kAfterItemRead);
      if (std::optional<ItemReading> reading = ReadItemAnswer(doc, id, m_ctx.config)) {
        NoteColumns(step, reading->layoutColumns);
        // The seller ID may be empty, and then Run skips the seller step.
        sellerId = reading->record[col::SellerId];
      } else {
        step.note = "答えに商品がありません";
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
      // Only the layout columns of the reading are checked. Its record is not used.
      if (std::optional<ItemReading> reading = ExtractShopProduct(doc, id, m_ctx.config)) {
        NoteColumns(step, reading->layoutColumns);
      } else {
        step.note = "答えが思った形の商品ではありません";
      }
    }
    Done(step);
  }

  static void NoteColumns(SiteCheckStep& step, const std::vector<int>& columns) {
    // An empty mismatch list means every column read as expected.
    step.readsAsExpected = columns.empty();
    step.note = columns.empty() ? "各列を想定どおりに読めました"
                                : "違う列: " + MismatchColumnNames(columns);
  }

  void Seller(const std::string& sellerId) {
    json doc;
    SiteCheckStep profile = Fetch("出品者", endpoints::SellerProfileUrl(m_ctx.config, sellerId),
                                  RequestKind::SellerProfile, AnswerKind::Profile, doc);
    m_ctx.pacer.Pause(pauses::kAfterSellerList);
    if (profile.result.Succeeded()) {
      const ListPage page = ReadSellerProfile(doc, sellerId);
      profile.readsAsExpected = page.faults.empty();
      profile.note =
          "num_sell_items " + TextAt(doc, {"data", "num_sell_items"}) + FaultNote(page.faults);
    }
    Done(profile);
    // A failed profile does not stop the item-list request. Only a refusal, an outage or a cancel
    // does.
    if (!Going()) return;

    // doc is reset so the list's parse does not start from the profile's content.
    doc = json();
    SiteCheckStep list =
        Fetch("出品者の出品一覧", endpoints::SellerItemsUrl(m_ctx.config, sellerId),
              RequestKind::SellerItems, AnswerKind::ItemList, doc);
    m_ctx.pacer.Pause(pauses::kAfterSellerList);
    if (list.result.Succeeded()) {
      const ListPage page = ReadSellerItems(doc);
      list.readsAsExpected = page.faults.empty();
      list.note = std::to_string(page.items.size()) + "件" + FaultNote(page.faults);
    }
    Done(list);
  }

  RunContext& m_ctx;
  // m_onStep is a reference, so the caller's function must outlive the checker. The checker lives
  // only inside CheckSite.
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
