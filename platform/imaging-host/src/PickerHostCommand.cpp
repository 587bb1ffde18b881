/*
 * Runs a colour picker from the command line. The first argument names the module, followed by
 * either "pick RRGGBB" or "about". It prints the picker's name and category, then the picked
 * colour or "cancelled", then the picker's result. It exits with 0 when the picker reports
 * success, 1 when it reports anything else, and 2 for bad arguments or a module that cannot be
 * described or loaded.
 */
#include "imaging/PickerHostCommand.h"

#include "imaging/PickerHost.h"

#include <optional>

namespace imaging {

namespace {

constexpr int exitSuccess = 0;
constexpr int exitPickerFailed = 1;
constexpr int exitUnusable = 2;

const char usage[] = "usage: pickerhost <module> pick RRGGBB\n"
                     "       pickerhost <module> about\n";

// "RRGGBB" (red first, as designers write it), with or without a leading "#".
std::optional<TColor> parseColour(std::string text)
{
    if (!text.empty() && text.front() == '#')
        text.erase(0, 1);
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return std::nullopt;
    // Six checked hex digits always fit in 32 bits, so stoul cannot fail here: "ff8000" gives
    // 0xFF8000, with red in the high byte.
    const auto rgb = static_cast<std::uint32_t>(std::stoul(text, nullptr, 16));
    return RGBToColor(static_cast<int>(rgb >> 16), static_cast<int>(rgb >> 8), static_cast<int>(rgb));
}

std::string colourText(TColor colour)
{
    return Format("%.2x%.2x%.2x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

int exitFor(int16 result, std::ostream& out)
{
    out << "result " << result << '\n';
    return result == resultSuccess ? exitSuccess : exitPickerFailed;
}

} // namespace

int RunPickerHost(std::span<const std::string> arguments, std::ostream& out, std::ostream& err)
{
    // Any other count of arguments matches neither form and ends in the usage text.
    const bool about = arguments.size() == 2 && arguments[1] == "about";
    const bool pick = arguments.size() == 3 && arguments[1] == "pick";
    const std::optional<TColor> colour = pick ? parseColour(arguments[2]) : std::nullopt;
    if (!about && !colour) {
        if (pick)
            err << "pickerhost: \"" << arguments[2] << "\" is not a colour RRGGBB\n";
        err << usage;
        return exitUnusable;
    }
    try {
        PickerHost host(arguments[0]);
        out << "Colour picker \"" << host.picker().name << "\", category \"" << host.picker().category << "\"\n";
        if (about)
            return exitFor(host.about(), out);
        const PickOutcome outcome = host.pick(*colour);
        out << (outcome.accepted ? "accepted " + colourText(outcome.colour) : std::string("cancelled")) << '\n';
        return exitFor(outcome.result, out);
    } catch (const Exception& error) {
        err << "pickerhost: " << error.what() << '\n';
        return exitUnusable;
    }
}

} // namespace imaging
