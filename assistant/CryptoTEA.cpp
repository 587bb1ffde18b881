/*
 * Enciphers the remembered log-on details with TEA and reads them back. EncipherText joins the
 * lines with CRLF, reads each 8 bytes as two little-endian words, padding with spaces, and
 * enciphers each block under the key DeriveTeaKey makes from the key text. It then escapes the
 * four reserved bytes with LogOnEscapeTriples, which is read once when the library loads.
 * DecipherText unescapes, deciphers whole blocks, and PlainValue cuts the result at its last line
 * break.
 */
#include "CryptoTEA.h"

#include "Settings.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <array>

namespace {

// The installation's escapes; invalid ones in the settings keep the defaults.
TEscapeTriples triplesAtLoad()
{
    // Any std::exception from the settings falls back to the default triples.
    try {
        return settings::LogOnEscapeTriples();
    } catch (const std::exception&) {
        return {};
    }
}

constexpr std::uint32_t delta = 0x9E3779B9u;
constexpr int cycles = 32;

// Each line ends with CRLF, so {"ab"} gives "ab\r\n": four bytes, one block, padded with four
// spaces.
std::string listText(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& line : list)
        text += line + "\r\n";
    return text;
}

void requireKey(const std::string& keyText)
{
    // Raising here also keeps the modulo by the key length in DeriveTeaKey from dividing by zero.
    if (keyText.empty())
        throw Exception("The log-on key text is empty: set LogOnCryptKey in the settings to remember log-on details");
}

std::uint32_t wordAt(const std::string& bytes, std::size_t pos)
{
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t at = pos + static_cast<std::size_t>(i);
        // Positions past the end read as spaces; e.g. a 5-byte text gives a second word of byte 4
        // followed by three spaces.
        const auto byte = at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : static_cast<unsigned char>(' ');
        word |= static_cast<std::uint32_t>(byte) << (8 * i);
    }
    return word;
}

void appendWord(std::string& out, std::uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((word >> (8 * i)) & 0xFF);
}

// The four escapes with the byte each stands for.
std::array<std::pair<char, std::string>, 4> sequences(const TEscapeTriples& triples)
{
    // Each escape is its triple plus "]", four characters in all.
    return {
        {{'\0', triples.nul + "]"}, {'\r', triples.cr + "]"}, {'\n', triples.lf + "]"}, {']', triples.bracket + "]"}}};
}

} // namespace

TEscapeTriples LogOnEscapeTriples = triplesAtLoad();

void TEscapeTriples::Validate() const
{
    const std::array<const std::string*, 4> all = {&nul, &cr, &lf, &bracket};
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& triple = *all[i];
        // The explicit length 4 makes the NUL one of the characters searched for, instead of
        // ending the literal.
        if (triple.size() != 3 || triple.find_first_of(std::string("\0\r\n]", 4)) != std::string::npos)
            throw Exception(
                "An escape of the log-on cipher must be three characters without NUL, line breaks or \"]\"");
        // Each triple is compared only with the earlier ones, so every pair is checked once.
        for (std::size_t j = 0; j < i; ++j)
            if (*all[j] == triple)
                throw Exception("The escapes of the log-on cipher must differ from each other");
    }
}

void TCrypto::TeaEncipherBlock(std::uint32_t& y, std::uint32_t& z, const TeaKey& k)
{
    std::uint32_t sum = 0;
    for (int n = 0; n < cycles; ++n) {
        sum += delta;
        y += ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        z += ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
    }
}

void TCrypto::TeaDecipherBlock(std::uint32_t& y, std::uint32_t& z, const TeaKey& k)
{
    // delta * cycles wraps modulo 2^32 to the sum after the last enciphering cycle, and the cycles
    // then run in reverse.
    std::uint32_t sum = delta * cycles;
    for (int n = 0; n < cycles; ++n) {
        z -= ((y << 4) + k[2]) ^ (y + sum) ^ ((y >> 5) + k[3]);
        y -= ((z << 4) + k[0]) ^ (z + sum) ^ ((z >> 5) + k[1]);
        sum -= delta;
    }
}

