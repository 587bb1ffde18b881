/*
 * Tests of TOptions loading from and saving to the test's own registry. The options live under two
 * keys: OptionsKey holds the ten tab flags and the texts, and SchemeKey holds the two wheel
 * integers. Load reads the flags in tab order and throws ERegistryException at the first one that
 * is missing or of the wrong type; the flags read before that keep their values, the later ones
 * stay shown, and the scheme key is never reached. The helpers write values under a key and check
 * the flags; Save writes only what the user can change.
 */
#include "AssistantTestSupport.h"

#include <functional>

#include "win32/Registry.h"

namespace {

class OptionsTest : public AssistantTest {
protected:
    // Writes values below one of the option keys.
    static void write(const char* key, const std::function<void(TRegistry&)>& values)
    {
        // OpenKey with true creates the key when it is absent, so a test can write into an empty
        // registry; a failed ASSERT ends only this helper, not the calling test.
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(key, true));
        values(registry);
    }

    static void writeFlags(TRegistry& registry, int count, bool value)
    {
        // The names follow the tab indices, and count takes the first count of them: count 6
        // writes SphereVisible through ImagesVisible, so PatternsVisible is the first one missing.
        const char* names[] = {"SphereVisible", "GradientVisible", "PaletteVisible",  "MyColorVisible",    "SchemeVisible",
                               "ImagesVisible", "PatternsVisible", "TexturesVisible", "WoodGrainsVisible", "MaterialsCalcVisible"};
        for (int k = 0; k < count; ++k)
            registry.WriteBool(names[k], value);
    }

    // The first fromRegistry tabs must have registryValue and the rest the default, shown; a
    // failure names the tab by its caption.
    static void expectFlags(TOptions& options, int fromRegistry, bool registryValue)
    {
        for (int k = 0; k < TOptions::tabCount; ++k)
            EXPECT_EQ(options.TabVisible(k), k < fromRegistry ? registryValue : true) << TabCaptions[static_cast<std::size_t>(k)];
    }
};

TEST_F(OptionsTest, DefaultsWithoutKeys)
{
    TOptions options;
    // A stale path checks that Load with no keys clears the path instead of keeping the earlier
    // value.
    options.MyColorsLibraryPath = "stale";
    options.Load();
    expectFlags(options, 0, false);
    // The wheel defaults are 8 and 0.
    EXPECT_EQ(options.wheelRel, 8);
    EXPECT_EQ(options.wheelTone, 0);
    // Without keys, both the standard library and the help path are the module folder.
    EXPECT_EQ(options.StandardLibrary, "/opt/tavrin/");
    EXPECT_EQ(options.HelpPath, "/opt/tavrin/");
    EXPECT_EQ(options.MyColorsLibraryPath, "");
}

TEST_F(OptionsTest, LoadsEveryValue)
{
    write(OptionsKey, [](TRegistry& r) {
        writeFlags(r, 10, false);
        r.WriteString("StandardLibrary", "/data/libraries/");
        // Stored as an expandable string, HelpPath still reads back unchanged.
        r.WriteExpandString("HelpPath", "/data/help/");
        r.WriteString("MyColors Library Path", "/home/ann/My Color Library/kitchen.xml");
    });
    write(SchemeKey, [](TRegistry& r) {
        r.WriteInteger("wheelRel", 3);
        r.WriteInteger("wheelTone", 4);
    });
    TOptions options;
    options.Load();
    expectFlags(options, 10, false);
    EXPECT_EQ(options.StandardLibrary, "/data/libraries/");
    EXPECT_EQ(options.HelpPath, "/data/help/");
    EXPECT_EQ(options.MyColorsLibraryPath, "/home/ann/My Color Library/kitchen.xml");
    EXPECT_EQ(options.wheelRel, 3);
    EXPECT_EQ(options.wheelTone, 4);
}

