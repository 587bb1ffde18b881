// The library's user options: which tabs the main dialog shows, the colour-
// scheme wheel's settings, and the folders of the standard libraries, the user
// guide and the user's colour library. One global object, loaded from the
// current user's registry when the main dialog is created and written back
// when it is destroyed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class TOptions {
public:
    TOptions();

    bool SphereVisible = true;
    bool GradientVisible = true;
    bool PaletteVisible = true;
    bool MyColorVisible = true;
    bool SchemeVisible = true;
    bool ImagesVisible = true;
    bool PatternsVisible = true;
    bool TexturesVisible = true;
    bool WoodGrainsVisible = true;
    bool MaterialsCalcVisible = true;
    std::int32_t wheelRel = 8;
    std::int32_t wheelTone = 0;
    std::string StandardLibrary;
    std::string HelpPath;
    std::string MyColorsLibraryPath;

    static constexpr int tabCount = 10;

    // Tab flag k (0..9, in field order): tab k of the main dialog.
    bool& TabVisible(int k);

    // All flags on, the wheel's defaults, both folders ModuleDir, no library.
    void SetDefaults();

    // Defaults, then the registry. A missing key is skipped; a flag or integer
    // absent or of another kind raises ERegistryException naming it, and the
    // fields after it keep their defaults.
    void Load();

    // Writes the flags, the library path and the wheel settings, creating the
    // keys. A value that cannot be written raises ERegistryException.
    void Save();
};

// The tabs of the main dialog and the items of the options dialog, in flag order.
extern const std::array<const char*, TOptions::tabCount> TabCaptions;

// The registry keys (current user's hive).
extern const char* const OptionsKey;
extern const char* const SchemeKey;

// The folder of the library file, with a trailing separator; empty until the
// main dialog fills it.
extern std::string ModuleDir;

extern TOptions Options;
