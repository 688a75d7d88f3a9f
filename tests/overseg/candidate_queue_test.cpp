// The two-tier candidate queue must hand out keys in exactly the order of a
// plain max-heap, across its refills from the buckets, with keys pushed above
// and below the threshold between pops, with repeated keys (a pair queued
// twice), with many distinct costs inside one bucket and with infinite costs
// (clusters of zero area).

#include "overseg/CandidateQueue.h"

#include <gtest/gtest.h>

#include <cmath>

#include <ostream>
#include <queue>
#include <random>
#include <vector>

namespace {

struct QueueCase {
    const char* name;
    int initialKeys;    // pushed before the first pop
    int costLevels;     // distinct costs: few levels give many equal costs
    int nodeRange;      // node ids drawn from 0 .. nodeRange-1
    int pushesPerPop;   // keys pushed after each pop (while any are left)
    float costBase = 0.0f;    // cost of level 0 ...
    float costStep = 0.25f;   // ... and the step between levels
    bool levelZeroInfinite = false;
};

void PrintTo(const QueueCase& c, std::ostream* os)
{
    *os << c.name;
}

class CandidateQueueOrder : public ::testing::TestWithParam<QueueCase> {};

TEST_P(CandidateQueueOrder, PopsInTheOrderOfOneHeap)
{
    const QueueCase& c = GetParam();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> costLevel(0, c.costLevels - 1);
    std::uniform_int_distribution<int> node(0, c.nodeRange - 1);
    auto randomKey = [&] {
        int a = node(random), b = node(random);
        if (a == b)
            b = a + 1;
        if (a > b)
            std::swap(a, b);
        const int level = costLevel(random);
        const float cost = level == 0 && c.levelZeroInfinite ? HUGE_VALF
                                                             : c.costBase + c.costStep * static_cast<float>(level);
        return CandidateHeap::pack(a, b, cost);
    };

    CandidateQueue queue;
    std::priority_queue<CandidateQueue::Key> reference;
    for (int i = 0; i < c.initialKeys; ++i) {
        const CandidateQueue::Key key = randomKey();
        queue.push(key);
        reference.push(key);
    }
    int morePushes = c.initialKeys;
    int pops = 0;
    while (!reference.empty()) {
        ASSERT_FALSE(queue.empty()) << "after " << pops << " pops";
        const CandidateQueue::Key got = queue.pop();
        ASSERT_TRUE(got == reference.top()) << "pop " << pops;
        reference.pop();
        ++pops;
        for (int i = 0; i < c.pushesPerPop && morePushes > 0; ++i, --morePushes) {
            // Half of the new keys repeat the key just popped or the next
            // one, so equal keys meet at the threshold.
            CandidateQueue::Key key = randomKey();
            if (i % 2 == 0)
                key = reference.empty() ? got : reference.top();
            queue.push(key);
            reference.push(key);
        }
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(pops, 2 * c.initialKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CandidateQueueOrder,
    ::testing::Values(QueueCase{"FewKeysOneRefill", 100, 50, 1000, 1},
                      QueueCase{"ManyKeysManyRefills", 300000, 1000000, 1 << 22, 1},
                      QueueCase{"FewCostsManyRepeats", 200000, 3, 40, 2},
                      QueueCase{"BurstsOfPushes", 150000, 200, 100000, 4},
                      // Thousands of distinct costs per bucket, so refills
                      // stop in the middle of the range.
                      QueueCase{"NarrowCostRange", 200000, 100000, 1 << 20, 1, 1000.0f, 0.001f},
                      QueueCase{"InfiniteCosts", 50000, 20, 5000, 2, 0.0f, 0.25f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
