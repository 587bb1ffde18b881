/*
 * Tests of the dynamic linker that load the test module by name from a search path and check what
 * it prints to the captured command line and what it registers: a service and a class derived from
 * AcDbObject. The fixture saves the linker's search path and puts a folder that does not exist
 * before the module folder. Its TearDown unloads every module, clears the mode variable and
 * restores the saved path, so each test starts with nothing loaded. misbehave sets the mode
 * variable that makes the module fail to start, lock itself or refuse to unload, and the tests
 * check how the linker answers each case.
 */
#include "CadTestSupport.h"

#include "dbdict.h"
#include "rxregsvc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class Linker : public testing::Test {
protected:
    void SetUp() override
    {
        m_searchPath = acrxDynamicLinker->searchPath();
        // A missing folder comes first, so a bare name such as "cadtest.dbx" only loads if the
        // search goes on past a folder that does not exist.
        acrxDynamicLinker->setSearchPath({"/nonexistent", CADTEST_MODULE_DIR});
    }
    void TearDown() override
    {
        // Unloading comes before restoring the path, while CADTEST_MODULE_MODE may still be set;
        // the "refuse" test clears it itself so the module loaded there no longer refuses.
        acrxDynamicLinker->unloadAll();
        ::unsetenv("CADTEST_MODULE_MODE");
        acrxDynamicLinker->setSearchPath(m_searchPath);
    }
    // The last argument 1 lets a later call replace a mode that is already set.
    static void misbehave(const char* mode) { ::setenv("CADTEST_MODULE_MODE", mode, 1); }

    // Tests compare its whole text, so any other line the linker or module prints breaks the exact
    // matches.
    cadtest::CommandLineCapture commandLine;

private:
    std::vector<std::string> m_searchPath;
};

TEST_F(Linker, LoadsAModuleFromTheSearchPathAndUnloadsIt)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule("cadtest.dbx", true));
    EXPECT_EQ("cadtest: init\n", commandLine.text());
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded("cadtest.dbx"));
    EXPECT_TRUE(acrxDynamicLinker->isAppMDIAware("cadtest.dbx"));
    EXPECT_FALSE(acrxDynamicLinker->isApplicationLocked("cadtest.dbx"));
    EXPECT_TRUE(acrxServiceIsRegistered("CADTEST_SERVICE"));
    ASSERT_NE(nullptr, acrxFindClass("CadTestModuleObject"));
    EXPECT_EQ(AcDbObject::desc(), acrxFindClass("CadTestModuleObject")->myParent());
    EXPECT_EQ(std::vector<std::string>{"cadtest.dbx"}, acrxDynamicLinker->loadedModules());

    EXPECT_TRUE(acrxDynamicLinker->unloadModule("cadtest.dbx", true));
    // The capture gathers text for the whole test, so the unload line is appended after the init
    // line.
    EXPECT_EQ("cadtest: init\ncadtest: unload\n", commandLine.text());
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded("cadtest.dbx"));
    EXPECT_FALSE(acrxServiceIsRegistered("CADTEST_SERVICE"));
    EXPECT_EQ(nullptr, acrxFindClass("CadTestModuleObject"));
}

TEST_F(Linker, LoadingAgainKeepsTheRunningModule)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule("cadtest.dbx", false));
    // The full path names the same file as the bare name loaded above, so the module is not
    // started again and the list keeps one entry.
    EXPECT_TRUE(acrxDynamicLinker->loadModule(CADTEST_MODULE_DIR "/cadtest.dbx", true));
    EXPECT_EQ("cadtest: init\n\n" CADTEST_MODULE_DIR "/cadtest.dbx is already loaded.", commandLine.text());
    EXPECT_EQ(1u, acrxDynamicLinker->loadedModules().size());
}

TEST_F(Linker, MissingModuleIsReported)
{
    EXPECT_FALSE(acrxDynamicLinker->loadModule("nosuch.dbx", true));
    EXPECT_EQ("\nUnable to find nosuch.dbx.", commandLine.text());
    // Unloading a name that was never loaded returns false.
    EXPECT_FALSE(acrxDynamicLinker->unloadModule("nosuch.dbx", false));
}

TEST_F(Linker, FileWithoutEntryPointIsNoModule)
{
    // CADCORE_FILE is a loadable library without acrxEntryPoint, so the linker rejects it as a
    // module.
    EXPECT_FALSE(acrxDynamicLinker->loadModule(CADCORE_FILE, true));
    EXPECT_NE(std::string::npos, commandLine.text().find("has no entry point acrxEntryPoint"));
}

TEST_F(Linker, ModuleThatFailsToStartIsUnloadedAgain)
{
    misbehave("fail");
    EXPECT_FALSE(acrxDynamicLinker->loadModule("cadtest.dbx", true));
    // "init" printed first shows the entry point ran before the failure made the linker unload the
    // module.
    EXPECT_EQ("cadtest: init\n\ncadtest.dbx failed to initialise and was unloaded.", commandLine.text());
    EXPECT_FALSE(acrxDynamicLinker->isModuleLoaded("cadtest.dbx"));
}

TEST_F(Linker, LockedModuleStays)
{
    misbehave("locked");
    ASSERT_TRUE(acrxDynamicLinker->loadModule("cadtest.dbx", false));
    EXPECT_TRUE(acrxDynamicLinker->isApplicationLocked("cadtest.dbx"));
    EXPECT_FALSE(acrxDynamicLinker->unloadModule("cadtest.dbx", true));
    EXPECT_NE(std::string::npos, commandLine.text().find("is locked"));
    // The refused unload leaves everything the module registered in place.
    EXPECT_TRUE(acrxServiceIsRegistered("CADTEST_SERVICE"));
}

// The test clears the mode itself, so the unloadAll in TearDown is not refused.
TEST_F(Linker, ModuleThatRefusesStays)
{
    misbehave("refuse");
    ASSERT_TRUE(acrxDynamicLinker->loadModule("cadtest.dbx", false));
    EXPECT_FALSE(acrxDynamicLinker->unloadModule("cadtest.dbx", false));
    EXPECT_TRUE(acrxDynamicLinker->isModuleLoaded("cadtest.dbx"));
    ::unsetenv("CADTEST_MODULE_MODE");
}

TEST_F(Linker, ModuleStaysWhileADrawingHoldsItsObjects)
{
    ASSERT_TRUE(acrxDynamicLinker->loadModule("cadtest.dbx", false));
    auto drawing = std::make_unique<AcDbDatabase>();
    AcDbDictionary* named = nullptr;
    drawing->getNamedObjectsDictionary(named, AcDb::kForWrite);
    // The object is made through the class that the module registered, so its code lives in the
    // module.
    AcDbObject* object = AcDbObject::cast(acrxFindClass("CadTestModuleObject")->create());
    AcDbObjectId id;
    // The dictionary keeps the object in the drawing; closing both leaves nothing open, so only
    // the drawing's hold blocks the unload.
    named->setAt("OBJECT", object, id);
    object->close();
    named->close();

    EXPECT_FALSE(acrxDynamicLinker->unloadModule("cadtest.dbx", true));
    EXPECT_NE(std::string::npos, commandLine.text().find("while open drawings hold its objects"));
    // Destroying the drawing releases the module's objects, and only then does the unload succeed.
    drawing.reset();
    EXPECT_TRUE(acrxDynamicLinker->unloadModule("cadtest.dbx", false));
}

} // namespace
