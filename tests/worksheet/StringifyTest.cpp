/*
 * Checks that stringify turns int and unsigned short values into plain decimal text, limits
 * included, and that BadConversion can be caught as a std::runtime_error with its message intact.
 */
#include "worksheet/Stringify.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <type_traits>

TEST(StringifyTest, WholeNumbersAsTheStreamWritesThem) {
    EXPECT_EQ(stringify(0), "0");
    EXPECT_EQ(stringify(7), "7");
    EXPECT_EQ(stringify(123456), "123456");
    // The product 998999001 still fits a 32-bit int, so no overflow blurs the check.
    EXPECT_EQ(stringify(999999 * 999), "998999001");
    EXPECT_EQ(stringify(-42), "-42");
    EXPECT_EQ(stringify(INT_MAX), "2147483647");
    EXPECT_EQ(stringify(INT_MIN), "-2147483648");
}

TEST(StringifyTest, DigitValuesAsUnsignedShort) {
    for (unsigned short d = 0; d <= 9; ++d) {
        // Adding the digit to '0' gives its character, so 7 must come out as "7".
        EXPECT_EQ(stringify(d), std::string(1, char('0' + d)));
    }
    const unsigned short biggest = USHRT_MAX;
    EXPECT_EQ(stringify(biggest), "65535");
}

TEST(StringifyTest, BadConversionIsARuntimeErrorCarryingItsMessage) {
    static_assert(std::is_base_of<std::runtime_error, BadConversion>::value,
                  "BadConversion is a runtime_error");
    try {
        throw BadConversion("stringify(i)");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "stringify(i)");
    }
}
