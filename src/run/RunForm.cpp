/*
 * Makes a run's SearchConditions from a checked RunForm. The brand code and the category nodes
 * come from what the start checks produced, and the rest comes from the form.
 */
#include "run/RunForm.h"

#include <utility>

namespace brisvane {

// Fields not declared in RunForm come from its StartForm base; sellerText becomes sellerId.
SearchConditions ConditionsOf(const RunForm& form, const StartValues& values,
                              std::string outputPath) {
  SearchConditions c;
  c.keyword = form.keyword;
  c.priceMin = form.priceMin;
  c.priceMax = form.priceMax;
  c.count = form.count;
  c.shipping = form.shipping;
  c.status = form.status;
  c.order = form.order;
  c.conditions = form.conditions;
  c.topCategory = form.topCategory;
  c.topCategoryText = form.topCategoryText;
  c.tree = form.tree;
  c.categoryNodes = values.categoryNodes;
  c.brandCode = values.brandCode;
  c.shopProducts = form.shopProducts;
  c.knownStreak = form.knownStreak;
  c.sellerMode = form.sellerMode;
  c.sellerId = form.sellerText;
  c.saveImages = form.saveImages;
  c.imageDir = form.imageDir;
  c.outputPath = std::move(outputPath);
  return c;
}

}  // namespace brisvane
