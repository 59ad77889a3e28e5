#pragma once

#include <QColor>
#include <algorithm>
#include <cmath>

namespace travenor {

// Contrast as the accessibility guidelines reckon it: from 1 (none) to 21
// (black on white); text needs 4.5 at least.
inline double relativeLuminance(const QColor& colour) {
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

inline double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline constexpr double READABLE_CONTRAST = 4.5;

// `hue` as text on `background`: darkened on a light background, lightened
// on a dark one, as little as it takes to reach READABLE_CONTRAST.
inline QColor readableOn(const QColor& hue, const QColor& background) {
    const bool darken = relativeLuminance(background) > 0.18;
    QColor colour = hue.toHsl();
    for (int lightness = colour.lightness();
         contrastRatio(colour, background) < READABLE_CONTRAST && lightness >= 0 &&
         lightness <= 255;
         lightness += darken ? -5 : 5)
        colour.setHsl(colour.hslHue(), colour.hslSaturation(), std::clamp(lightness, 0, 255));
    return colour;
}

}  // namespace travenor
