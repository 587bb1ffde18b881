/*
 * Parses what a person types at a prompt: a single number, or two or three comma-separated
 * coordinates. Only whole, finite numbers are accepted.
 */
#include "cadhost/TypedInput.h"

#include <charconv>
#include <cmath>

namespace cadhost {

std::optional<double> readNumber(std::string_view text)
{
    // A sign of either kind, as a person types it; the reader takes only "-".
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-'))
            return std::nullopt;
    }
    double value = 0.0;
    // The whole text must be consumed, so "1.5x" and "" fail. Infinities and NaNs are refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Two or three numbers, with z defaulting to 0. Example: "1,2" gives (1,2,0), while "1,,2" and
// "1,2,3,4" give nullopt.
std::optional<AcGePoint3d> readCoordinates(std::string_view text)
{
    double values[3] = {0.0, 0.0, 0.0};
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = text.find(',');
        // A fourth piece is refused before it is read.
        if (count == 3)
            return std::nullopt;
        const auto value = readNumber(text.substr(0, comma));
        if (!value)
            return std::nullopt;
        values[count++] = *value;
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    if (count < 2)
        return std::nullopt;
    return AcGePoint3d(values[0], values[1], values[2]);
}

} // namespace cadhost
