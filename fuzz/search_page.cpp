// A search answer: the result count and the items of the page.
#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "run/SearchRequest.h"
#include "text/TextRoutines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brisvane;
  static fuzz::ScanRun run;
  const std::string answer = TrimCopy(fuzz::Text(data, size));
  std::vector<std::string> pieces;
  if (!answer.empty()) SplitFields(answer, pieces);
  RunContext ctx = run.Context();
  ctx.itemLimit = ScannedNumFound(pieces).value_or(kSearchPageSize);
  int handed = 0;
  ScanItemPieces(ctx, pieces, ItemScan{"\"m", kSearchPageSize, false, true},
                 [&handed](RunContext&, const FoundItem& item) { handed += !item.id.empty(); });
  return 0;
}
