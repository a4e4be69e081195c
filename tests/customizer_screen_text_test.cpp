// The colour-coded printer: the codes, the 131-character rule and the
// printing of longer texts in pieces.
#include <gtest/gtest.h>

#include <string>

#include "customizer/screen_text.h"

namespace {

// Records the text with each colour change written as {n}.
class CRecordingSink : public CColorCodedSink {
 public:
  void text(const char* text, size_t length) override { record.append(text, length); }
  void textColor(int color) override { record += "{" + std::to_string(color) + "}"; }
  std::string record;
};

TEST(CustomizerColorCoded, CodesSetTheTextColourAndOthersAreDropped) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"~C1~G2~R3~T4~W5~Y6", "{11}1{10}2{12}3{7}4{15}5{14}6"},
      {"plain\n", "plain\n"},
      {"A~XB", "AB"},
      {"D~1.EXE", "D.EXE"},  // a short alias name: the "~1" is taken as a code
      {"~~Y", "Y"},
      {"end~", "end"},
      {"~", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CRecordingSink sink;
    EXPECT_TRUE(renderColorCoded(c.text, sink));
    EXPECT_EQ(sink.record, c.shown);
  }
}

TEST(CustomizerColorCoded, TextsOverTheLimitAreNotPrintedUnlessInPieces) {
  const std::string atLimit(kColorCodedLimit, 'a');
  const std::string overLimit = atLimit + "b";
  CRecordingSink sink;
  EXPECT_TRUE(renderColorCoded(atLimit.c_str(), sink));
  EXPECT_EQ(sink.record, atLimit);
  CRecordingSink none;
  EXPECT_FALSE(renderColorCoded(overLimit.c_str(), none));
  EXPECT_EQ(none.record, "");

  // A long name with codes at the places where a piece would end: every
  // character arrives, and no "~" is parted from its letter.
  for (size_t at : {kColorCodedLimit - 2, kColorCodedLimit - 1, kColorCodedLimit}) {
    SCOPED_TRACE(at);
    std::string text = "~R\nUNABLE TO OPEN " + std::string(400, 'n') + "\n\n";
    text.insert(at, "~C");
    CRecordingSink pieces;
    renderColorCodedInPieces(text.c_str(), pieces);
    std::string expected;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '~') {
        expected.push_back(text[i]);
        continue;
      }
      const char code = text[++i];
      expected += code == 'C' ? "{11}" : "{12}";
    }
    EXPECT_EQ(pieces.record, expected);
  }
}

}  // namespace
