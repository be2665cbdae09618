/*
 * Builds the stored comparison keys of brands and ranks brands against a typed name. StoredKeysOf
 * yields each distinct key once. Add is fed brand after brand and records every key with its
 * character count and brand index. Find scores every key against the typed key and its
 * article-less form, keeps each brand's best score and sorts only the top `limit`.
 */
#include "refdata/BrandSearch.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace brisvane {
namespace {

// A typed key of one or two characters is one edit away from too much.
constexpr std::size_t kShortestForOneEdit = 3;

// Typed text and keys are UTF-8: a byte match of whole characters is a
// character match.
struct Typed {
  std::string text;
  std::size_t characters;
};

// The first test that holds decides, so an equal key is Same rather than Prefix. Empty typed text
// fits nothing, which is how an absent article-less form is ignored.
std::optional<BrandFit> FitOf(const std::string& key, std::size_t keyCharacters,
                              const Typed& typed) {
  if (typed.text.empty()) return std::nullopt;
  if (key == typed.text) return BrandFit::Same;
  if (key.compare(0, typed.text.size(), typed.text) == 0) return BrandFit::Prefix;
  if (key.find(typed.text) != std::string::npos) return BrandFit::Substring;
  // The gap is counted in characters, not bytes: keys of 5 and 6 characters reach the edit test,
  // but 5 and 7 do not.
  const std::size_t gap = keyCharacters > typed.characters ? keyCharacters - typed.characters
                                                           : typed.characters - keyCharacters;
  if (typed.characters >= kShortestForOneEdit && gap <= 1 && WithinOneEdit(key, typed.text)) {
    return BrandFit::OneEdit;
  }
  return std::nullopt;
}

}  // namespace

std::vector<StoredBrandKey> StoredKeysOf(const BrandRow& brand) {
  std::vector<StoredBrandKey> keys;
  // Full keys are added before article-less ones, so a key met twice keeps its first and lowest
  // kind. A further spelling equal to the name's article-less key stays Further.
  auto add = [&keys](const std::string& key, BrandKeyKind kind) {
    if (key.empty()) return;
    for (const auto& held : keys) {
      if (held.key == key) return;  // spellings come in order of kind
    }
    keys.push_back({key, kind});
  };
  std::vector<BrandKeys> all;
  all.push_back(BrandKeysOf(brand.name));
  all.push_back(BrandKeysOf(brand.subName));
  for (const auto& spelling : brand.otherSpellings) all.push_back(BrandKeysOf(spelling));
  for (std::size_t i = 0; i < all.size(); ++i) {
    add(all[i].full, i < 2 ? BrandKeyKind::Shown : BrandKeyKind::Further);
  }
  for (const auto& k : all) {
    if (k.withoutArticle) add(*k.withoutArticle, BrandKeyKind::WithoutArticle);
  }
  return keys;
}

// Only a brand equal by code to the one added just before is reused. Each key points at index
// m_brands.size() - 1.
void BrandSearch::Add(const BrandMatch& brand, const std::string& key) {
  if (m_brands.empty() || brand.code != m_lastCode) {
    m_brands.push_back(brand);
    m_lastCode = brand.code;
  }
  m_keys.push_back({key, CharacterCount(key), m_brands.size() - 1});
}

std::vector<BrandMatch> BrandSearch::Find(const BrandKeys& typed, std::size_t limit) const {
  const Typed full{typed.full, CharacterCount(typed.full)};
  const std::string bareText = typed.withoutArticle ? *typed.withoutArticle : std::string();
  const Typed bare{bareText, CharacterCount(bareText)};
  struct Found {
    BrandFit fit;
    std::size_t lengthGap;
  };
  std::vector<std::optional<Found>> best(m_brands.size());
  for (const Key& key : m_keys) {
    for (const Typed* wanted : {&full, &bare}) {
      const auto fit = FitOf(key.text, key.characters, *wanted);
      if (!fit) continue;
      const std::size_t gap = key.characters > wanted->characters
                                  ? key.characters - wanted->characters
                                  : wanted->characters - key.characters;
      auto& held = best[key.brand];
      // A lower fit wins. At equal fit the closer length wins, so typed "abc" prefers "abcd" (gap
      // 1) to "abcdef" (gap 3).
      if (!held || *fit < held->fit || (*fit == held->fit && gap < held->lengthGap)) {
        held = Found{*fit, gap};
      }
    }
  }
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < best.size(); ++i) {
    if (best[i]) order.push_back(i);
  }
  // A limit of 0 returns nothing. The final index comparison keeps the adding order among full
  // ties.
  const std::size_t shown = std::min(limit, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                    [&best](std::size_t a, std::size_t b) {
                      if (best[a]->fit != best[b]->fit) return best[a]->fit < best[b]->fit;
                      if (best[a]->lengthGap != best[b]->lengthGap)
                        return best[a]->lengthGap < best[b]->lengthGap;
                      return a < b;
                    });
  std::vector<BrandMatch> matches;
  for (std::size_t i = 0; i < shown; ++i) {
    BrandMatch match = m_brands[order[i]];
    match.fit = best[order[i]]->fit;
    matches.push_back(std::move(match));
  }
  return matches;
}

}  // namespace brisvane
