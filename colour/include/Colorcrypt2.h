// The KRV number: a 14-character code (three groups of four symbols joined by
// "-") that carries a colour's CIE L*u*v* coordinates under a keyed scramble.
// TColorCrypt2 turns coordinate triples and linear RGB colours into codes and
// back; the callers apply the gamma convention around it (see ColorConversion.h).
#pragma once

#include <cstdint>
#include <string>

#include "vcl/Graphics.h"
#include "vcl/SysUtils.h"

// Base of the codec's errors; the message reaches users and hosts unchanged.
class EColorCryptException : public Exception {
public:
    using Exception::Exception;
};

// Coordinates outside the carried range, or a bad binary text inside the stir.
class EColorCryptInvalidParam : public EColorCryptException {
public:
    using EColorCryptException::EColorCryptException;
};

// A character that is no KRV symbol, or a symbol value outside 0-31.
class EColorCryptInvalidKRVDigit : public EColorCryptException {
public:
    using EColorCryptException::EColorCryptException;
};

// A text that does not have the form of a KRV number.
class EColorCryptInvalidKRVNumber : public EColorCryptException {
public:
    using EColorCryptException::EColorCryptException;
};

// The 32 KRV symbols in value order: letters without I, O, S and Z, then digits.
inline constexpr char krvAlphabet[] = "ABCDEFGHJKLMNPQRTUVWXY0123456789";

// Added to each coordinate before packing: maps -238..785 onto 0..1023.
inline constexpr int luvShift = 238;
inline constexpr int luvMinimum = -luvShift;
inline constexpr int luvMaximum = 1023 - luvShift;

class TColorCrypt2 {
public:
    // 0: the last conversion succeeded inside RGB 0-255; 1: it succeeded outside;
    // 2: it failed, or nothing has been converted yet.
    std::uint8_t status = 2;

    // L*u*v* and the text form. Both leave status unchanged on success and set 2
    // on failure (code emptied, or L, u, v zeroed) before passing the error on.
    void LUVtoKRV(double L, double u, double v, std::string& code);
    void KRVtoLUV(std::string code, double& L, double& u, double& v);

    // Linear RGB (0-255 scale) and the text form.
    void RGBtoKRV(double R, double G, double B, std::string& code);
    void RGBtoKRV(int R, int G, int B, std::string& code);
    void KRVtoRGB(std::string code, double& R, double& G, double& B);
    void KRVtoRGB(std::string code, int& R, int& G, int& B);

    // The displayable colour nearest to an out-of-gamut one; leaves status alone.
    void FindClosestInGamutColor(int R, int G, int B, TColor& colour);

    // Normalisation and checks of the text form.
    void VerifyKRVNumber(std::string& code);
    void DeDashKRVNumber(std::string& code);

    // The range check and shift between signed coordinates and packed values.
    void NormalizeToUnsigned(double& L, double& u, double& v);
    void NormalizeToSigned(double& L, double& u, double& v);
    void RoundToDecimals(double& a, double& b, double& c, std::uint8_t n);

    // The keyed scramble of the three 20-bit words (last is always 2).
    void EncryptBitFields(std::uint32_t words[3], int last);
    void DecryptBitFields(std::uint32_t words[3], int last);
    void StirBits(std::uint32_t words[3], int last);
    void UnStirBits(std::uint32_t words[3], int last);

    // The text forms of the stir, kept with their own contracts.
    std::string Dec2Bin(std::uint32_t value);
    int Bin2Dec(const std::string& bits);
    void diffuseString(std::string& bits);
    void reFuseString(std::string& bits);

    int BitPatternFromKRVDigit(char symbol);
    char KRVDigitFromBitPattern(int value);

    // Steps of the colour layer.
    void ConvertRGBtoXYZ(double R, double G, double B, double& X, double& Y, double& Z);
    void ConvertXYZtoRGB(double X, double Y, double Z, double& R, double& G, double& B);
    void ConvertXYZtoLuv(double X, double Y, double Z, double& L, double& u, double& v);
    void ConvertLuvtoXYZ(double L, double u, double v, double& X, double& Y, double& Z);
    double LuvtoPrime(double a, double L, double n);
    double Primetox(double uPrime, double vPrime);
    double Primetoy(double uPrime, double vPrime);
    TColor RGBtoColor(double R, double G, double B);

private:
    // XYZ (0-100 scale) to L*u*v* and on to the code.
    void encodeXYZ(double X, double Y, double Z, std::string& code);
    // The three unscrambled words of a code, joined, raising the error of the
    // first check that fails.
    std::uint64_t readWords(const std::string& code);
    // The same through normalisation, dash removal and symbol look-up: the
    // path of a text that is no well-formed code.
    std::uint64_t readWordsStepByStep(std::string code);
    // The range error of a coordinate triple: status 2, the triple zeroed.
    [[noreturn]] void failOutOfRange(const char* format, double& L, double& u, double& v);
};
