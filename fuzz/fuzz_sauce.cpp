// The SAUCE reader on any bytes: never reads outside them, the art ends where the record
// and its comments begin, every text stays inside its field, and the answer does not
// depend on how much more of the file than the tail it is given. What the viewer then
// tells of the record holds no control byte, and its box fits above the end menu.

#include <string>

#include "art/ArtInfo.hpp"
#include "art/Sauce.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "screens/InfoBox.hpp"

namespace meriskad::fuzz {
namespace {

void checkScan(std::string_view file) {
  const std::string_view tail = file.substr(file.size() - std::min(file.size(), kSauceTailSize));
  const SauceScan scan = findSauce(tail, file.size());
  const SauceScan whole = findSauce(file, file.size());
  check(scan.artEnd == whole.artEnd && scan.record.has_value() == whole.record.has_value(),
        "the tail and the whole file disagree");
  if (!scan.record) {
    check(scan.artEnd == file.size(), "art cut short without a record");
    return;
  }
  const SauceRecord& sauce = *scan.record;
  check(file.substr(file.size() - kSauceRecordSize, 7) == "SAUCE00", "record without its ID");
  const std::size_t block =
      sauce.comments.empty() ? 0 : kSauceCommentHeaderSize + sauce.comments.size() * 64;
  check(scan.artEnd == file.size() - kSauceRecordSize - block, "art end is not the block's start");
  check(sauce.title.size() <= 35 && sauce.author.size() <= 20 && sauce.group.size() <= 20 &&
            sauce.fontName.size() <= 22,
        "text longer than its field");
  check(sauce.comments.size() <= kSauceMaxComments, "too many comments");
  for (const std::string& line : sauce.comments)
    check(line.size() <= kSauceCommentLineSize, "comment longer than its line");
  if (sauce.date) {
    check(sauce.date->month >= 1 && sauce.date->month <= 12 && sauce.date->day >= 1 &&
              sauce.date->day <= 31,
          "date out of range");
  }
  ArtDetails details;
  details.fileName = std::string(file.substr(0, 64));  // any bytes as a name, too
  details.sauce = sauce;
  for (const IceColours ice : {IceColours::asRecorded, IceColours::on, IceColours::off}) {
    const std::vector<InfoField> fields = describeArt(details, ice);
    for (const char byte : infoText(fields)) {
      const auto b = static_cast<unsigned char>(byte);
      check(b >= 0x20 || b == '\n', "a control byte in the printed fields");
      check(b != 0x7F, "DEL in the printed fields");
    }
    const CellBox box = infoBox(fields);
    check(box.fitsScreen() && box.topLeft.row + box.rows() - 1 <= kInfoBoxMostRows,
          "the box does not fit above the end menu");
  }
}

}  // namespace

void sauceOneInput(std::string_view data) {
  checkScan(data);
  // Random bytes almost never hold an ID in the right place: plant one, and a comment
  // header where the count puts it, so the fuzzer reaches the fields and the block.
  if (data.size() < kSauceRecordSize) return;
  std::string planted(data);
  const std::size_t record = planted.size() - kSauceRecordSize;
  planted.replace(record, 7, "SAUCE00");
  checkScan(planted);
  const std::size_t count = static_cast<std::uint8_t>(planted[record + 104]);
  const std::size_t block = kSauceCommentHeaderSize + count * kSauceCommentLineSize;
  if (count > 0 && block <= record) {
    planted.replace(record - block, 5, "COMNT");
    checkScan(planted);
  }
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::sauceOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
