/*
 * Turns a Shops product ID or its JSON answer into a row. A bare record holds only the ID and the
 * product page address. The not-found test reads the `code` member of a 404 answer. Full
 * extraction refuses any answer without a non-empty string `name` and passes the rest to the
 * shared column reader.
 */
#include "export/ShopProduct.h"

#include <nlohmann/json.hpp>

#include "export/ColumnText.h"

namespace brisvane {

using nlohmann::json;

ItemRecord BareShopProductRecord(std::string_view productId, const ServiceConfig& config) {
  ItemRecord record;
  record[col::ItemId] = std::string(productId);
  record[col::ItemPage] = endpoints::ShopProductPageUrl(config, productId);
  return record;
}

bool IsShopProductNotFound(std::string_view answerLine) {
  json answer = json::parse(answerLine, nullptr, false);
  const json* code = MemberOf(answer, "code");
  return code && ValueText(*code) == "5";
}

std::optional<ItemReading> ExtractShopProduct(const json& a, std::string_view productId,
                                              const ServiceConfig& config) {
  const json* name = MemberOf(a, "name");
  if (!name || !name->is_string() || name->get_ref<const std::string&>().empty())
    return std::nullopt;
  return ReadItemColumns(a, AnswerSource::ShopProduct, productId, config);
}

}  // namespace brisvane