TEST_F(OptionsTest, LoadingStopsAtTheFirstBadValue)
{
    // Each case holds the writes to OptionsKey, how many flags are read before the error, and the
    // exception's message.
    struct Case {
        const char* label;
        std::function<void(TRegistry&)> options;
        int flagsFromRegistry;
        const char* error;
    };
    const Case cases[] = {
        {"empty key", [](TRegistry&) {}, 0, "Failed to get data for 'SphereVisible'"},
        {"PatternsVisible absent", [](TRegistry& r) { writeFlags(r, 6, false); }, 6,
         "Failed to get data for 'PatternsVisible'"},
        {"flag stored as text",
         [](TRegistry& r) {
             // The first two flags are booleans and the third is text, so the error is one of
             // type, not of absence.
             writeFlags(r, 2, false);
             r.WriteString("PaletteVisible", "yes");
         },
         2, "Invalid data type for 'PaletteVisible'"},
    };
    // The key is deleted before each case, so no case sees the values left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The inner scope closes this registry before the key is written again.
            TRegistry registry;
            // In TRegistry, a leading backslash names the key from the root key, not from a
            // current key.
            registry.DeleteKey(std::string("\\") + OptionsKey);
        }
        write(OptionsKey, c.options);
        // wheelRel 2 is written but the check below expects 8: Load throws before it reads
        // SchemeKey.
        write(SchemeKey, [](TRegistry& r) { r.WriteInteger("wheelRel", 2); });
        TOptions options;
        try {
            options.Load();
            FAIL() << "no error";
        } catch (const ERegistryException& error) {
            EXPECT_EQ(error.Message(), c.error);
        }
        // The flags read before the throw hold false, so Load sets each flag as soon as it reads
        // it.
        expectFlags(options, c.flagsFromRegistry, false);
        EXPECT_EQ(options.wheelRel, 8) << "the Scheme key is not read";
    }
}

TEST_F(OptionsTest, TextValuesAndTheirFallbacks)
{
    // All ten flags are written, so Load gets past them and reaches the texts.
    write(OptionsKey, [](TRegistry& r) {
        writeFlags(r, 10, true);
        r.WriteString("StandardLibrary", "");
    });
    TOptions options;
    options.Load();
    EXPECT_EQ(options.StandardLibrary, "/opt/tavrin/") << "empty text falls back to the module folder";
    EXPECT_EQ(options.HelpPath, "") << "an absent text reads as empty, the default is lost";
}

TEST_F(OptionsTest, WheelValuesOutOfRangeFallBackToDefaults)
{
    // 9 for wheelRel and -1 for wheelTone are both refused; the other tests show 2, 3 and 5 kept
    // for wheelRel, and 2 and 4 kept for wheelTone.
    write(SchemeKey, [](TRegistry& r) {
        r.WriteInteger("wheelRel", 9);
        r.WriteInteger("wheelTone", -1);
    });
    TOptions options;
    options.Load();
    EXPECT_EQ(options.wheelRel, 8);
    EXPECT_EQ(options.wheelTone, 0);
}

TEST_F(OptionsTest, SaveCreatesBothKeysAndNeverTheInstallerValues)
{
    TOptions options;
    options.TabVisible(4) = false;
    options.wheelRel = 5;
    options.wheelTone = 2;
    options.MyColorsLibraryPath = "/home/ann/colours.xml";
    // Save runs without a Load and must create both keys itself.
    options.Save();

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(OptionsKey));
    EXPECT_FALSE(registry.ValueExists("StandardLibrary"));
    EXPECT_FALSE(registry.ValueExists("HelpPath"));
    // The flags are stored as the integers 0 and 1; tab 4 is SchemeVisible.
    EXPECT_EQ(registry.ReadInteger("SchemeVisible"), 0);
    EXPECT_EQ(registry.ReadInteger("SphereVisible"), 1);
    registry.CloseKey();

    // A second object reads back what the first saved.
    TOptions loaded;
    loaded.Load();
    for (int k = 0; k < TOptions::tabCount; ++k)
        EXPECT_EQ(loaded.TabVisible(k), k != 4);
    EXPECT_EQ(loaded.wheelRel, 5);
    EXPECT_EQ(loaded.wheelTone, 2);
    EXPECT_EQ(loaded.MyColorsLibraryPath, "/home/ann/colours.xml");
}

TEST_F(OptionsTest, HelpPathIsReadWhateverTheCaseOfItsName)
{
    write(OptionsKey, [](TRegistry& r) {
        writeFlags(r, 10, true);
        // The value written under an all-lowercase name is still found by Load.
        r.WriteString("helppath", "/usr/share/tavrin/");
    });
    TOptions options;
    options.Load();
    EXPECT_EQ(options.HelpPath, "/usr/share/tavrin/");
}

} // namespace
