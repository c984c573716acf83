/*
 * Checks that srand and rand give a fixed sequence for each seed, and that every value stays
 * within a RAND_MAX of 32767 while using the whole 15-bit range.
 */
#include <windows.h>

#include <gtest/gtest.h>

TEST(CrtRand, FollowsTheFifteenBitSequence) {
    struct Case {
        unsigned seed;
        int first[5];
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case& c : cases) {
        srand(c.seed);
        // Each srand restarts the sequence, so the same five values must follow every reseed.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rand(), c.first[i]) << "seed " << c.seed << " value " << i;
    }
}

TEST(CrtRand, StaysWithinRandMax) {
    EXPECT_EQ(RAND_MAX, 32767);
    srand(77);
    int highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int v = std::rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RAND_MAX);
        if (v > highest) highest = v;
    }
    EXPECT_GT(highest, 32000);  // the whole range is used, not a narrower one
}
