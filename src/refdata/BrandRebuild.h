#pragma once
// The brand rebuild: the brand-list answer to T04_Brand rows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "refdata/RebuildResult.h"
#include "refdata/ReferenceDatabase.h"

namespace brisvane {

// The brands of a brand-list answer, in the answer's order.
struct BrandList {
  std::vector<BrandRow> brands;  // those with a code, each code once
  int counted = 0;               // every brand entry, with a code or not
  int withoutCode = 0;           // entries left out for an ID that is not a whole number
  int duplicates = 0;            // entries left out for a code met before
  int nulRemoved = 0;            // NUL characters taken out of names
};

enum class BrandListStatus {
  Read,
  Incomplete,   // not one complete JSON document: cut short, empty or not JSON
  OtherLayout,  // JSON, but not data[].brands[] of brand objects
};

struct BrandListRead {
  BrandListStatus status = BrandListStatus::Incomplete;
  BrandList list;
};

// Reads the answer's JSON: result, data[{brand_initial, brands[{id, name,
// sub_name}]}], meta. Names are taken as the JSON gives them (escapes decoded,
// commas kept), trimmed, with apostrophes as "’"; a missing or null name is
// empty. An id given as a number or as a quoted whole number is the code; an
// entry whose id is null, missing or anything else is counted, not written.
// A code met again keeps its first entry; the others are counted as
// duplicates. Pure.
BrandListRead ReadBrandList(std::string_view answer);

// Reads the brand data set: {"itemBrands":[{id, name, subname, initial,
// jaPronunciation, nameJaFurigana}]}. Name is the katakana reading
// (nameJaFurigana, else jaPronunciation, else the name shown), SubName the
// name the site shows; subname and the other reading, where they differ, are
// further spellings. IDs and names as for ReadBrandList. Pure.
BrandListRead ReadBrandDataSet(std::string_view answer);

// Downloads the brand data set (with a fresh DPoP proof), reads it and, when
// it held brands and does not shrink the table (or the shrink was confirmed),
// replaces T04_Brand in one transaction. Otherwise the old rows stay. When
// the site refuses the data set (a 4xx answer), the brand list is
// downloaded instead (waiting 500 ms after it) and read the same way; the
// closing message says which source was used, and how many entries were left
// out and why.
RebuildResult RebuildBrandTable(ReferenceDatabase& db, const RebuildContext& context);

}  // namespace brisvane
