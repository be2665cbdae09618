#pragma once
// The line the window's end messages add about what a run produced, as the
// user reads it.
#include <string>

namespace brisvane::test {

struct Produced {
  int rows = 0;
  int photos = 0;
  int skipped = 0;
  int gone = 0;
  int failedPhotos = 0;
  int replaced = -1;  // told for a code page 932 file only (-1: not told)
};

inline std::string ProducedText(const Produced& p, const std::string& file) {
  std::string line = std::to_string(p.rows) + "件を保存しました（画像 " + std::to_string(p.photos) +
                     "枚、取得できなかった商品 " + std::to_string(p.skipped) +
                     "件、削除済みの商品 " + std::to_string(p.gone) + "件、保存できなかった画像 " +
                     std::to_string(p.failedPhotos) + "枚";
  if (p.replaced >= 0) line += "、「?」に置き換えた文字 " + std::to_string(p.replaced) + "字";
  return line + "）: " + file;
}

}  // namespace brisvane::test
