#include "export/ProcessItem.h"

#include <vector>

#include "engine/RunPauses.h"
#include "export/ItemExtraction.h"
#include "export/PhotoSaver.h"

namespace brisvane {

bool ProcessItem(RunContext& ctx, CsvWriter& csv, const std::string& itemId) {
  const std::string url = endpoints::ItemDetailUrl(ctx.config, itemId);
  // A request that fails leaves no file behind, so an older answer can never
  // be read as this item's.
  ctx.scratch.Clear();
  FetchResult r = ctx.http.GetToFileWithHeader(
      url, ctx.scratch.Path(), ctx.tokens.ExtraHeader(RequestKind::ItemDetail, "GET", url));
  ctx.marketStats.Record(r);
  ctx.pacer.Pause(pauses::kAfterItem);

  std::optional<std::string> line = ctx.scratch.FirstLine();
  if (!line) return false;
  std::vector<std::string> pieces;
  SplitFields(Trim(*line), pieces);
  ctx.pacer.Pause(pauses::kAfterItemRead);

  std::optional<ItemRecord> record = ExtractItem(pieces, itemId, ctx.config, ctx.terminate);
  if (!record) return false;

  if (!ctx.Terminated()) SavePhotos(ctx, *record);

  if (ctx.Terminated() || (*record)[col::ItemId].empty()) return false;
  return csv.WriteRow(*record);
}

}  // namespace brisvane
