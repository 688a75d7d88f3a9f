// The number scanners behind the text readers must give exactly what
// sscanf's %f / %d and atoi give, whatever the process locale.

#include "io/TextLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// IO::ScanFloat advances p past what it reads and stops at the given end pointer. used is the
// number of characters consumed.
bool scanFloat(const std::string& text, float& value, std::size_t& used)
{
    const char* p = text.data();
    const bool ok = IO::ScanFloat(p, text.data() + text.size(), value);
    used = static_cast<std::size_t>(p - text.data());
    return ok;
}

}  // namespace

// Each result is checked against strtof bit for bit, so -0 and 0 count as different and so do
// neighbouring floats. Cases like 16777217, which is not representable, test rounding.
TEST(TextScan, FloatsMatchStrtofBitForBit)
{
    const char* const forms[] = {"0", "-0", "1", "+2.5", "-.5", "3.", "0.1", "0.3333333",
                                 "16777216", "16777217", "123456789", "0.000001234567",
                                 "1e-3", "-2.5E+4", "1e50", "1e-50", "0x1p3", "-0x.8",
                                 "inf", "-nan", "7.0000001", "9999999.5", "  \t4.25"};
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        float ours = 0.0f;
        std::size_t used = 0;
        ASSERT_TRUE(scanFloat(form, ours, used));
        char* stop = nullptr;
        const float reference = std::strtof(form, &stop);
        // The scanner must stop exactly where strtof stops, including any leading blanks it skips.
        EXPECT_EQ(used, static_cast<std::size_t>(stop - form));
        // NaN never equals itself, and its bit pattern may differ, so NaN only needs to come back
        // as NaN.
        if (reference != reference) {
            EXPECT_NE(ours, ours);
        } else {
            EXPECT_EQ(std::memcmp(&ours, &reference, sizeof(float)), 0) << ours << " " << reference;
        }
    }
    // Random plain decimals of the kind exporters write.
    std::mt19937 random(12345);
    // The text has 1 to 9 digits, and the fraction length, drawn from 0 to 10, is clamped to that
    // digit count.
    std::uniform_int_distribution<int> digitCount(1, 9), fraction(0, 10), digit(0, 9);
    for (int i = 0; i < 200000; ++i) {
        std::string text = random() % 2 ? "-" : "";
        const int n = digitCount(random);
        const int f = std::min(fraction(random), n);
        for (int d = 0; d < n; ++d) {
            // The point goes before the digit at index n-f, so f digits follow it. With n=3 and
            // f=3 the text is ".ddd". With f=0 the index n is never reached, so there is no point.
            if (d == n - f)
                text += '.';
            text += static_cast<char>('0' + digit(random));
        }
        float ours = 0.0f;
        std::size_t used = 0;
        ASSERT_TRUE(scanFloat(text, ours, used)) << text;
        const float reference = std::strtof(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&ours, &reference, sizeof(float)), 0) << text;
        ASSERT_EQ(used, text.size()) << text;
    }
}

// On failure the value must stay 7 and used must be 0, so the pointer is left where it started.
TEST(TextScan, NonNumbersAreNotFloats)
{
    for (const char* form : {"", "   ", "x1", ".", "-", "+-1", "++1", "e5"}) {
        SCOPED_TRACE(form);
        float value = 7.0f;
        std::size_t used = 99;
        EXPECT_FALSE(scanFloat(form, value, used));
        EXPECT_EQ(used, 0u);
        EXPECT_EQ(value, 7.0f);
    }
}

TEST(TextScan, IntegersFollowPercentDAndAtoi)
{
    struct Case {
        const char* text;
        bool isInt;  // %d reads one
        int value;   // %d's value when it does
        int atoi;    // atoi's value
    };
    // Past int range, %d reads nothing, while TokenToInt gives 2147483647. "3.9" reads as 3
    // because scanning stops at the point.
    const Case cases[] = {
        {"42", true, 42, 42},         {"  -17x", true, -17, -17},
        {"+8", true, 8, 8},           {"abc", false, 0, 0},
        {"-", false, 0, 0},           {"2147483647", true, 2147483647, 2147483647},
        {"-2147483648", true, -2147483647 - 1, -2147483647 - 1},
        {"2147483648", false, 0, 2147483647},
        {"99999999999999999999", false, 0, 2147483647},
        {"3.9", true, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const char* p = c.text;
        int value = 0;
        // The value is only compared when ScanInt reports success.
        EXPECT_EQ(IO::ScanInt(p, c.text + std::strlen(c.text), value), c.isInt);
        if (c.isInt) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(IO::TokenToInt(c.text, c.text + std::strlen(c.text)), c.atoi);
    }
}