TeaKey TCrypto::DeriveTeaKey(const std::string& keyText)
{
    requireKey(keyText);
    // Characters count as signed bytes, so bytes above 0x7F subtract from sum; the addition wraps
    // through unsigned arithmetic.
    const auto signedCode = [](char c) { return static_cast<std::int32_t>(static_cast<std::int8_t>(c)); };
    std::int32_t sum = 0;
    for (const char c : keyText)
        sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(sum) + static_cast<std::uint32_t>(signedCode(c)));

    const std::size_t length = keyText.size();
    std::string block = keyText.substr(0, 16);
    // Key texts shorter than 16 are extended from themselves; e.g. for "abc", j = 1 gives i = 4
    // and 188 % 3 = 2, which is 'c'.
    for (std::size_t j = 1; block.size() < 16; ++j) {
        const std::size_t i = length + j;
        block += keyText[(i * j * 47) % length];
    }

    TeaKey key{};
    for (std::size_t i = 0; i < 16; ++i) {
        // Byte i fills bits 8*(i % 4) of word i / 4.
        std::uint32_t& word = key[i / 4];
        word |= static_cast<std::uint32_t>(signedCode(block[i])) << (8 * (i % 4));
        word ^= static_cast<std::uint32_t>(sum);
    }
    return key;
}

void TCrypto::EscapeCipherText(std::string& text, const TEscapeTriples& triples)
{
    const auto escapes = sequences(triples);
    std::string escaped;
    for (const char byte : text) {
        const auto* escape = std::find_if(escapes.begin(), escapes.end(),
                                          [byte](const auto& e) { return e.first == byte; });
        escaped += escape == escapes.end() ? std::string(1, byte) : escape->second;
    }
    text = std::move(escaped);
}

int TCrypto::UnescapeCipherText(std::string& text, const TEscapeTriples& triples)
{
    const auto escapes = sequences(triples);
    std::string plain;
    int replaced = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const auto* escape = std::find_if(escapes.begin(), escapes.end(),
                                          [&](const auto& e) { return text.compare(pos, 4, e.second) == 0; });
        if (escape == escapes.end()) {
            plain += text[pos++];
            continue;
        }
        plain += escape->first;
        // Skips the whole four-character sequence, which became one byte.
        pos += 4;
        ++replaced;
    }
    text = std::move(plain);
    return replaced;
}

void TCrypto::EncipherText(const std::vector<std::string>& list, const std::string& keyText, std::string& output) const
{
    const TeaKey key = DeriveTeaKey(keyText);
    const std::string plain = listText(list);
    std::string cipher;
    for (std::size_t at = 0; at < plain.size(); at += 8) {
        std::uint32_t y = wordAt(plain, at), z = wordAt(plain, at + 4);
        TeaEncipherBlock(y, z, key);
        appendWord(cipher, y);
        appendWord(cipher, z);
    }
    EscapeCipherText(cipher, LogOnEscapeTriples);
    output = std::move(cipher);
}

void TCrypto::DecipherText(const std::vector<std::string>& list, const std::string& keyText, std::string& output) const
{
    const TeaKey key = DeriveTeaKey(keyText);
    std::string cipher = listText(list);
    const std::size_t stored = cipher.size();
    const int escaped = UnescapeCipherText(cipher, LogOnEscapeTriples);
    // The stored text ends with the CRLF that listText adds, and the division by 8 drops it; e.g.
    // 16 cipher bytes plus 2 give 2 blocks.
    const std::size_t blocks = (stored - 3 * static_cast<std::size_t>(escaped)) / 8;
    std::string plain;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint32_t y = wordAt(cipher, 8 * b), z = wordAt(cipher, 8 * b + 4);
        TeaDecipherBlock(y, z, key);
        appendWord(plain, y);
        appendWord(plain, z);
    }
    output = std::move(plain);
}

// "ab\r\n    " gives "ab"; a text with no line break gives an empty value.
std::string PlainValue(const std::string& deciphered)
{
    const auto lineBreak = deciphered.rfind("\r\n");
    return lineBreak == std::string::npos ? std::string() : deciphered.substr(0, lineBreak);
}
