/*
 * Unit tests for the checks run before a search starts: seller id normalisation, output file
 * naming, the category tree, and RunStartChecks. RunStartChecks reads a StartForm, rewrites some
 * of its fields in place, fills a StartValues and returns a result whose Cause() names the message
 * of a refusal and whose Ok() reports success. The brand lookup is passed in as a callable that
 * maps the brand text to a code, with an empty string for an unknown brand. Several tests reuse
 * one form across calls, so each step depends on the fields set by the steps before it.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "run/CategoryRows.h"
#include "run/StartChecks.h"
#include "platform/PathText.h"

namespace brisvane {
namespace {

// Brand lookups are covered with a real database elsewhere; these checks run
// with an empty brand box and never reach the lookup.
std::string UnusedLookup(const std::string&) {
  // ADD_FAILURE records the failure but lets the test go on, so an unexpected lookup is reported
  // without hiding the remaining expectations.
  ADD_FAILURE() << "no lookup expected";
  return {};
}

// An accepted text comes back as bare digits: surrounding spaces are dropped and a profile address
// is reduced to its number. The shown accepted lengths are 9 and 10 digits; 8 and 11 digits, all
// zeros, an upper-case scheme and trailing or foreign host text are refused.
TEST(SellerId, NormalisationByTable) {
  struct Case {
    const char* text;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"123456789", "123456789"},
      {" 1234567890 ", "1234567890"},
      {"https://jp.mercari.com/user/profile/123456789", "123456789"},
      {"https://jp.mercari.com/user/profile/1234567890", "1234567890"},
      {"12345678", nullptr},
      {"12345678901", nullptr},
      {"0000000000", nullptr},
      {"HTTPS://jp.mercari.com/user/profile/123456789", nullptr},
      {"12345678a", nullptr},
      // Decimal digits only: a floating-point reader would take these.
      {"0x1234567", nullptr},
      {"nan(12345)", nullptr},
      {"+12345678", nullptr},
      {"1.2345678", nullptr},
      {"1e1000000", nullptr},
      // Longer than the longest profile address: refused, not cut.
      {"https://jp.mercari.com/user/profile/1234567890/", nullptr},
      {"https://jp.mercari.com.example/user/profile/1234567890", nullptr},
  };
  for (const auto& c : cases) {
    auto id = NormaliseSellerId(c.text);
    if (c.expected) {
      // ASSERT rather than EXPECT, because dereferencing an empty optional on the next line would
      // be undefined.
      ASSERT_TRUE(id) << c.text;
      EXPECT_EQ(*id, c.expected) << c.text;
    } else {
      // value_or prints the id that was wrongly accepted, or nothing if the call returned empty.
      EXPECT_FALSE(id) << c.text << " gave " << id.value_or("");
    }
  }
}

// A blank seller text gets its own message, separate from the message for a malformed one. On
// success the normalised id is written back into form.sellerText, and no category list is built
// even though a leaf position is checked.
TEST(StartChecks, SellerModeMessagesAndWriteBack) {
  StartValues out;
  StartForm form;
  form.sellerMode = true;
  form.sellerText = "   ";
  EXPECT_EQ(RunStartChecks(form, UnusedLookup, out).Cause(), messages::kSellerEmpty);
  form.sellerText = "12345678";
  EXPECT_EQ(RunStartChecks(form, UnusedLookup, out).Cause(), messages::kSellerMalformed);
  form.sellerText = "https://jp.mercari.com/user/profile/987654321";
  form.checkedLeafPositions = {3};
  EXPECT_TRUE(RunStartChecks(form, UnusedLookup, out).Ok());
  EXPECT_EQ(form.sellerText, "987654321");
  EXPECT_TRUE(out.categoryNodes.empty()) << "seller mode does not build the category list";
}

// A reversed pair such as 5000 and 300 is swapped in the form itself. When one bound is empty
// nothing is swapped. Checked leaf positions are copied to out.categoryNodes in the same order.
TEST(StartChecks, PricesSwapOnlyWhenBothGiven) {
  StartValues out;
  StartForm form;
  form.priceMin = "5000";
  form.priceMax = "300";
  form.checkedLeafPositions = {4, 9};
  EXPECT_TRUE(RunStartChecks(form, UnusedLookup, out).Ok());
  EXPECT_EQ(form.priceMin, "300");
  EXPECT_EQ(form.priceMax, "5000");
  EXPECT_EQ(out.categoryNodes, (std::vector<int>{4, 9}));

  form.priceMin = "5000";
  form.priceMax = "";
  EXPECT_TRUE(RunStartChecks(form, UnusedLookup, out).Ok());
  EXPECT_EQ(form.priceMin, "5000");
  EXPECT_EQ(form.priceMax, "");
}

// With image saving on, a blank folder and a folder that does not exist give different messages.
// An existing folder is accepted after trimming and stored back with the system separator
// appended. The process id keeps parallel runs from sharing the folder.
TEST(StartChecks, PhotoFolder) {
  StartValues out;
  StartForm form;
  form.saveImages = true;
  form.imageDir = "  ";
  EXPECT_EQ(RunStartChecks(form, UnusedLookup, out).Cause(), messages::kPhotoFolderEmpty);
  form.imageDir = "/no/such/folder/anywhere";
  EXPECT_EQ(RunStartChecks(form, UnusedLookup, out).Cause(), messages::kPhotoFolderMissing);
  // A folder with Japanese letters; the system's separator is added.
  const auto dir =
      std::filesystem::temp_directory_path() / PathFromUtf8("写真-" + std::to_string(::getpid()));
  std::filesystem::create_directory(dir);
  form.imageDir = " " + PathToUtf8(dir) + " ";
  EXPECT_TRUE(RunStartChecks(form, UnusedLookup, out).Ok());
  EXPECT_EQ(form.imageDir,
            PathToUtf8(dir) + static_cast<char>(std::filesystem::path::preferred_separator));
  std::filesystem::remove(dir);
}

// ProposedFileName appends an underscore and the top category text with "/" removed ("A/B" becomes
// "AB"), except in seller mode. WithCsvExtension accepts a final ".CSV" in any case and otherwise
// appends ".csv", so ".txt" is kept and a ".csv" inside a folder name does not count.
TEST(OutputFile, NameExtensionAndDeletion) {
  StartForm form;
  EXPECT_EQ(ProposedFileName(form), "メルカリ商品一覧.csv");
  form.topCategory = 3;
  form.topCategoryText = "A/B";
  EXPECT_EQ(ProposedFileName(form), "メルカリ商品一覧_AB.csv");
  form.sellerMode = true;
  EXPECT_EQ(ProposedFileName(form), "メルカリ商品一覧.csv");

  EXPECT_EQ(WithCsvExtension("/tmp/list"), "/tmp/list.csv");
  EXPECT_EQ(WithCsvExtension("/tmp/list.CSV"), "/tmp/list.CSV");
  EXPECT_EQ(WithCsvExtension("/tmp/list.txt"), "/tmp/list.txt.csv");
  EXPECT_EQ(WithCsvExtension("/tmp/a.csv/list"), "/tmp/a.csv/list.csv");
}

// The tree is flat: each top node is followed by its children. Traced here: 0 is the first top
// node, 1 and 2 its children, 3 is the childless top node, 4 the last top node and 5 its child,
// giving 6 nodes. A top node's caption starts with a space.
TEST(CategoryTree, BuildAndLeafPositions) {
  std::vector<CategoryTreeRow> rows = {
      {"トップス", "Tシャツ", "11", "119"},
      {"トップス", "シャツ", "11", "120"},
      {"靴", "", "20", ""},
      {"バッグ", "トート", "30", "300"},
  };
  auto tree = BuildCategoryTree(rows);
  ASSERT_EQ(tree.size(), 6u);
  EXPECT_EQ(tree[0].caption, " トップス");
  EXPECT_EQ(tree[2].parent, 0);
  EXPECT_EQ(tree[2].code, "120");
  EXPECT_EQ(tree[3].level, 0);
  EXPECT_EQ(tree[5].parent, 4);
  // A parent stands for its children; a childless top node for itself.
  EXPECT_EQ(CheckedLeafPositions(tree, {0, 3, 4, 99}), (std::vector<int>{1, 2, 3, 5}));
  EXPECT_EQ(CheckedLeafPositions(tree, {}), std::vector<int>{});
}

}  // namespace
}  // namespace brisvane

namespace brisvane {
namespace {

// The brand check still runs in seller mode. The lookup receives the text with its spaces
// untrimmed, which is why the known lambda matches the padded text. A blank brand passes and
// leaves out.brandCode empty, replacing the code set by the previous call.
TEST(StartChecks, BrandRefusedEvenInSellerMode) {
  StartValues out;
  StartForm form;
  form.brandText = " ナイキ ";
  form.sellerMode = true;
  form.sellerText = "123456789";
  auto unknown = [](const std::string&) { return std::string(); };
  EXPECT_EQ(RunStartChecks(form, unknown, out).Cause(), messages::kBrandUnknown);
  auto known = [](const std::string& text) {
    return text == " ナイキ " ? std::string("2156") : std::string();
  };
  EXPECT_TRUE(RunStartChecks(form, known, out).Ok());
  EXPECT_EQ(out.brandCode, "2156");
  form.brandText = "   ";
  EXPECT_TRUE(RunStartChecks(form, unknown, out).Ok());
  EXPECT_EQ(out.brandCode, "");
}

}  // namespace
}  // namespace brisvane
