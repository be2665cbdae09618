#pragma once
// The brand keys: the comparison forms written beside each brand, and the
// search over them that finds the brands a typed name is close to.
#include <cstddef>
#include <string>
#include <vector>

#include "refdata/ReferenceDatabase.h"
#include "text/BrandKey.h"

namespace brisvane {

// Which spelling a stored key comes from; a lookup prefers the lower.
enum class BrandKeyKind { Shown = 0, Further = 1, WithoutArticle = 2 };

struct StoredBrandKey {
  std::string key;
  BrandKeyKind kind = BrandKeyKind::Shown;
};

// The keys of a brand's name, second name and further spellings, each key
// once (with the lowest kind it comes with); empty keys left out.
std::vector<StoredBrandKey> StoredKeysOf(const BrandRow& brand);

// The brands and their keys in memory; Find walks them all.
class BrandSearch {
 public:
  // Keys of a brand added before (by its code) are added to it.
  void Add(const BrandMatch& brand, const std::string& key);
  std::size_t BrandCount() const { return m_brands.size(); }

  // The brands whose keys fit either of the typed keys, best fit first, then
  // the closest in length, then in the order added; at most `limit`.
  std::vector<BrandMatch> Find(const BrandKeys& typed, std::size_t limit) const;

 private:
  struct Key {
    std::string text;        // UTF-8
    std::size_t characters;  // of text
    std::size_t brand;
  };
  std::vector<BrandMatch> m_brands;
  std::vector<Key> m_keys;
  std::string m_lastCode;  // Add is called brand after brand
};

}  // namespace brisvane
