#pragma once
// The words a finished run is told in: the command line's summary line and
// the window's end messages say the same counts the same way.
#include <cstddef>
#include <filesystem>
#include <string>

#include "export/CsvFormat.h"
#include "run/CollectionWorker.h"

namespace brisvane {

// "取得できなかった商品 N件、削除済みの商品 N件、保存できなかった画像 N枚"
std::string ItemCountsText(const RunSummary& summary);

// "「?」に置き換えた文字 N字": characters a code page 932 file could not hold.
std::string ReplacedCharactersText(std::size_t replaced);

// The last line of `collect`, naming the file written. note: further counts,
// each starting with "、"; cancelled: the run was cancelled, which the line
// ends by saying.
std::string SummaryLine(const RunSummary& summary, const std::filesystem::path& outputFile,
                        const std::string& note = {}, bool cancelled = false);

namespace messages {
// What a run produced, for the window's end messages: the rows, the photos
// saved, the item counts and, in code page 932, the characters replaced;
// file: the name of the file the user chose; note: further counts, each
// starting with "、".
std::string ProducedLine(const RunSummary& summary, CsvEncoding encoding, const std::string& file,
                         const std::string& note = {});
}  // namespace messages

}  // namespace brisvane
