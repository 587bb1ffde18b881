// Property lists read from module files on disk, without loading them.
#include "imaging/PropertyList.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace imaging;

namespace {

// The list is read from the file's bytes. With RTLD_NOLOAD, dlopen returns null only when the
// library is not already loaded, which proves the read did not load it.
TEST(PropertyListFile, ReadsTheListOfAModuleWithoutLoadingIt)
{
    const PropertyList list = ReadPropertyList(PROBE_PICKER_PATH);
    ASSERT_NE(list.find(keyName), nullptr);
    EXPECT_EQ(list.find(keyName)->countedString(), "Probe");
    EXPECT_EQ(list.find(keyKind)->code(), kindColourPicker);
    EXPECT_EQ(::dlopen(PROBE_PICKER_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr) << "reading loaded the module";
}

TEST(PropertyListFile, FilesWithoutAListAreRefusedWithTheirName)
{
    TempFolder folder;
    struct Case {
        std::string file;
        std::string message;
    };
    // A missing file, a file that is not a module, and a library without a list must each raise an
    // error whose message names the file and the reason.
    const Case cases[] = {
        {(folder.path() / "missing.8bc").string(), "Cannot read"},
        {folder.write("text.8bc", "not a module").string(), "Cannot read"},
        {WIN32RES_LIBRARY_PATH, "has no plug-in property list"},
    };
    for (const Case& c : cases) {
        try {
            ReadPropertyList(c.file);
            ADD_FAILURE() << "read a list from " << c.file;
        } catch (const PropertyListError& error) {
            EXPECT_NE(error.Message().find(c.file), std::string::npos) << error.Message();
            EXPECT_NE(error.Message().find(c.message), std::string::npos) << error.Message();
        }
    }
}

} // namespace
