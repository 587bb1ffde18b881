// Feeds arbitrary texts to every decoder of outside text: both generations of
// KRV numbers and HTML colour texts. Errors the system reports (Exception and
// its kin) are expected; anything else, a crash or undefined behaviour is a find.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ColorConversion.h"
#include "Colorcrypt.h"
#include "Colorcrypt2.h"

namespace {

// A well-formed current code carrying arbitrary words, so that every input
// also reaches the colour arithmetic behind the form checks.
std::string wellFormedCode(const std::uint8_t* data, std::size_t size)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8 && i < size; ++i)
        bits = bits << 8 | data[i];
    std::string code;
    for (int k = 0; k < 3; ++k) {
        if (k > 0)
            code += '-';
        for (int i = 0; i < 4; ++i, bits >>= 5)
            code += krvAlphabet[bits & 31];
    }
    return code;
}

void decodeCurrent(const std::string& text)
{
    try {
        TColorCrypt2 codec;
        int R, G, B;
        codec.KRVtoRGB(text, R, G, B);
    } catch (const Exception&) {
    }
    try {
        TColor colour = 0;
        TColorConversion::KRV2RGB(text, colour);
    } catch (const Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    decodeCurrent(text);
    decodeCurrent(wellFormedCode(data, size));

    TColorCrypt firstGeneration;
    TColor colour = 0;
    int R, G, B;
    firstGeneration.KRVtoRGB(text, colour);
    firstGeneration.KRVtoRGB(text, R, G, B);

    TColorConversion::HTML2RGB(text, R, G, B);
    return 0;
}
