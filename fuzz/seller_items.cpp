// A page of a seller's item list: its items and the pager of the next page.
#include "FuzzSupport.h"
#include "run/SearchRequest.h"
#include "run/SellerMode.h"
#include "text/JsonText.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static fuzz::ScanRun run;
  const std::string answer = TrimCopy(fuzz::Text(data, size));
  std::vector<std::string> pieces;
  if (!answer.empty()) SplitFields(answer, pieces);
  RunContext ctx = run.Context();
  ctx.itemLimit = kSellerPageSize;
  ScanItemPieces(ctx, pieces, ItemScan{"m", kSellerPageSize, true},
                 [](RunContext&, const FoundItem&) {});
  (void)MemberValue(answer, "has_next", MemberAt::First);
  if (auto pager = MemberValue(answer, "pager_id", MemberAt::Last)) (void)ParseInteger(Trim(*pager));
  return 0;
}
