// Brand names compared the way people type them.
#include <gtest/gtest.h>

#include "text/BrandKey.h"

namespace brisvane {
namespace {

TEST(BrandKey, TypedFormsMeetTheStoredOnes) {
  const struct {
    const char* typed;
    const char* stored;
  } same[] = {
      {"ＮＩＫＥ", "NIKE"},   // full-width Latin, as an input method types it
      {"nike", "NIKE"},       // letter case
      {"ﾅｲｷ", "ナイキ"},      // half-width katakana
      {"ないき", "ナイキ"},   // hiragana
      {"ﾀﾞｲｿｰ", "ダイソー"},  // sound marks joined to their kana
      {"ﾊﾟﾀｺﾞﾆｱ", "パタゴニア"},
      {"ｳﾞｨﾄﾝ", "ヴィトン"},
      {"ザノースフェイス", "ザ ノースフェイス"},  // blanks
      {"ザ　ノース・フェイス", "ザ ノースフェイス"},
      {"ｻﾞ･ﾉｰｽ･ﾌｪｲｽ", "ザ ノースフェイス"},  // 「･」 too
      {"the north face", "THE NORTH FACE"},
      {"Levi's", "Levi’s"},  // either apostrophe, or none
      {"Levis", "Levi’s"},
      {"ＣÉＬＩＮＥ", "céline"},
  };
  for (const auto& c : same) {
    EXPECT_EQ(BrandKeysOf(c.typed).full, BrandKeysOf(c.stored).full) << c.typed;
  }
  EXPECT_NE(BrandKeysOf("ナイキ").full, BrandKeysOf("ナイギ").full);
  EXPECT_EQ(BrandKeysOf("ﾅｲｷ").full, "ナイキ");
}

TEST(BrandKey, ALeadingArticleThatStandsApartIsOptional) {
  const struct {
    const char* name;
    const char* withoutArticle;  // nullptr: none
  } cases[] = {
      {"ザ ノースフェイス", "ノースフェイス"},
      {"ザ・ノース・フェイス", "ノースフェイス"},
      {"THE NORTH FACE", "northface"},
      {"ザラ", nullptr},  // part of the name
      {"Theory", nullptr},
      {"THE", nullptr},  // the article alone is the name
      {"ザ ", nullptr},
  };
  for (const auto& c : cases) {
    const BrandKeys keys = BrandKeysOf(c.name);
    if (c.withoutArticle) {
      ASSERT_TRUE(keys.withoutArticle) << c.name;
      EXPECT_EQ(*keys.withoutArticle, c.withoutArticle) << c.name;
    } else {
      EXPECT_FALSE(keys.withoutArticle) << c.name;
    }
  }
}

TEST(BrandKey, OneEditAndMalformedText) {
  EXPECT_TRUE(WithinOneEdit("ノースフェイス", "ノースフェース"));  // one substituted
  EXPECT_TRUE(WithinOneEdit("nike", "nikee"));
  EXPECT_TRUE(WithinOneEdit("nike", "mike"));
  EXPECT_TRUE(WithinOneEdit("nike", "nike"));
  EXPECT_FALSE(WithinOneEdit("nike", "kine"));
  EXPECT_FALSE(WithinOneEdit("nike", "ni"));
  EXPECT_TRUE(WithinOneEdit("ナイキ", "ナニキ"));  // characters that share their first bytes
  EXPECT_TRUE(WithinOneEdit("ナイキ", "ナイ"));
  EXPECT_FALSE(WithinOneEdit("ナイキ", "ニイカ"));
  EXPECT_EQ(CharacterCount("aナ𠮷"), 3u);
}

}  // namespace
}  // namespace brisvane
