#pragma once

#include <string_view>

#include "art/ArtFileReader.hpp"
#include "art/LoadFailure.hpp"
#include "art/RecordTable.hpp"

namespace meriskad {

// Reads the named file into table. The name is opened exactly as given; if no such file
// exists, a match that ignores ASCII letter case is tried. Throws LoadFailure when the
// file cannot be opened or read, is empty, or starts with byte 26; table is then
// untouched. Reading stops at the first byte 26 or once the table is full.
// `interrupted` is asked whenever a signal cuts the open or a read short; true abandons
// the load as a failure (see ArtFileReader).
void loadArtFile(RecordTable& table, std::string_view name,
                 const ArtFileReader::Interrupted& interrupted = {});

// The records that a file holding data would load into: the same rules, without a file.
// Empty data gives an empty table here; it is loadArtFile that refuses it.
RecordTable splitIntoRecords(std::string_view data);

}  // namespace meriskad
