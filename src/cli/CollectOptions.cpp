#include "cli/CollectOptions.h"

#include "export/CsvFormat.h"

#include "run/StartChecks.h"

#include <CLI/CLI.hpp>

#include "cli/CommandLine.h"
#include "cli/ValueChecks.h"

namespace brisvane::cli {

// Lengths and digits as the window's boxes hold them.
void AddCollectOptions(CLI::App& command, CollectOptions& o) {
  command.add_option("--out", o.out, "the CSV file (\".csv\" is added to a name without it)")
      ->type_name("FILE")
      ->required()
      ->check(NotEmpty());
  AddDataDirOption(command, o.dataDir);
  command.add_option("--keyword", o.keyword, "keyword, up to 30 characters")
      ->type_name("TEXT")
      ->check(BoxText(30));
  command
      .add_option("--brand", o.brand, "brand name as the database knows it, up to 30 characters")
      ->type_name("NAME")
      ->check(BoxText(30));
  command.add_option("--price-min", o.priceMin, "lowest price, up to 7 digits")
      ->type_name("N")
      ->check(Digits(7));
  command.add_option("--price-max", o.priceMax, "highest price, up to 7 digits")
      ->type_name("N")
      ->check(Digits(7));
  command.add_option("--shipping", o.shipping, "0 any, 1 seller pays, 2 buyer pays")
      ->type_name("0..2")
      ->check(WholeNumber(0, 2))
      ->capture_default_str();
  command.add_option("--status", o.status, "0 any, 1 on sale, 2 sold out")
      ->type_name("0..2")
      ->check(WholeNumber(0, 2))
      ->capture_default_str();
  command
      .add_option(
          "--order", o.order,
          "0 recommended (おすすめ順), 1 price low (価格の安い順), 2 price high (価格の高い順), "
          "3 newest (出品の新しい順), 4 likes (いいね！の多い順)")
      ->type_name("0..4")
      ->check(WholeNumber(0, 4))
      ->capture_default_str();
  command
      .add_option("--condition", o.conditions,
                  "item condition, repeatable: 1 新品、未使用, 2 未使用に近い, 3 目立った傷等なし, "
                  "4 やや傷等あり, 5 傷等あり, 6 状態が悪い")
      ->type_name("1..6")
      ->check(WholeNumber(1, 6))
      ->allow_extra_args(false);
  command
      .add_option("--top", o.top,
                  "top category, its position or its name as 'categories' lists it (0: all; "
                  "レディース, say)")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->capture_default_str();
  command
      .add_option("--node", o.nodes,
                  "category of the --top tree, its position or its name as 'categories --top N' "
                  "lists it (\"靴\", \"スニーカー\" or \"靴 > スニーカー\"; repeatable; a parent "
                  "stands for its children)")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->allow_extra_args(false);
  command.add_option("--count", o.count, "items per category, 1 to 99999")
      ->type_name("N")
      ->check(WholeNumber(1, CountCeiling))
      ->capture_default_str();
  command
      .add_option_function<std::string>(
          "--seller", [&o](const std::string& v) { o.seller = v; },
          "collect this seller's listings instead of searching (up to 46 characters)")
      ->type_name("ID_OR_URL")
      ->check(BoxText(kSellerTextMaxLength));
  command
      .add_option_function<std::string>(
          "--photos", [&o](const std::string& v) { o.photos = v; },
          "also save every item's photos into this folder")
      ->type_name("DIR");
  command
      .add_option("--encoding", o.encoding,
                  std::string("utf-8 writes UTF-8 with a byte-order mark, keeping every character; "
                              "cp932 writes code page 932. Default: ") +
                      (kPlatformCsvEncoding == CsvEncoding::Cp932 ? "cp932" : "utf-8") +
                      ", and with --resume the file's own")
      ->check(CLI::Validator(
          [](std::string& v) {
            return ParseCsvEncoding(v) ? std::string()
                                       : "「" + v +
                                             "」は使えません。cp932（shift_jis、sjis）か "
                                             "utf-8（utf8）を指定してください";
          },
          ""))
      ->type_name("cp932|utf-8");
  command.add_flag("--formula-guard", o.formulaGuard,
                   "put an apostrophe before a value starting with = + - @ tab or CR, so a "
                   "spreadsheet never runs it as a formula");
  command.add_flag("--no-shops", o.noShops,
                   "leave Shops products out: searches ask for personal listings only");
  command.add_flag("--resume", o.resume,
                   "continue an existing FILE in its encoding: add to its rows, skipping the "
                   "items it holds (otherwise FILE is replaced)");
  command
      .add_option("--skip-known", o.skipKnown,
                  "a CSV file this program wrote, in either encoding: its items are not asked for "
                  "and get no row (repeatable)")
      ->type_name("FILE")
      ->allow_extra_args(false);
  command
      .add_option("--known-streak", o.knownStreak,
                  "with --resume or --skip-known and --order 3: a category's search ends after N "
                  "known items in a row (0: never early)")
      ->type_name("N")
      ->check(WholeNumber(0, CountCeiling))
      ->capture_default_str();
  command.add_flag(
      "--xlsx", o.xlsx,
      "at the end also write FILE's rows as an Excel workbook beside it (.xlsx): counts "
      "as numbers, addresses as links, every other cell as text");
  command
      .add_option_function<std::string>(
          "--report", [&o](const std::string& v) { o.report = v; },
          "at the end write the run's result as one HTML page: conditions, counts, a price "
          "histogram and the new rows, newest first")
      ->type_name("FILE.html");
}

}  // namespace brisvane::cli
