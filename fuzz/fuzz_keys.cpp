// The key decoder on any byte stream, split anywhere, at any timing: every key is
// well formed, there are never more keys than bytes, nothing stays pending once the
// Escape delay has passed, and only the pauses matter, never how reads split the bytes.

#include <vector>

#include "console/KeyDecoder.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace meriskad::fuzz {
namespace {

using std::chrono::seconds;

constexpr TimePoint kStart = TimePoint(std::chrono::hours(1));
// Fewer bytes than the decoder's queue holds keys, so a whole group never overflows it.
constexpr std::size_t kLongestInput = KeyDecoder::kMaxQueuedKeys;

void takeAll(KeyDecoder& decoder, std::vector<KeyString>& into) {
  while (auto key = decoder.take())
    into.push_back(*key);
}

void checkKey(const KeyString& key) {
  const bool plain = key.size() == 1 && key.bytes()[0] != '\0';
  const bool extended = key.size() == 2 && key.bytes()[0] == '\0';
  check(plain || extended, "malformed key");
}

// What a terminal sends for ordinary keys, without escapes or characters outside ASCII.
std::vector<KeyString> plainKeysOf(std::string_view bytes) {
  std::vector<KeyString> keys;
  for (const char byte : bytes) {
    if (byte == '\0') continue;
    const char key = byte == '\n' ? '\r' : byte == '\x7f' ? '\b' : byte;
    keys.emplace_back(key);
  }
  return keys;
}

bool onlyPlainBytes(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    if (b == 0x1b || b >= 0x80) return false;
  }
  return true;
}

}  // namespace

void keysOneInput(std::string_view data) {
  const std::vector<TypedChunk> chunks = readTypedChunks(data.substr(0, kLongestInput));

  // As the console reads them: each read fed when it arrives, then expired at once.
  // With the wheel wanted, as at the end menu, so that its keys are checked too.
  KeyDecoder decoder;
  decoder.setWheelWanted(true);
  std::vector<KeyString> keys;
  TimePoint now = kStart;
  std::size_t fed = 0;
  // The same bytes grouped at every pause of the Escape delay or more, each group fed whole.
  std::vector<std::string> groups(1);
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    now += chunks[i].gap;
    if (i > 0 && chunks[i].gap >= KeyDecoder::kEscapeDelay) groups.emplace_back();
    groups.back() += chunks[i].bytes;
    decoder.feed(chunks[i].bytes, now);
    decoder.expire(now);
    fed += chunks[i].bytes.size();
    if (const auto deadline = decoder.expiryDeadline())
      check(*deadline > now && *deadline <= now + KeyDecoder::kEscapeDelay, "odd expiry deadline");
    takeAll(decoder, keys);
  }
  decoder.expire(now + seconds(1));
  check(!decoder.expiryDeadline(), "still pending after the Escape delay");
  takeAll(decoder, keys);

  check(keys.size() <= fed, "more keys than bytes");
  for (const KeyString& key : keys)
    checkKey(key);

  std::vector<KeyString> grouped;
  for (const std::string& group : groups) {
    KeyDecoder fresh;
    fresh.setWheelWanted(true);
    fresh.feed(group, kStart);
    fresh.expire(kStart + seconds(1));
    std::vector<KeyString> groupKeys;
    takeAll(fresh, groupKeys);
    if (onlyPlainBytes(group))
      check(groupKeys == plainKeysOf(group), "ordinary keys not passed on as typed");
    grouped.insert(grouped.end(), groupKeys.begin(), groupKeys.end());
  }
  check(grouped == keys, "the way reads split the bytes changed the keys");
}

}  // namespace meriskad::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meriskad::fuzz::keysOneInput(meriskad::fuzz::asText({data, size}));
  return 0;
}
