/*
 * Defines the option globals and moves TOptions between its fields and the current user's
 * registry. Two keys are used: one for the tab flags and paths, the other for the scheme wheel's
 * two integers. Each key is opened through OpenKey, so it closes when its if-statement ends and
 * before the next key opens. Load starts from SetDefaults, so anything it does not read keeps its
 * default value.
 */
#include "Misc.h"

#include "win32/Registry.h"

const std::array<const char*, TOptions::tabCount> TabCaptions = {
    "Sphere", "Gradient", "Materials", "My Colors", "Coordinate",
    "Images", "Patterns", "Textures", "Wood Grains", "Material Calculators",
};

const char* const OptionsKey = "Software\\Velmora\\Tavrin\\Photoshop\\Options";
const char* const SchemeKey = "Software\\Velmora\\Tavrin\\Photoshop\\Scheme";

std::string ModuleDir;

TOptions Options;

namespace {

// Registry value names of the tab flags, in TabVisible's order and in TabCaptions' order; Load and
// Save index them by the same k.
constexpr std::array<const char*, TOptions::tabCount> flagNames = {
    "SphereVisible", "GradientVisible", "PaletteVisible",  "MyColorVisible",    "SchemeVisible",
    "ImagesVisible", "PatternsVisible", "TexturesVisible", "WoodGrainsVisible", "MaterialsCalcVisible",
};

constexpr int defaultWheelRel = 8;
constexpr int defaultWheelTone = 0;

// The wheel's relationships run from 0 (none) to 8 (sextet), its variation
// modes from 0 to 4; anything else in the registry is not a setting.
int inRangeOr(int value, int lowest, int highest, int fallback)
{
    // Example: a stored wheelRel of 12 gives the default 8, while a wheelTone of 3 stays 3.
    return value >= lowest && value <= highest ? value : fallback;
}

// Closes the registry's key on every path.
class OpenKey {
public:
    OpenKey(TRegistry& registry, const char* key, bool canCreate)
        : registry_(registry), open_(registry.OpenKey(key, canCreate))
    {
    }
    // The key is closed even when the open failed; copying is barred so that no second object
    // closes the same key again.
    ~OpenKey() { registry_.CloseKey(); }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    explicit operator bool() const { return open_; }

private:
    TRegistry& registry_;
    bool open_;
};

} // namespace

TOptions::TOptions()
{
    SetDefaults();
}

bool& TOptions::TabVisible(int k)
{
    // Rebuilt on every call; k must lie in 0 to 9, since it indexes this array directly.
    bool* flags[tabCount] = {&SphereVisible, &GradientVisible, &PaletteVisible,  &MyColorVisible,    &SchemeVisible,
                             &ImagesVisible, &PatternsVisible, &TexturesVisible, &WoodGrainsVisible, &MaterialsCalcVisible};
    return *flags[k];
}

void TOptions::SetDefaults()
{
    for (int k = 0; k < tabCount; ++k)
        TabVisible(k) = true;
    wheelRel = defaultWheelRel;
    wheelTone = defaultWheelTone;
    StandardLibrary = ModuleDir;
    HelpPath = ModuleDir;
    MyColorsLibraryPath.clear();
}

void TOptions::Load()
{
    SetDefaults();
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (OpenKey key{registry, OptionsKey, false}) {
        for (int k = 0; k < tabCount; ++k)
            TabVisible(k) = registry.ReadBool(flagNames[static_cast<std::size_t>(k)]);
        StandardLibrary = registry.ReadString("StandardLibrary");
        HelpPath = registry.ReadString("HelpPath");
        MyColorsLibraryPath = registry.ReadString("MyColors Library Path");
        // An empty stored standard-library folder falls back to ModuleDir, but an empty help path
        // stays empty.
        if (StandardLibrary.empty())
            StandardLibrary = ModuleDir;
    }
    if (OpenKey key{registry, SchemeKey, false}) {
        wheelRel = inRangeOr(registry.ReadInteger("wheelRel"), 0, 8, defaultWheelRel);
        wheelTone = inRangeOr(registry.ReadInteger("wheelTone"), 0, 4, defaultWheelTone);
    }
}

void TOptions::Save()
{
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (OpenKey key{registry, OptionsKey, true}) {
        for (int k = 0; k < tabCount; ++k)
            registry.WriteBool(flagNames[static_cast<std::size_t>(k)], TabVisible(k));
        // Only the tab flags and the colour library path are written under this key;
        // StandardLibrary and HelpPath are read by Load but not written by Save.
        registry.WriteString("MyColors Library Path", MyColorsLibraryPath);
    }
    if (OpenKey key{registry, SchemeKey, true}) {
        registry.WriteInteger("wheelRel", wheelRel);
        registry.WriteInteger("wheelTone", wheelTone);
    }
}
