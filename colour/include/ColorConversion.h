// Conversions between the system's colour value and the other colour models:
// HSB, CIE L*a*b*, CMYK, HTML hexadecimal and KRV numbers, plus the gamma step
// that sits between display colours and KRV numbers.
//
// Gamma convention, binding on every caller: a KRV number stands for the
// gamma-removed colour. Colour to code: removeGammaRGB on the display colour's
// channels, then RGB2KRV. Code to colour: KRV2RGB, then addGammaRGB on its
// channels. Colours that only travel between modules get no gamma step.
//
// Colour values are unpacked as R = bits 0-7, G = bits 8-15, B = bits 16-23;
// higher bits are ignored. A colour value given by the caller is packed from the
// low 8 bits of each channel; a colour value computed here (HSB2RGB, Lab2RGB,
// CMYK2RGB) holds each computed channel clamped to 0-255.
#pragma once

#include <string>

#include "vcl/Graphics.h"

class TColorConversion {
public:
    // A toolbox of static operations: there is nothing to instantiate.
    TColorConversion() = delete;

    // HSB: hue in turns (0 to 1 = 0 to 360 degrees), saturation and brightness
    // 0 to 1. A hue of 1 or more wraps. For a hue below -1/6 the conversion
    // writes nothing: the integers, or the whole colour value, stay as they were.
    static void HSB2RGB(double H, double S, double Bri, int& R, int& G, int& B);
    static void HSB2RGB(double H, double S, double Bri, TColor& colour);
    static void RGB2HSB(int R, int G, int B, double& H, double& S, double& Bri);
    static void RGB2HSB(TColor colour, double& H, double& S, double& Bri);

    // CIE L*a*b* (L* 0 to 100), computed in single precision. Very dark colours
    // get a negative L*, and Lab2RGB has no linear segment: (0, 0, 0) gives
    // (8, 8, 8) and only L* = -16 gives black.
    static void Lab2RGB(float L, float a, float b, TColor& colour);
    static void Lab2RGB(float L, float a, float b, int& R, int& G, int& B);
    static void RGB2Lab(int R, int G, int B, float& L, float& a, float& b);
    static void RGB2Lab(TColor colour, float& L, float& a, float& b);

    // CMYK in percent (0 to 100). The integer form of CMYK2RGB is not clamped.
    static void CMYK2RGB(float C, float M, float Y, float K, int& R, int& G, int& B);
    static void CMYK2RGB(float C, float M, float Y, float K, TColor& colour);
    static void RGB2CMYK(int R, int G, int B, float& C, float& M, float& Y, float& K);
    static void RGB2CMYK(TColor colour, float& C, float& M, float& Y, float& K);

    // HTML: the value 0xRRGGBB (bits above 23 ignored on reading), and its text
    // of six upper-case hexadecimal digits without prefix. The text is read as
    // an integer ("$" or "0x" for hexadecimal, decimal otherwise), keeping its
    // low 32 bits; a text that is no number gives black.
    static void RGB2HTML(int R, int G, int B, unsigned long& value);
    static void RGB2HTML(TColor colour, unsigned long& value);
    static void HTML2RGB(unsigned long value, int& R, int& G, int& B);
    static void HTML2RGB(unsigned long value, TColor& colour);
    static void RGB2HTML(int R, int G, int B, std::string& html);
    static void RGB2HTML(TColor colour, std::string& html);
    static void HTML2RGB(const std::string& html, int& R, int& G, int& B);
    static void HTML2RGB(const std::string& html, TColor& colour);

    // KRV number to colour. True for a displayable colour; false with the
    // closest displayable colour for a code outside the RGB gamut, and false with
    // black for a code whose coordinates lie outside the carried range. A text
    // of the wrong form or with a foreign character raises the codec's
    // EColorCryptInvalidKRVNumber or EColorCryptInvalidKRVDigit, and
    // floating-point errors pass as well; the outputs are then untouched.
    static bool KRV2RGB(const std::string& code, TColor& colour);
    static bool KRV2RGB(const std::string& code, int& R, int& G, int& B);

    // Colour to KRV number. False with an empty code for any codec error. The
    // integer form keeps the low 8 bits of each channel, so 256 encodes as 0.
    static bool RGB2KRV(const TColor& colour, std::string& code);
    static bool RGB2KRV(const int& R, const int& G, const int& B, std::string& code);

    static void Color2RGB(const TColor& colour, int& R, int& G, int& B);

    // The gamma step, in place on 0-255 channels (exponent 2.2).
    static void addGammaRGB(int& R, int& G, int& B);
    static void removeGammaRGB(int& R, int& G, int& B);
};
