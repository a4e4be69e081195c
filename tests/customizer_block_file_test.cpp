// The block search and rewrite on files held in memory: the chunked search
// with its carried match index, the status codes, and the rewrite that is
// confirmed on the disk or undone from the backup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "customizer/block_file.h"
#include "shared/display_settings.h"

namespace {

// A file in memory. The first write may stop after a number of bytes (or
// fail at once), every write may fail, the first flushes to the disk may
// fail, and reads may give other bytes than were written.
class CMemoryFile : public CFileAccess {
 public:
  explicit CMemoryFile(std::string data) : data(std::move(data)) {}
  long read(void* buffer, size_t count) override {
    if (position_ >= data.size()) return 0;
    const size_t n = std::min(count, data.size() - position_);
    std::memcpy(buffer, data.data() + position_, n);
    if (corruptReads) static_cast<char*>(buffer)[0] ^= 1;
    position_ += n;
    return static_cast<long>(n);
  }
  long write(const void* buffer, size_t count) override {
    size_t n = count;
    if (firstWriteStopsAfter >= 0) {
      n = std::min(count, static_cast<size_t>(firstWriteStopsAfter));
      firstWriteStopsAfter = -1;
    }
    if (everyWriteFails || n == 0) {
      error = kNoSpace;
      return -1;
    }
    if (position_ + n > data.size()) data.resize(position_ + n);
    std::memcpy(data.data() + position_, buffer, n);
    position_ += n;
    return static_cast<long>(n);
  }
  bool seek(uint64_t position) override {
    position_ = position;
    return true;
  }
  uint64_t position() override { return position_; }
  bool flushToDisk() override {
    if (failingFlushes == 0 || failingFlushes-- == 0) return true;
    error = kInputOutput;
    return false;
  }
  int lastError() override { return error; }
  static constexpr int kNoSpace = 28;
  static constexpr int kInputOutput = 5;

  std::string data;
  long firstWriteStopsAfter = -1;
  bool everyWriteFails = false;
  int failingFlushes = 0;
  bool corruptReads = false;
  int error = 0;

