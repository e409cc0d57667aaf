/*
 * Feeds text in chosen pieces and compares the lines handed out, reusing one splitter so leftovers
 * carry over.
 */
#include "scale/frame_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledgora::scale {
namespace {

std::vector<std::string> lines_of(const std::vector<std::string>& pieces, FrameSplitter& splitter) {
  std::vector<std::string> lines;
  for (const auto& piece : pieces) {
    splitter.feed(piece, [&](std::string_view line) { lines.emplace_back(line); });
  }
  return lines;
}

TEST(FrameSplitter, JoinsSplitFramesAndAcceptsCrLfCrOrLf) {
  FrameSplitter splitter;
  // The CR ending one piece and the LF opening the next end one line, not two; `3 kg` waits inside
  // the splitter for its line end.
  EXPECT_EQ(lines_of({"ST,GS,+00", "01234.5kg\r", "\nUS,GS,+1kg\n\n", "2 kg\r3 kg"}, splitter),
            (std::vector<std::string>{"ST,GS,+0001234.5kg", "US,GS,+1kg", "2 kg"}));
  EXPECT_EQ(lines_of({"\r\n"}, splitter), (std::vector<std::string>{"3 kg"}));
  EXPECT_EQ(splitter.overlong_lines(), 0u);
}

TEST(FrameSplitter, DropsAnOverlongLineWholeAndGoesOnAfterIt) {
  FrameSplitter splitter;
  const std::string noise(FrameSplitter::kMaxLine + 10, 'x');
  // The 74 x's arrive as 30 and 44, so the limit is passed inside the second piece.
  EXPECT_EQ(lines_of({noise.substr(0, 30), noise.substr(30) + "tail\r\n1 kg\r\n"}, splitter),
            (std::vector<std::string>{"1 kg"}));
  EXPECT_EQ(splitter.overlong_lines(), 1u);
  const std::string longest(FrameSplitter::kMaxLine, 'y');
  EXPECT_EQ(lines_of({longest + "\n"}, splitter), (std::vector<std::string>{longest}));
}

}  // namespace
}  // namespace ledgora::scale
