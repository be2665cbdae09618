#include "cli/CollectOptions.h"

#include "export/CsvFormat.h"

#include "run/StartChecks.h"

#include <CLI/CLI.hpp>

#include "cli/CommandLine.h"
#include "cli/ValueChecks.h"

namespace brisvane::cli {

// Lengths and digits as the window's boxes hold them.
void AddCollectOptions(CLI::App& command, CollectOptions& o) {
  command.add_option("--out", o.out, "出力するCSVファイル（拡張子のない名前には .csv を付けます）")
      ->type_name("FILE")
      ->required()
      ->check(NotEmpty());
  AddDataDirOption(command, o.dataDir);
  command.add_option("--keyword", o.keyword, "キーワード（30文字まで）")
      ->type_name("TEXT")
      ->check(BoxText(30));
  command.add_option("--brand", o.brand, "ブランド名。参照データにある名前（30文字まで）")
      ->type_name("NAME")
      ->check(BoxText(30));
  command.add_option("--price-min", o.priceMin, "最低価格（7桁まで）")
      ->type_name("N")
      ->check(Digits(7));
  command.add_option("--price-max", o.priceMax, "最高価格（7桁まで）")
      ->type_name("N")
      ->check(Digits(7));
  command
      .add_option("--shipping", o.shipping,
                  "送料負担: 0 指定なし、1 送料込み（出品者負担）、2 着払い（購入者負担）")
      ->type_name("0..2")
      ->check(WholeNumber(0, 2))
      ->capture_default_str();
  command.add_option("--status", o.status, "販売状況: 0 指定なし、1 販売中、2 売り切れ")
      ->type_name("0..2")
      ->check(WholeNumber(0, 2))
      ->capture_default_str();
  command
      .add_option("--order", o.order,
                  "出力順序: 0 おすすめ順、1 価格の安い順、2 価格の高い順、3 出品の新しい順、"
                  "4 いいね！の多い順")
      ->type_name("0..4")
      ->check(WholeNumber(0, 4))
      ->capture_default_str();
  command
      .add_option("--condition", o.conditions,
                  "商品の状態（繰り返して複数指定）: 1 新品、未使用／2 未使用に近い／"
                  "3 目立った傷等なし／4 やや傷等あり／5 傷等あり／6 状態が悪い")
      ->type_name("1..6")
      ->check(WholeNumber(1, 6))
      ->allow_extra_args(false);
  command
      .add_option("--top", o.top,
                  "大分類: categories が表示する番号か名前（レディース など）。0 はすべての分類")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->capture_default_str();
  command
      .add_option(
          "--node", o.nodes,
          "--top の中の分類: categories --top N が表示する番号か名前（\"靴\"、\"スニーカー\" "
          "または \"靴 > スニーカー\"）。繰り返して複数指定。子のある分類はその子すべて")
      ->type_name("N|NAME")
      ->check(NotEmpty())
      ->allow_extra_args(false);
  command.add_option("--count", o.count, "分類ごと（出品者なら全体）の取得件数（1〜99999）")
      ->type_name("N")
      ->check(WholeNumber(1, CountCeiling))
      ->capture_default_str();
  command
      .add_option_function<std::string>(
          "--seller", [&o](const std::string& v) { o.seller = v; },
          "検索の代わりにこの出品者の出品を取得します（IDかプロフィールのアドレス、46文字まで）")
      ->type_name("ID_OR_URL")
      ->check(BoxText(kSellerTextMaxLength));
  command
      .add_option_function<std::string>(
          "--photos", [&o](const std::string& v) { o.photos = v; },
          "各商品の画像もこのフォルダーに保存します")
      ->type_name("DIR");
  command
      .add_option("--encoding", o.encoding,
                  "CSVの文字コード: utf-8 はBOM付きUTF-8ですべての文字を残し、cp932 は"
                  "コードページ932（Shift_JIS）で書きます")
      ->check(CLI::Validator(
          [](std::string& v) {
            return ParseCsvEncoding(v) ? std::string()
                                       : "「" + v +
                                             "」は使えません。cp932（shift_jis、sjis）か "
                                             "utf-8（utf8）を指定してください";
          },
          ""))
      ->type_name("cp932|utf-8")
      ->default_str(std::string(kPlatformCsvEncoding == CsvEncoding::Cp932 ? "cp932" : "utf-8") +
                    "、--resume ではファイルの文字コード");
  command.add_flag("--formula-guard", o.formulaGuard,
                   "= + - @ タブ CR で始まる値の前にアポストロフィを付け、表計算ソフトが"
                   "数式として実行しないようにします");
  command.add_flag("--no-shops", o.noShops, "Shops の商品を除き、個人の出品だけを検索します");
  command.add_flag("--resume", o.resume,
                   "既存のファイルを同じ文字コードで続けます: ファイルにある商品は省き、"
                   "行を後ろに加えます（指定しなければファイルを置き換えます）");
  command
      .add_option("--skip-known", o.skipKnown,
                  "このプログラムが書いたCSVファイル（どちらの文字コードでも）: その商品は"
                  "取得せず行にもしません。繰り返して複数指定")
      ->type_name("FILE")
      ->allow_extra_args(false);
  command
      .add_option("--known-streak", o.knownStreak,
                  "--resume か --skip-known と --order 3 のとき、取得済みの商品が N 件続いたら"
                  "その分類の検索を終えます（0: 途中で終えない）")
      ->type_name("N")
      ->check(WholeNumber(0, CountCeiling))
      ->capture_default_str();
  command.add_flag("--xlsx", o.xlsx,
                   "終わりにCSVの行をExcelブック（.xlsx）としても隣に書きます: 件数は数値、"
                   "アドレスはリンク、ほかはすべて文字列");
  command
      .add_option_function<std::string>(
          "--report", [&o](const std::string& v) { o.report = v; },
          "終わりに取得結果を1ページのHTMLに書きます: 日時と条件、件数、価格の分布、"
          "新しい商品の一覧（出品の新しい順）")
      ->type_name("FILE.html");
}

}  // namespace brisvane::cli
