#include "platform/Contrast.h"

#include <gtest/gtest.h>

namespace {

constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kBlue{0, 0, 255}, kButtonFace{240, 240, 240};
constexpr Rgb kDarkHotLight{0, 102, 204}, kLightHotLight{153, 204, 255};

struct RatioCase {
    Rgb a, b;
    double ratio;
};

// Figures as the WCAG 2 formula gives them (two decimals).
const RatioCase kRatios[] = {
    {kBlack, kWhite, 21.0},
    {kWhite, kWhite, 1.0},
    {kBlue, kBlack, 2.44},
    {kBlue, kWhite, 8.59},
    {kBlue, kButtonFace, 7.54},
};

TEST(Contrast, Ratios) {
    for (const RatioCase& c : kRatios) {
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(ContrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

// Fault fixed: under a dark scheme the link line stayed blue, 2.4:1 on black.
TEST(Contrast, ReadableOnTakesTheFirstThatCanBeRead) {
    EXPECT_EQ(ReadableOn(kButtonFace, {kBlue, kDarkHotLight, kBlack}), kBlue);
    EXPECT_EQ(ReadableOn(kBlack, {kBlue, kLightHotLight, kWhite}), kLightHotLight);
    EXPECT_EQ(ReadableOn(kBlack, {kBlue, kDarkHotLight, kWhite}), kWhite);
    // None can be read: the one that comes closest.
    EXPECT_EQ(ReadableOn(Rgb{128, 128, 128}, {kBlue, Rgb{0, 0, 0}}), (Rgb{0, 0, 0}));
}

}  // namespace
