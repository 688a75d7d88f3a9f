// Vector3: arithmetic, products, normalisation with its 1e-8 threshold, and
// the printed form.

#include "base/Vector3.h"

#include <gtest/gtest.h>

TEST(Vector3, DefaultIsZeroAndIndexReachesComponents)
{
    Vector3 v;
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    // Indices 0, 1 and 2 write straight through to x, y and z.
    v[0] = 1.0f;
    v[1] = 2.0f;
    v[2] = 3.0f;
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
}

TEST(Vector3, ArithmeticAndProducts)
{
    const Vector3 a(1, 2, 3), b(4, -5, 6);
    const Vector3 sum = a + b, diff = a - b, scaled = a * 2.0f;
    EXPECT_EQ(sum.x, 5.0f);
    EXPECT_EQ(sum.y, -3.0f);
    EXPECT_EQ(diff.z, -3.0f);
    EXPECT_EQ(scaled.y, 4.0f);
    Vector3 c = a;
    c += b;
    EXPECT_EQ(c.z, 9.0f);
    c -= b;
    EXPECT_EQ(c.z, 3.0f);
    // 4 − 10 + 18 = 12.
    EXPECT_EQ(a.Dot(b), 4.0f - 10.0f + 18.0f);
    const Vector3 x = a.Cross(b);  // (2*6 - 3*-5, 3*4 - 1*6, 1*-5 - 2*4)
    EXPECT_EQ(x.x, 27.0f);
    EXPECT_EQ(x.y, 6.0f);
    EXPECT_EQ(x.z, -13.0f);
    // A 3-4-5 triangle, so both the length and its square come out exact in float.
    EXPECT_EQ(Vector3(3, 4, 0).Length(), 5.0f);
    EXPECT_EQ(Vector3(3, 4, 0).SquaredLength(), 25.0f);
}

TEST(Vector3, NormaliseReturnsTheLengthAndSkipsTinyVectors)
{
    Vector3 v(0, 3, 4);
    // Normalize returns the length it had before scaling, here 5 for (0, 3, 4).
    EXPECT_EQ(v.Normalize(), 5.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);

    Vector3 zero;
    EXPECT_EQ(zero.Normalize(), 0.0f);
    EXPECT_EQ(zero.SquaredLength(), 0.0f);

    Vector3 tiny(1e-9f, 0, 0);  // length at most 1e-8: unchanged
    // A length of 1e-9 is below the 1e-8 threshold: the length is still returned, but the
    // components stay as they were.
    EXPECT_FLOAT_EQ(tiny.Normalize(), 1e-9f);
    EXPECT_EQ(tiny.x, 1e-9f);

    // Normalized returns a new unit vector and leaves the const operand untouched.
    const Vector3 operand(2, 0, 0);
    const Vector3 unit = operand.Normalized();
    EXPECT_EQ(unit.x, 1.0f);
    EXPECT_EQ(operand.x, 2.0f);
}

TEST(Vector3, PrintUsesDefaultStreamFormatting)
{
    testing::internal::CaptureStdout();
    Vector3(1.5f, -2, 0.1f).Print();
    // Default stream formatting prints 0.1f as 0.1 and -2 without a decimal point; note the
    // trailing space after the closing parenthesis.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vector3(1.5, -2, 0.1) ");
}