 private:
  uint64_t position_ = 0;
};

const char* key() { return displaySettings().marker; }

std::string window() {
  return std::string(reinterpret_cast<const char*>(&displaySettingsImage), kDisplaySettingsWindowSize);
}

std::string filler(size_t n) {
  std::string text;
  for (size_t i = 0; i < n; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

TEST(CustomizerBlockSearch, FindsTheMarkerOrReportsWhyNot) {
  const std::string partial = std::string(key(), 7);  // "[Quivel"
  struct Case {
    const char* name;
    std::string data;
    int status;
    size_t marker;  // where the file stands after success
  } cases[] = {
      {"at the start", window() + filler(10), kBlockDone, 0},
      {"after other bytes", filler(100) + window(), kBlockDone, 100},
      {"split across the first chunk boundary", filler(2040) + window() + filler(5), kBlockDone, 2040},
      {"starting at the boundary", filler(2048) + window(), kBlockDone, 2048},
      {"ending at the boundary", filler(2048 - kMarkerLength) + window(), kBlockDone, 2048 - kMarkerLength},
      {"split across a later boundary", filler(3 * 2048 - 4) + window(), kBlockDone, 3 * 2048 - 4},
      {"the first of two", filler(10) + window() + window(), kBlockDone, 10},
      {"after a partial copy and a gap", filler(10) + partial + "x" + window(), kBlockDone, 10 + 8},
      {"directly after a partial copy of itself", filler(10) + partial + window(), kBlockNotFound, 0},
      {"nowhere", filler(5000), kBlockNotFound, 0},
      {"empty file", "", kBlockNotFound, 0},
      {"closer than the window to the end", filler(10) + window().substr(0, kDisplaySettingsWindowSize - 1),
       kBlockTruncated, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemoryFile file(c.data);
    DisplaySettingsImage region{};
    EXPECT_EQ(findBlock(key(), kMarkerLength, &region, sizeof region, file), c.status);
    if (c.status == kBlockDone) {
      EXPECT_EQ(file.position(), c.marker);
      EXPECT_EQ(std::memcmp(&region, c.data.data() + c.marker, sizeof region), 0);
    } else {
      EXPECT_EQ(file.position(), 0u) << "back at the start position";
    }
  }
}

TEST(CustomizerBlockSearch, SearchesFromTheCurrentPositionOnly) {
  CMemoryFile file(filler(50) + window() + filler(50));
  file.seek(51);
  DisplaySettingsImage region{};
  EXPECT_EQ(findBlock(key(), kMarkerLength, &region, sizeof region, file), kBlockNotFound);
  EXPECT_EQ(file.position(), 51u);
}

struct CustomizerBlockRewrite : ::testing::Test {
  void SetUp() override {
    original = filler(3000) + window() + filler(700);
    edited = displaySettingsImage;
    edited.block.directoryColor = 4;
    edited.block.customizedMark = kCustomizedMarkValue;
    for (size_t i = 0; i < sizeof edited.trailer; ++i) edited.trailer[i] = static_cast<uint8_t>(i + 1);
  }
  std::string expected() const {
    std::string data = original;
    data.replace(3000, sizeof edited, reinterpret_cast<const char*>(&edited), sizeof edited);
    return data;
  }
  std::string original;
  DisplaySettingsImage edited;
};

TEST_F(CustomizerBlockRewrite, WritesTheWholeWindowInPlaceAndConfirmsIt) {
  CMemoryFile file(original);
  CMemoryFile backup(original);
  DisplaySettingsImage region{};
  ASSERT_EQ(findBlock(key(), kMarkerLength, &region, sizeof region, file), kBlockDone);
  const RewriteReport report = rewriteBlock(key(), kMarkerLength, &edited, sizeof edited, file, backup);
  EXPECT_EQ(report.outcome, RewriteOutcome::written);
  EXPECT_EQ(report.status, kBlockDone);
  EXPECT_EQ(file.data, expected()) << "the window's bytes only, and the size unchanged";
  EXPECT_EQ(file.position(), 3000 + sizeof edited);
}

TEST_F(CustomizerBlockRewrite, AFailedWriteOrConfirmationIsUndoneFromTheBackup) {
  struct Case {
    const char* name;
    long firstWriteStopsAfter;
    int failingFlushes;
    bool everyWriteFails;
    int status;
    RewriteOutcome outcome;
    int writeError, restoreError;
  } cases[] = {
      {"the write stops part way", 100, 0, false, kBlockWriteShort, RewriteOutcome::restored, 0, 0},
      {"the write fails at once", 0, 0, false, kBlockWriteShort, RewriteOutcome::restored,
       CMemoryFile::kNoSpace, 0},
      {"the flush to the disk fails", -1, 1, false, kBlockNotConfirmed, RewriteOutcome::restored,
       CMemoryFile::kInputOutput, 0},
      // The restore's write is refused as well, but the region never changed:
      // it is as it was, and that is what counts.
      {"the file takes no write at all", -1, 0, true, kBlockWriteShort, RewriteOutcome::restored,
       CMemoryFile::kNoSpace, 0},
      {"the disk takes nothing", -1, 1000, false, kBlockNotConfirmed, RewriteOutcome::notRestored,
       CMemoryFile::kInputOutput, CMemoryFile::kInputOutput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemoryFile file(original);
    CMemoryFile backup(original);
    file.seek(3000);
    file.firstWriteStopsAfter = c.firstWriteStopsAfter;
    file.failingFlushes = c.failingFlushes;
    file.everyWriteFails = c.everyWriteFails;
    const RewriteReport report = rewriteBlock(key(), kMarkerLength, &edited, sizeof edited, file, backup);
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(report.status, c.status);
    EXPECT_EQ(report.writeError, c.writeError);
    EXPECT_EQ(report.restoreError, c.restoreError);
    if (c.outcome == RewriteOutcome::restored) {
      EXPECT_EQ(file.data, original);
    }
    EXPECT_EQ(file.data.size(), original.size());
  }
}

TEST_F(CustomizerBlockRewrite, ABlockThatReadsBackDifferentlyIsNotConfirmed) {
  CMemoryFile file(original);
  CMemoryFile backup(original);
  file.seek(3000);
  ASSERT_EQ(writeBlock(key(), kMarkerLength, &edited, sizeof edited, file), kBlockDone);
  file.corruptReads = true;
  EXPECT_EQ(confirmWrittenBlock(&edited, sizeof edited, file), kBlockNotConfirmed);
  EXPECT_EQ(file.position(), 3000 + sizeof edited);
}

}  // namespace
