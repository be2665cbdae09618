/*
 * Declares the options of the collect command on a CLI11 command and binds each one to a field of
 * a CollectOptions, which must outlive parsing because the bindings hold references to it. Each
 * enumerated option is driven by its choice table from Choices<E>(). The same table yields the
 * help list, the range shown as the type name, the name check and the default shown. Parsing maps
 * the accepted name back with ChoiceNamed. The checks here cover only lengths, digits, ranges and
 * encoding names.
 */
#include "cli/CollectOptions.h"

#include "export/CsvFormat.h"

#include "run/SearchChoices.h"
#include "run/StartChecks.h"

#include <CLI/CLI.hpp>

#include "cli/CommandLine.h"
#include "cli/ValueChecks.h"

namespace brisvane::cli {
namespace {

// Gives the cliName of every table entry, in table order, as the set of names ChoiceName accepts.
template <class E>
std::vector<std::string> CliNames() {
  std::vector<std::string> names;
  for (const Choice<E>& choice : Choices<E>()) names.emplace_back(choice.cliName);
  return names;
}

// "0..2"
template <class E>
std::string ChoiceRange() {
  // Takes only the first and last entries, so the text reads as a range only while the table's
  // names run in order; the table must hold at least one entry.
  return std::string(Choices<E>().front().cliName) + ".." +
         std::string(Choices<E>().back().cliName);
}

// "0 指定なし、1 販売中、2 売り切れ": a label wholly in brackets stands for
// no choice and is given bare.
template <class E>
std::string ChoiceHelp(std::string_view separator) {
  std::string help;
  for (const Choice<E>& choice : Choices<E>()) {
    std::string_view label = choice.label;
    // A full-width bracket is three bytes in UTF-8. A label such as （指定なし） of 18 bytes therefore
    // keeps the 12 bytes from offset 3. The search from position 1 leaves a label with a second
    // opening bracket, such as （a）（b）, untouched.
    if (label.starts_with("（") && label.ends_with("）") &&
        label.find("（", 1) == std::string_view::npos) {
      label = label.substr(std::string_view("（").size(),
                           label.size() - 2 * std::string_view("（").size());
    }
    if (!help.empty()) help += separator;
    help += std::string(choice.cliName) + " " + std::string(label);
  }
  return help;
}

// An option choosing one entry of a choice table by its name.
template <class E>
void AddChoiceOption(CLI::App& command, const std::string& name, E& value, std::string_view what) {
  // The callback dereferences ChoiceNamed without a test because CLI11 runs the check below first
  // and passes on only names it accepted. The default shown is read from value as it stands when
  // the option is declared, so the field's initialiser decides it.
  command
      .add_option_function<std::string>(
          name, [&value](const std::string& v) { value = *ChoiceNamed<E>(v); },
          std::string(what) + ": " + ChoiceHelp<E>("、"))
      ->type_name(ChoiceRange<E>())
      ->check(ChoiceName(CliNames<E>()))
      ->default_str(std::string(ChoiceOf(value).cliName));
}

}  // namespace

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
  AddChoiceOption(command, "--shipping", o.shipping, "送料負担");
  AddChoiceOption(command, "--status", o.status, "販売状況");
  AddChoiceOption(command, "--order", o.order, "出力順序");
  // Each name given is appended, so repeating --condition builds the list in command-line order,
  // duplicates included. allow_extra_args(false) makes each occurrence take exactly one word, so a
  // following word is not read as another condition.
  command
      .add_option_function<std::vector<std::string>>(
          "--condition",
          [&o](const std::vector<std::string>& names) {
            for (const std::string& name : names)
              o.conditions.push_back(*ChoiceNamed<ItemCondition>(name));
          },
          "商品の状態（繰り返して複数指定）: " + ChoiceHelp<ItemCondition>("／"))
      ->type_name(ChoiceRange<ItemCondition>())
      ->check(ChoiceName(CliNames<ItemCondition>()))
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
  // A function option leaves seller unset unless the option appears, and the run tells seller mode
  // from a search by that. A plain string could not tell an absent option from one given empty.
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
  // The validator accepts by returning an empty string and refuses with the message; the text is
  // kept as typed. Left empty, o.encoding means no choice, which is why the default shown is a
  // description rather than a value.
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
  // Its range starts at 0, unlike --count, because 0 is the value that turns the streak off.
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
