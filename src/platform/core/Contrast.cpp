#include "platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// sRGB channel to linear light, then the relative luminance (WCAG 2).
double Linear(std::uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(Rgb c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

}  // namespace

double ContrastRatio(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb ReadableOn(Rgb background, std::initializer_list<Rgb> candidates) {
    Rgb best{};
    double bestRatio = -1;
    for (const Rgb c : candidates) {
        const double ratio = ContrastRatio(c, background);
        if (ratio >= kReadableContrast) return c;
        if (ratio > bestRatio) {
            best = c;
            bestRatio = ratio;
        }
    }
    return best;
}
