// Console: texts reach the installed sink whole and in order, from any
// thread; redirects nest and restore; formatted texts of any length.

#include "base/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

TEST(Console, CaptureSeparatesTheChannelsAndKeepsTheirOrder)
{
    // Capture keeps Out and Error apart, while All keeps the order of all four calls across both
    // channels.
    Console::Capture capture;
    Console::Say("one\n");
    Console::SayError("two\n");
    Console::SayF("%d %s %.2f\n", 3, "four", 5.0);
    Console::SayErrorF("  $$ ERROR: %s!\n", "six");
    EXPECT_EQ(capture.Out(), "one\n3 four 5.00\n");
    EXPECT_EQ(capture.Error(), "two\n  $$ ERROR: six!\n");
    EXPECT_EQ(capture.All(), "one\ntwo\n3 four 5.00\n  $$ ERROR: six!\n");
}

TEST(Console, FormattedTextLongerThanAnyBufferArrivesWhole)
{
    // A 5000-character argument checks that SayF delivers long formatted text without cutting it.
    const std::string name(5000, 'x');
    Console::Capture capture;
    Console::SayF("<%s>%d\n", name.c_str(), 7);
    EXPECT_EQ(capture.Out(), "<" + name + ">7\n");
}

TEST(Console, RedirectsNestAndRestoreTheSinkBefore)
{
    Console::Capture outer;
    {
        std::string inner;
        // While the redirect lives, it receives the text, so the outer capture gets only what is
        // said after the block ends.
        Console::Redirect redirect([&](Console::Channel, std::string_view text) { inner.append(text); });
        Console::Say("inside\n");
        EXPECT_EQ(inner, "inside\n");
    }
    Console::Say("after\n");
    EXPECT_EQ(outer.Out(), "after\n");
}

TEST(Console, TextsFromManyThreadsNeverInterleave)
{
    Console::Capture capture;
    const int threads = 8, lines = 500;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([t] {
            for (int i = 0; i < lines; ++i)
                Console::SayF("thread %d line %d of a text long enough to be cut if writes interleaved\n", t, i);
        });
    for (std::thread& thread : pool)
        thread.join();

    std::vector<int> nextLine(threads, 0);
    const std::string& out = capture.Out();
    std::size_t begin = 0;
    int count = 0;
    while (begin < out.size()) {
        const std::size_t end = out.find('\n', begin);
        ASSERT_NE(end, std::string::npos);
        int t = -1, i = -1;
        // Every line must parse as one thread's text; a line spliced from two writes fails here or
        // in the order check.
        ASSERT_EQ(std::sscanf(out.c_str() + begin, "thread %d line %d of a text", &t, &i), 2);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        // Lines of different threads may mix, but each thread's own numbers must run 0, 1, 2 and
        // onward.
        EXPECT_EQ(i, nextLine[t]++) << "lines of one thread keep their order";
        begin = end + 1;
        ++count;
    }
    // 8 × 500 = 4000 lines in all, so no text was lost.
    EXPECT_EQ(count, threads * lines);
}
