/*
 * Parses the site's category JSON into flat rows, then arranges them as the three category tables.
 * ReadCategoryDataSet keeps rows in answer order, each ID once. TreeFromDataSet indexes the rows
 * by parent and sorts each sibling list by display order, then ID. It lifts the children of ファッション
 * into the top list and numbers the T01, T02 and T03 rows while walking down three levels.
 */
#include "refdata/CategoryDataSet.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "refdata/DataSetAccess.h"
#include "refdata/DefaultContent.h"
#include "text/TextRoutines.h"

namespace brisvane {
namespace {

using nlohmann::json;

// Children by parent ID, each list in the site's order.
using ChildMap = std::map<long long, std::vector<const DataSetCategory*>>;

void SortBySiteOrder(std::vector<const DataSetCategory*>& list) {
  std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
    if (a->displayOrder != b->displayOrder) return a->displayOrder < b->displayOrder;
    return a->id < b->id;
  });
}

// This lookup never inserts into the map; a parent without children gets a shared empty list.
const std::vector<const DataSetCategory*>& ChildrenOf(const ChildMap& children, long long id) {
  static const std::vector<const DataSetCategory*> kNone;
  auto found = children.find(id);
  return found == children.end() ? kNone : found->second;
}

}  // namespace

CategoryDataSetRead ReadCategoryDataSet(std::string_view answer) {
  CategoryDataSetRead read;
  const json document = json::parse(answer, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return read;
  // Once the text parses, any later return reports OtherLayout. A row that is not an object
  // abandons the whole read.
  read.status = DataSetStatus::OtherLayout;
  if (!document.is_object()) return read;
  auto list = document.find("itemCategories");
  if (list == document.end() || !list->is_array()) return read;
  std::unordered_set<long long> ids;
  for (const json& row : *list) {
    if (!row.is_object()) return read;
    DataSetCategory category;
    const auto id = WholeNumberMember(row, "id");
    category.name = TrimCopy(TextMember(row, "name"));
    // The ID is recorded only after the ID and name pass. A row skipped for an empty name
    // therefore does not block a later valid row with the same ID.
    if (!id || *id <= 0 || category.name.empty() || !ids.insert(*id).second) {
      ++read.skipped;
      continue;
    }
    category.id = *id;
    category.level = static_cast<int>(WholeNumberMember(row, "level").value_or(0));
    category.displayOrder = WholeNumberMember(row, "displayOrder").value_or(0);
    category.parentId = WholeNumberMember(row, "parentCategoryId").value_or(0);
    read.categories.push_back(std::move(category));
  }
  read.status = DataSetStatus::Read;
  return read;
}

DataSetTree TreeFromDataSet(const std::vector<DataSetCategory>& categories) {
  ChildMap children;
  std::vector<const DataSetCategory*> roots;
  for (const auto& c : categories) {
    if (c.parentId == 0) {
      roots.push_back(&c);
    } else if (c.parentId != c.id) {
      children[c.parentId].push_back(&c);
    }
  }
  SortBySiteOrder(roots);
  for (auto& [parent, list] : children) SortBySiteOrder(list);

  // The entries of the top list: ファッション's children in its place.
  std::vector<const DataSetCategory*> tops;
  for (const auto* root : roots) {
    // ファッション without children stays a top entry of its own.
    if (root->id == kFashionCategoryId && !ChildrenOf(children, root->id).empty()) {
      for (const auto* child : ChildrenOf(children, root->id)) tops.push_back(child);
    } else {
      tops.push_back(root);
    }
  }

  DataSetTree tree;
  tree.top.push_back({0, kNoTopCategoryName, 0});
  for (const auto* top : tops) {
    // The CT1 number is the row's index, with row 0 being the no-category row, so tops A and B get
    // CT1 1 and 2. CT2 and CT3 restart at 1 under each parent.
    const int ct1 = static_cast<int>(tree.top.size());
    tree.top.push_back({ct1, top->name, top->id});
    int ct2 = 0;
    for (const auto* second : ChildrenOf(children, top->id)) {
      Category2Row row{ct1, ++ct2, second->name, second->id, {}};
      for (const auto* third : ChildrenOf(children, second->id)) {
        row.children.push_back({static_cast<int>(row.children.size()) + 1, third->name, third->id});
      }
      tree.categories += 1 + static_cast<int>(row.children.size());
      tree.second.push_back(std::move(row));
    }
  }
  return tree;
}

}  // namespace brisvane
