// The customizer's block search over a fuzzed file image, held in memory
// behind the file interface. The search reads the file in chunks of 2048
// bytes and carries its match across them; the answer must be the one that
// the same rule gives over the whole image at once: a byte that breaks a
// partial match is not tried again as the key's first byte, so a marker
// directly after a partial copy of itself is passed over, and nothing else
// is. For the display-settings marker, whose first byte occurs once in it,
// this is also checked against a plain search for the first occurrence.
// The region after the marker is read whole or the search reports it cut;
// a read error ends the search as the end of the file would; the file
// stands at the marker after success and at the start otherwise. Every
// read leaves the bytes past what it gave poisoned for AddressSanitizer, so
// a look at a byte past the end of the file is caught.
// Input: flags, the filler length (2 bytes), the start position (2), the
// region size (1), the read that fails (1), then the image's own bytes.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "customizer/block_file.h"
#include "shared/display_settings.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

using fuzz_support::fail;

constexpr size_t kHeaderSize = 7;

class MemoryFile : public CFileAccess {
 public:
  MemoryFile(std::string image, long failingRead) : image(std::move(image)), failingRead_(failingRead) {}
  long read(void* buffer, size_t count) override {
    ASAN_UNPOISON_MEMORY_REGION(buffer, count);
    if (atEnd_) fail("read again after the end without a seek");
    if (reads_++ == failingRead_) return -1;
    size_t n = 0;
    if (position_ < image.size()) n = std::min(count, image.size() - position_);
    std::memcpy(buffer, image.data() + std::min<size_t>(position_, image.size()), n);
    position_ += n;
    atEnd_ = count > 0 && n == 0;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(buffer) + n, count - n);
    return static_cast<long>(n);
  }
  long write(const void* buffer, size_t count) override {
    if (position_ + count > image.size()) image.resize(position_ + count);
    std::memcpy(image.data() + position_, buffer, count);
    position_ += count;
    return static_cast<long>(count);
  }
  bool seek(uint64_t position) override {
    position_ = position;
    atEnd_ = false;
    return true;
  }
  uint64_t position() override { return position_; }
  bool flushToDisk() override { return true; }
  void stopFailing() { failingRead_ = -1; }

  std::string image;

 private:
  uint64_t position_ = 0;
  bool atEnd_ = false;
  long reads_ = 0;
  long failingRead_;
};

// The search rule over the image from start to limit, in one pass: the
// marker's position, or npos.
size_t referenceSearch(const std::string& image, size_t start, size_t limit, const std::string& key) {
  size_t matched = 0;
  for (size_t i = start; i < limit; ++i) {
    if (image[i] != key[matched]) {
      matched = 0;
      continue;
    }
    if (++matched == key.size()) return i + 1 - key.size();
  }
  return std::string::npos;
}

// For a key whose first byte occurs nowhere else in it: the rule passes
// over the occurrence at p only when a partial copy of the key, begun at or
// after start, stands directly before it.
bool partialCopyBefore(const std::string& image, size_t start, size_t p, const std::string& key) {
  for (size_t m = 1; m < key.size() && m <= p - start; ++m)
    if (image.compare(p - m, m, key, 0, m) == 0) return true;
  return false;
}

std::string filler(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

unsigned word(const uint8_t* p) { return static_cast<unsigned>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeaderSize) return 0;
  const uint8_t flags = data[0];
  const std::string own(reinterpret_cast<const char*>(data + kHeaderSize), size - kHeaderSize);

  // The key: the display-settings marker, or 1 to 8 bytes of the input.
  const std::string marker(displaySettings().marker, kMarkerLength);
  const bool realKey = (flags & 1) == 0 || own.empty();
  const std::string key = realKey ? marker : own.substr(0, 1 + ((flags >> 1) & 7));

  // The image: filler, so that the input's bytes reach any chunk boundary,
  // the key itself at the filler's end when the flags ask for it, then the
  // input's bytes.
  std::string image = filler(word(data + 1) % 6200);
  if (flags & 16) image += key;
  image += own;
  const size_t start = word(data + 3) % (image.size() + 1);
  const size_t count = (flags & 32) ? kDisplaySettingsWindowSize : data[5] * 3u;
  const long failingRead = (flags & 64) ? data[6] % 8 : -1;

  // What the search should answer: the reads it makes are the chunks up to
  // the one that completes the marker, then the region's read.
  size_t limit = image.size();
  if (failingRead >= 0) limit = std::min(limit, start + static_cast<size_t>(failingRead) * kSearchChunkSize);
  const size_t expected = referenceSearch(image, start, limit, key);
  int expectedStatus = kBlockNotFound;
  if (expected != std::string::npos) {
    const long searchReads = static_cast<long>((expected + key.size() - 1 - start) / kSearchChunkSize) + 1;
    const bool regionFails = failingRead == searchReads || expected + count > image.size();
    expectedStatus = regionFails ? kBlockTruncated : kBlockDone;
  }

  if (realKey && failingRead < 0) {
    const size_t first = image.find(key, start);
    if (first == std::string::npos) {
      if (expected != std::string::npos) fail("a marker where there is none");
    } else if (expected != first) {
      if (!partialCopyBefore(image, start, first, key)) fail("the first marker passed over without cause");
      if (expected != std::string::npos && image.compare(expected, key.size(), key) != 0)
        fail("the reference found no marker");
    }
  }

  MemoryFile file(image, failingRead);
  file.seek(start);
  std::vector<unsigned char> region(count + 1);
  const int status = findBlock(key.data(), key.size(), region.data(), count, file);
  ASAN_UNPOISON_MEMORY_REGION(region.data(), region.size());
  const std::string what = "start " + std::to_string(start) + " of " + std::to_string(image.size()) +
                           ", expected " + std::to_string(expected) + ", status " + std::to_string(status);
  if (status != expectedStatus) fail("search status", what);
  if (status != kBlockDone) {
    if (file.position() != start) fail("the file is not back at the start", what);
    return 0;
  }
  if (file.position() != expected) fail("the file does not stand at the marker", what);
  if (image.compare(expected, count, reinterpret_cast<const char*>(region.data()), count) != 0)
    fail("the region read is not the file's", what);

  // The rewrite of the region found: the file stands at the marker, so the
  // write's own search finds it at once; only the region changes.
  if (count < key.size()) return 0;
  file.stopFailing();
  std::vector<unsigned char> replacement(region.begin(), region.begin() + static_cast<long>(count));
  for (size_t i = key.size(); i < count; ++i) replacement[i] ^= 0x5A;
  if (writeBlock(key.data(), key.size(), replacement.data(), count, file) != kBlockDone)
    fail("the region found cannot be written", what);
  std::string expectedImage = image;
  expectedImage.replace(expected, count, reinterpret_cast<const char*>(replacement.data()), count);
  if (file.image != expectedImage) fail("the write changed other bytes", what);
  if (confirmWrittenBlock(replacement.data(), count, file) != kBlockDone)
    fail("the write is not confirmed", what);
  return 0;
}
