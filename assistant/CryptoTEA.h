// The cipher of the remembered log-on details: the Tiny Encryption Algorithm
// (64-bit blocks, a 128-bit key derived from a key text, 32 cycles, no
// chaining) over the value's text padded with spaces, the cipher bytes then
// escaped so that the stored text holds no NUL, carriage return, line feed,
// or a "]" that could be taken for the end of an escape.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The escape sequences: each escaped byte is stored as its three characters
// followed by "]". Part of the stored format, like the key text: values stored
// under one configuration read back only under the same one.
struct TEscapeTriples {
    std::string nul = "~0~";     // 0x00
    std::string cr = "~D~";      // 0x0D
    std::string lf = "~A~";      // 0x0A
    std::string bracket = "~B~"; // 0x5D, "]"

    // Raises unless each is three characters without NUL, carriage return,
    // line feed or "]", and the four differ.
    void Validate() const;
};

// The triples of this installation, from its settings when the library loads.
extern TEscapeTriples LogOnEscapeTriples;

using TeaKey = std::array<std::uint32_t, 4>;

class TCrypto {
public:
    // The list's text (each line followed by a carriage return and a line
    // feed), enciphered and escaped. An empty key text raises.
    void EncipherText(const std::vector<std::string>& list, const std::string& keyText, std::string& output) const;
    // The list's text, an escaped cipher text followed by a line break,
    // deciphered: the value, its line break and the padding spaces. An empty
    // key text raises.
    void DecipherText(const std::vector<std::string>& list, const std::string& keyText, std::string& output) const;

    static void TeaEncipherBlock(std::uint32_t& y, std::uint32_t& z, const TeaKey& key);
    static void TeaDecipherBlock(std::uint32_t& y, std::uint32_t& z, const TeaKey& key);
    static TeaKey DeriveTeaKey(const std::string& keyText);
    static void EscapeCipherText(std::string& text, const TEscapeTriples& triples);
    // Returns the number of sequences replaced.
    static int UnescapeCipherText(std::string& text, const TEscapeTriples& triples);
};

// The value of a deciphered text: everything before its last line break (the
// padding after it dropped), so that a value keeps its own trailing spaces.
std::string PlainValue(const std::string& deciphered);
