// Row bands: every row of a loop runs exactly once, however many helpers and rows, loop after loop.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "engine/render/RowBands.h"

namespace engine {
namespace {

TEST(RowBandsTest, EveryRowRunsOnceWhateverTheSplit) {
  struct Case {
    int helpers, rows, minRows;
  };
  for (const Case c : {Case{0, 100, 1}, Case{3, 0, 8}, Case{3, 1, 1}, Case{3, 7, 1}, Case{3, 100, 64}, Case{3, 1000, 32},
                       Case{1, 999, 10}, Case{8, 50, 1}}) {
    SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.rows << " rows");
    RowBands bands(c.helpers);
    for (int loop = 0; loop < 200; ++loop) {
      std::vector<std::atomic<int>> runs(static_cast<std::size_t>(c.rows));
      bands.Run(c.rows, c.minRows, [&](int y0, int y1) {
        EXPECT_LT(y0, y1);
        EXPECT_GE(y1 - y0, std::min(c.minRows, c.rows));
        for (int y = y0; y < y1; ++y) ++runs[static_cast<std::size_t>(y)];
      });
      int wrong = 0;
      for (const auto& count : runs) wrong += count != 1;
      ASSERT_EQ(wrong, 0) << "loop " << loop;
    }
  }
}

}  // namespace
}  // namespace engine
