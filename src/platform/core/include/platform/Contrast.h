// Whether a text colour can be read on a background, by the contrast ratio
// of the Web Content Accessibility Guidelines (WCAG 2): from 1 (the same
// colour) to 21 (black on white); 4.5 is the least for ordinary text. Pure
// arithmetic on sRGB colours, no window system.
#pragma once

#include <cstdint>
#include <initializer_list>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(Rgb a, Rgb b);

// The first of the candidates, in the order of preference, that reaches
// kReadableContrast on background; when none does, the one that comes
// closest.
Rgb ReadableOn(Rgb background, std::initializer_list<Rgb> candidates);
