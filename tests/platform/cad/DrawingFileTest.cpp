/*
 * Saves drawings to DWG and DXF files and reads them back, checking what survives each trip, which
 * faults each reader refuses and what message it gives. DrawingFile runs each of its tests once
 * per Format; save and open pick saveAs/readDwgFile or dxfOut/dxfIn for that format, and
 * cadtest::describeDrawing turns a database into lines that the tests compare. Databases built
 * with false start empty, which opening a file requires. The proxy tests unregister TestMarker, so
 * the reader meets its objects as a class that is not loaded. They then call rxInit to register it
 * again, so that later tests find the class in place.
 */
#include "CadTestSupport.h"
#include "SampleDrawing.h"
#include "TestMarker.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbpl.h"
#include "dbproxy.h"
#include "dbsymtb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

enum class Format { kDwg, kDxf };

// Lets gtest print a Format parameter in its messages as DWG or DXF.
void PrintTo(Format format, std::ostream* out) { *out << (format == Format::kDwg ? "DWG" : "DXF"); }

// Returns the status of the save; the database's fileErrorText() tells why when it fails.
Acad::ErrorStatus save(AcDbDatabase& database, const std::string& path, Format format)
{
    return format == Format::kDwg ? database.saveAs(path.c_str()) : database.dxfOut(path.c_str());
}

Acad::ErrorStatus open(AcDbDatabase& database, const std::string& path, Format format)
{
    return format == Format::kDwg ? database.readDwgFile(path.c_str()) : database.dxfIn(path.c_str());
}

// Reads the whole file in binary mode, so the bytes are compared exactly as written, carriage
// returns included.
std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void replaceContent(const std::string& path, const std::string& content)
{
    // Truncates the file and writes the text in binary mode, so "\n" stays a single byte; the CRLF
    // test relies on this.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

const char* extensionOf(Format format) { return format == Format::kDwg ? "dwg" : "dxf"; }

class DrawingFile : public testing::TestWithParam<Format> {
protected:
    // A name under the test's folder, with the extension of the format the test runs with.
    std::string file(const char* name) const { return folder.file(std::string(name) + "." + extensionOf(GetParam())); }

    TestMarkerRegistration registration;
    cadtest::TempFolder folder;
};

TEST_P(DrawingFile, SavedDrawingOpensAsItWas)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    // On failure, the message the save wrote to fileErrorText() is shown.
    ASSERT_EQ(Acad::eOk, save(original, file("sample"), GetParam())) << original.fileErrorText();

    // Built with false, the database starts empty; opening into a database that is not empty is
    // refused, as DrawingOpensOnlyIntoAnEmptyDatabase shows.
    AcDbDatabase reopened(false);
    ASSERT_EQ(Acad::eOk, open(reopened, file("sample"), GetParam())) << reopened.fileErrorText();
    EXPECT_EQ(cadtest::describeDrawing(original), cadtest::describeDrawing(reopened));
    EXPECT_EQ(file("sample"), reopened.filename());
    // The handle seed read back is never below the one the original held.
    EXPECT_FALSE(original.handseed() > reopened.handseed());
}

TEST_P(DrawingFile, ErasedObjectsAreNotSaved)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    save(original, file("sample"), GetParam());
    AcDbDatabase reopened(false);
    open(reopened, file("sample"), GetParam());
    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, reopened.modelSpaceId(), AcDb::kForRead);
    // Ids of entities that were erased before the save must not come back; the test expects
    // exactly four entities left.
    for (const AcDbObjectId& id : space->entityIds())
        EXPECT_FALSE(id.isErased());
    EXPECT_EQ(4u, space->entityIds().size());
    space->close();
}

TEST_P(DrawingFile, DrawingOpensOnlyIntoAnEmptyDatabase)
{
    AcDbDatabase original;
    // A default-built database already has model space, so open refuses it and leaves that
    // structure in place.
    save(original, file("empty"), GetParam());
    AcDbDatabase busy;
    EXPECT_EQ(Acad::eDatabaseNotEmpty, open(busy, file("empty"), GetParam()));
    EXPECT_FALSE(busy.modelSpaceId().isNull());
}

TEST_P(DrawingFile, FailedSaveLeavesTheOldFileAndNoTrace)
{
    AcDbDatabase database;
    cadtest::fillSampleDrawing(database);
    ASSERT_EQ(Acad::eOk, save(database, file("kept"), GetParam()));
    const std::string before = contentOf(file("kept"));

    AcDbBlockTableRecord* space = nullptr;
    acdbOpenObject(space, database.modelSpaceId(), AcDb::kForWrite);
    auto* circle = new AcDbCircle(AcGePoint3d(7, 7, 7), AcGeVector3d::kZAxis, 7);
    // The circle is appended but still open for write, so the save below fails with
    // eWasOpenedForWrite and a message saying that it cannot be read.
    space->appendAcDbEntity(circle);
    space->close();
    EXPECT_EQ(Acad::eWasOpenedForWrite, save(database, file("kept"), GetParam()));
    EXPECT_NE(std::string::npos, database.fileErrorText().find("cannot be read"));
    // The circle is closed only after the failed save.
    circle->close();

    // The failed save left the old file byte for byte, and the folder holds only that file, so no
    // temporary file remains.
    EXPECT_EQ(before, contentOf(file("kept")));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    // A folder that does not exist gives eFileAccessErr.
    EXPECT_EQ(Acad::eFileAccessErr, save(database, folder.file("missing/folder.dwg"), GetParam()));
}

TEST_P(DrawingFile, MissingFileIsReported)
{
    AcDbDatabase database(false);
    EXPECT_EQ(Acad::eFileNotFound, open(database, file("absent"), GetParam()));
    EXPECT_FALSE(database.fileErrorText().empty());
}

TEST_P(DrawingFile, ObjectsOfAClassThatIsNotLoadedComeBackWhole)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    save(original, file("sample"), GetParam());
    const std::vector<std::string> expected = cadtest::describeDrawing(original);

    // With the class removed from the registry and its descriptor pointer cleared, the reader
    // meets the marker as a class that is not loaded.
    deleteAcRxClass(TestMarker::desc());
    TestMarker::gpDesc = nullptr;
    {
        AcDbDatabase withProxy(false);
        ASSERT_EQ(Acad::eOk, open(withProxy, file("sample"), GetParam())) << withProxy.fileErrorText();
        const std::string marker = cadtest::describeDrawing(withProxy).back();
        // The marker's line is the last one of the description; it must begin with its path and
        // the proxy class and name the class it keeps.
        EXPECT_EQ(0u, marker.find("/TEST_DICTIONARY/MARKER AcDbProxyObject ")) << marker;
        EXPECT_NE(std::string::npos, marker.find("keeping TestMarker")) << marker;
        ASSERT_EQ(Acad::eOk, save(withProxy, file("resaved"), GetParam())) << withProxy.fileErrorText();
    }
    TestMarker::rxInit();
    AcDbDatabase reopened(false);
    ASSERT_EQ(Acad::eOk, open(reopened, file("resaved"), GetParam())) << reopened.fileErrorText();
    // Re-registered, the class reads the resaved file exactly as the original, so the proxy kept
    // the marker's data whole.
    EXPECT_EQ(expected, cadtest::describeDrawing(reopened));
}

TEST_P(DrawingFile, NewerObjectVersionsAreKeptAsProxies)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    // Markers are written as version 2, which a reader limited to version 1 keeps as proxies; the
    // version is set back to 1 right after the save.
    TestMarker::writtenVersion = 2;
    save(original, file("newer"), GetParam());
    TestMarker::writtenVersion = 1;
    {
        AcDbDatabase older(false);
        ASSERT_EQ(Acad::eOk, open(older, file("newer"), GetParam())) << older.fileErrorText();
        const std::vector<std::string> described = cadtest::describeDrawing(older);
        EXPECT_NE(std::string::npos, described.back().find("AcDbProxyObject"));
        save(older, file("through-older"), GetParam());
    }
    // The status is stored before the limit is set back, so a failing ASSERT cannot leave
    // newestReadVersion raised for later tests.
    TestMarker::newestReadVersion = 2;
    AcDbDatabase newer(false);
    const Acad::ErrorStatus status = open(newer, file("through-older"), GetParam());
    TestMarker::newestReadVersion = 1;
    ASSERT_EQ(Acad::eOk, status) << newer.fileErrorText();
    EXPECT_EQ(cadtest::describeDrawing(original), cadtest::describeDrawing(newer));
}

// Names the two instances Dwg and Dxf.
INSTANTIATE_TEST_SUITE_P(BothFormats, DrawingFile, testing::Values(Format::kDwg, Format::kDxf),
                         [](const testing::TestParamInfo<Format>& param) {
                             return param.param == Format::kDwg ? "Dwg" : "Dxf";
                         });

class DrawingFormats : public testing::Test {
protected:
    // Opens the drawing of that DXF text, written under the name in the test's folder.
    Acad::ErrorStatus openDxfText(AcDbDatabase& database, const std::string& name, const std::string& text)
    {
        replaceContent(folder.file(name), text);
        return database.dxfIn(folder.file(name).c_str());
    }

    // Opens the drawing of that DXF text as a.dxf, telling why when it does not.
    testing::AssertionResult opens(AcDbDatabase& database, const std::string& text)
    {
        if (openDxfText(database, "a.dxf", text) == Acad::eOk)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << database.fileErrorText();
    }

    // The DXF text the drawing saves as under the name in the test's folder.
    std::string dxfCopyOf(AcDbDatabase& database, const std::string& name)
    {
        EXPECT_EQ(Acad::eOk, database.dxfOut(folder.file(name).c_str())) << database.fileErrorText();
        return contentOf(folder.file(name));
    }

    TestMarkerRegistration registration;
    cadtest::TempFolder folder;
};

TEST_F(DrawingFormats, DrawingsPassFromOneFormatToTheOther)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    // The trip goes DXF first, then DWG, and the result must describe the same as the original.
    original.dxfOut(folder.file("a.dxf").c_str());
    AcDbDatabase fromDxf(false);
    ASSERT_EQ(Acad::eOk, fromDxf.dxfIn(folder.file("a.dxf").c_str()));
    fromDxf.saveAs(folder.file("b.dwg").c_str());
    AcDbDatabase fromDwg(false);
    ASSERT_EQ(Acad::eOk, fromDwg.readDwgFile(folder.file("b.dwg").c_str()));
    EXPECT_EQ(cadtest::describeDrawing(original), cadtest::describeDrawing(fromDwg));
}

TEST_F(DrawingFormats, ProxyFromADxfFilePassesThroughADwgFile)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    original.dxfOut(folder.file("a.dxf").c_str());
    const std::vector<std::string> expected = cadtest::describeDrawing(original);
    deleteAcRxClass(TestMarker::desc());
    TestMarker::gpDesc = nullptr;
    {
        AcDbDatabase withProxy(false);
        ASSERT_EQ(Acad::eOk, withProxy.dxfIn(folder.file("a.dxf").c_str()));
        ASSERT_EQ(Acad::eOk, withProxy.saveAs(folder.file("b.dwg").c_str())) << withProxy.fileErrorText();
    }
    TestMarker::rxInit();
    AcDbDatabase reopened(false);
    ASSERT_EQ(Acad::eOk, reopened.readDwgFile(folder.file("b.dwg").c_str())) << reopened.fileErrorText();
    EXPECT_EQ(expected, cadtest::describeDrawing(reopened));
}

// An object of a class that is not loaded, read from a DWG file, is written
// to DXF as the proxy record that format has for it, its data in binary
// chunks and its class in CLASSES; what a save wrote opens again as it was.
TEST_F(DrawingFormats, ProxyFromADwgFileIsWrittenAsAProxyRecordOfDxf)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    original.saveAs(folder.file("a.dwg").c_str());
    deleteAcRxClass(TestMarker::desc());
    TestMarker::gpDesc = nullptr;
    {
        AcDbDatabase withProxy(false);
        ASSERT_EQ(Acad::eOk, withProxy.readDwgFile(folder.file("a.dwg").c_str()));
        ASSERT_EQ(Acad::eOk, withProxy.dxfOut(folder.file("b.dxf").c_str())) << withProxy.fileErrorText();
        // Cuts the proxy record from its "  0\n" line up to the next record's "  0\n", starting
        // the search at start + 1 so that the record's own start is skipped; with no proxy record
        // it gives an empty string, so the finds below fail.
        const auto proxyRecord = [](const std::string& content) {
            const std::size_t start = content.find("  0\nACAD_PROXY_OBJECT\n");
            return start == std::string::npos ? std::string() : content.substr(start, content.find("  0\n", start + 1) - start);
        };
        const std::string written = contentOf(folder.file("b.dxf"));
        EXPECT_NE(std::string::npos, proxyRecord(written).find("100\nAcDbProxyObject\n 90\n499\n 91\n500\n 93\n"));
        // Group 310 holds the binary chunks of the proxy's data.
        EXPECT_NE(std::string::npos, proxyRecord(written).find("310\n"));
        // The class appears in the CLASSES section with its DXF name and class name.
        EXPECT_NE(std::string::npos, written.find("  0\nCLASS\n  1\nTESTMARKER\n  2\nTestMarker\n"));
        AcDbDatabase reopened(false);
        ASSERT_EQ(Acad::eOk, reopened.dxfIn(folder.file("b.dxf").c_str())) << reopened.fileErrorText();
        ASSERT_EQ(Acad::eOk, reopened.dxfOut(folder.file("c.dxf").c_str())) << reopened.fileErrorText();
        // Reading the DXF file and writing it again yields the same proxy record.
        EXPECT_EQ(proxyRecord(written), proxyRecord(contentOf(folder.file("c.dxf"))));
    }
    // The class is registered again for later tests.
    TestMarker::rxInit();
}

// An object of a class without DXF name is written to DXF as a proxy record
// of its DWG data: the drawing is not refused at save.
TEST_F(DrawingFormats, AnObjectOfAClassWithoutDxfNameIsWrittenAsAProxyRecord)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    deleteAcRxClass(TestMarker::desc());
    TestMarker::gpDesc = newAcRxClass("TestMarker", "AcDbObject", 23, 9, 0, nullptr, "", "CadTests");
    // The status and the message are taken first, so that the normal registration is back before
    // the assertion below can end the test.
    const Acad::ErrorStatus saved = original.dxfOut(folder.file("a.dxf").c_str());
    const std::string message = original.fileErrorText();
    deleteAcRxClass(TestMarker::desc());
    TestMarker::gpDesc = nullptr;
    TestMarker::rxInit();
    ASSERT_EQ(Acad::eOk, saved) << message;
    const std::string written = contentOf(folder.file("a.dxf"));
    EXPECT_NE(std::string::npos, written.find("  0\nACAD_PROXY_OBJECT\n"));
    // No CLASS entry with an empty DXF name is written for the class.
    EXPECT_EQ(std::string::npos, written.find("  1\n\n  2\nTestMarker\n"));
    AcDbDatabase reopened(false);
    EXPECT_EQ(Acad::eOk, reopened.dxfIn(folder.file("a.dxf").c_str())) << reopened.fileErrorText();
}

TEST_F(DrawingFormats, ObjectsThatLeaveTheirDataUnreadBecomeProxies)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    original.dxfOut(folder.file("a.dxf").c_str());
    std::string content = contentOf(folder.file("a.dxf"));
    const std::size_t marker = content.find("100\nTestMarker\n");
    ASSERT_NE(std::string::npos, marker);
    // 15 is the length of "100\nTestMarker\n"; the replacement has the same length, so the file
    // keeps its shape, but the marker's reader no longer finds its subclass.
    content.replace(marker, 15, "100\nTestMarkex\n");
    replaceContent(folder.file("a.dxf"), content);

    AcDbDatabase reopened(false);
    ASSERT_EQ(Acad::eOk, reopened.dxfIn(folder.file("a.dxf").c_str())) << reopened.fileErrorText();
    const std::string described = cadtest::describeDrawing(reopened).back();
    EXPECT_NE(std::string::npos, described.find("AcDbProxyObject")) << described;
    EXPECT_NE(std::string::npos, described.find("keeping TestMarker")) << described;
    reopened.dxfOut(folder.file("b.dxf").c_str());
    // The proxy writes back the renamed subclass with the groups that follow it, as read.
    EXPECT_NE(std::string::npos, contentOf(folder.file("b.dxf")).find("\nTestMarkex\n 70\n1\n 71\n-42\n"));
}

TEST_F(DrawingFormats, DamagedDwgFilesAreRefused)
{
    AcDbDatabase original;
    cadtest::fillSampleDrawing(original);
    original.saveAs(folder.file("a.dwg").c_str());
    std::string content = contentOf(folder.file("a.dwg"));
    // Flips one bit of the middle byte; the reader refuses the file as corrupt and leaves the
    // database without model space.
    content[content.size() / 2] = static_cast<char>(content[content.size() / 2] ^ 0x10);
    replaceContent(folder.file("a.dwg"), content);
    AcDbDatabase damaged(false);
    EXPECT_EQ(Acad::eDrawingFileCorrupt, damaged.readDwgFile(folder.file("a.dwg").c_str()));
    EXPECT_TRUE(damaged.modelSpaceId().isNull());

    // DXF text under a .dwg name is not a DWG file at all.
    replaceContent(folder.file("text.dwg"), "  0\nSECTION\n");
    EXPECT_EQ(Acad::eNotADrawingFile, damaged.readDwgFile(folder.file("text.dwg").c_str()));
}

TEST_F(DrawingFormats, BrokenDxfFilesAreRefusedWithTheLine)
{
    replaceContent(folder.file("broken.dxf"), "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n 40\nwide\n");
    AcDbDatabase database(false);
    EXPECT_EQ(Acad::eNotADrawingFile, database.dxfIn(folder.file("broken.dxf").c_str()));
    EXPECT_EQ("not a DXF file: line 8: invalid real number for group code 40", database.fileErrorText());

    // A section that never ends and no EOF count as corrupt rather than as malformed text, and the
    // database stays empty.
    replaceContent(folder.file("cut.dxf"), "  0\nSECTION\n  2\nENTITIES\n");
    EXPECT_EQ(Acad::eDrawingFileCorrupt, database.dxfIn(folder.file("cut.dxf").c_str()));
    EXPECT_TRUE(database.modelSpaceId().isNull());
}

// What the reader says of a DXF file: a text that is not well-formed is refused
// for that wherever else the file is wrong; a well-formed one for the first
// fault of its sections, before a fault of its objects.
struct RefusedDxf {
    // Shown as the test's name and as its printed parameter.
    const char* label;
    std::string content;
    Acad::ErrorStatus status;
    std::string message;
};

// Prints only the label, so gtest does not dump the whole content.
void PrintTo(const RefusedDxf& refused, std::ostream* out) { *out << refused.label; }

class RefusedDxfFile : public testing::TestWithParam<RefusedDxf> {
protected:
    cadtest::TempFolder folder;
};

TEST_P(RefusedDxfFile, IsRefusedForItsFirstFault)
{
    replaceContent(folder.file("refused.dxf"), GetParam().content);
    AcDbDatabase database(false);
    EXPECT_EQ(GetParam().status, database.dxfIn(folder.file("refused.dxf").c_str()));
    EXPECT_EQ(GetParam().message, database.fileErrorText());
    EXPECT_TRUE(database.modelSpaceId().isNull());
}

// A circle with handle 1F, placed twice where the test needs a handle used twice.
const std::string kCircle1F = "  0\nCIRCLE\n  5\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n"
                              " 10\n1\n 20\n2\n 30\n0\n 40\n3\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedDxfFile,
    testing::Values(
        RefusedDxf{"BadTextAfterABrokenSection",
                   "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nCIRCLE\n 40\nwide\n  0\nEOF\n",
                   Acad::eNotADrawingFile, "not a DXF file: line 10: invalid real number for group code 40"},
        RefusedDxf{"BadTextInASectionTheHostDoesNotModel",
                   "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nSECTION\n  2\nKRV_NOTES\n 62\nred\n  0\nENDSEC\n  0\nEOF\n",
                   Acad::eNotADrawingFile, "not a DXF file: line 12: invalid integer for group code 62"},
        RefusedDxf{"NoSection", "  0\nCIRCLE\n  0\nEOF\n", Acad::eDrawingFileCorrupt,
                   "a section was expected at group 1"},
        RefusedDxf{"SectionOfAnEmptyName", "  0\nSECTION\n  2\n\n  2\nTABLES\n  0\nENDSEC\n  0\nEOF\n",
                   Acad::eDrawingFileCorrupt, "a section without name"},
        RefusedDxf{"HandleUsedTwice",
                   "  0\nSECTION\n  2\nENTITIES\n" + kCircle1F + kCircle1F + "  0\nENDSEC\n  0\nEOF\n",
                   Acad::eDrawingFileCorrupt, "handle 1F is used twice"},
        RefusedDxf{"HandleUsedTwiceInAFileWithoutEnd",
                   "  0\nSECTION\n  2\nENTITIES\n" + kCircle1F + kCircle1F + "  0\nENDSEC\n",
                   Acad::eDrawingFileCorrupt, "the DXF file ends without EOF"}),
    [](const testing::TestParamInfo<RefusedDxf>& param) { return std::string(param.param.label); });

// The reader holds a few lines of a file at a time: records, and a line
// longer than what it holds, cross the pieces it reads; line ends of either
// kind read the same.
TEST_F(DrawingFormats, LargeDxfFilesReadAcrossThePiecesOfTheReader)
{
    AcDbDatabase original;
    {
        AcDbBlockTableRecord* model = nullptr;
        ASSERT_EQ(Acad::eOk, acdbOpenObject(model, original.modelSpaceId(), AcDb::kForWrite));
        // 6000 circles make a file larger than the pieces the reader holds at a time.
        for (int i = 0; i < 6000; ++i) {
            auto* circle = new AcDbCircle(AcGePoint3d(i * 1.25, i % 7, 0.0), AcGeVector3d::kZAxis, 1.0 + i % 3);
            model->appendAcDbEntity(circle);
            circle->close();
        }
        model->close();
    }
    original.dxfOut(folder.file("large.dxf").c_str());
    // An entity of a class nobody knows, holding one text longer than a piece of the reader.
    const std::string longText(700'000, 'k');
    std::string content = contentOf(folder.file("large.dxf"));
    // The unknown entity goes just before the ENDSEC that closes the ENTITIES section.
    const std::size_t entitiesEnd = content.find("  0\nENDSEC\n", content.find("ENTITIES"));
    content.insert(entitiesEnd, "  0\nUNKNOWNTHING\n  5\nFFF0\n  1\n" + longText + "\n");
    replaceContent(folder.file("large.dxf"), content);
    std::string crlf;
    // The same content with every "\n" turned into "\r\n".
    for (const char c : content)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    replaceContent(folder.file("crlf.dxf"), crlf);

    const std::vector<std::string> expected = cadtest::describeDrawing(original);
    // Each file must read and describe as the original, plus one proxy line for UNKNOWNTHING,
    // which is removed before comparing; writing it again must keep the long text whole on one
    // line.
    for (const char* name : {"large.dxf", "crlf.dxf"}) {
        AcDbDatabase reopened(false);
        ASSERT_EQ(Acad::eOk, reopened.dxfIn(folder.file(name).c_str())) << name << ": " << reopened.fileErrorText();
        std::vector<std::string> described = cadtest::describeDrawing(reopened);
        const auto proxy = std::find_if(described.begin(), described.end(), [](const std::string& line) {
            return line.find("keeping UNKNOWNTHING") != std::string::npos;
        });
        ASSERT_NE(described.end(), proxy) << name;
        described.erase(proxy);
        EXPECT_EQ(expected, described) << name;
        reopened.dxfOut(folder.file("again.dxf").c_str());
        EXPECT_NE(std::string::npos, contentOf(folder.file("again.dxf")).find("\n" + longText + "\n")) << name;
    }
}

// What another program wrote of the host's entities and dictionaries is kept
// as read; what the host changes is written from its model, where the
// groups of what it changed stood.
TEST_F(DrawingFormats, ChangedEntitiesAndDictionariesKeepWhatTheHostDoesNotModel)
{
    replaceContent(folder.file("in.dxf"),
                   "  0\nSECTION\n  2\nENTITIES\n"
                   "  0\nLINE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n  6\nDOT\n100\nAcDbLine\n"
                   " 10\n0\n 20\n0\n 30\n0\n 11\n1\n 21\n1\n 31\n0\n 39\n2.5\n"
                   "  0\nLWPOLYLINE\n  5\n2B\n100\nAcDbEntity\n  8\n0\n100\nAcDbPolyline\n 90\n2\n 70\n128\n 43\n0.5\n"
                   " 39\n3\n 10\n0\n 20\n0\n 10\n1\n 20\n0\n  0\nENDSEC\n"
                   "  0\nSECTION\n  2\nOBJECTS\n"
                   "  0\nDICTIONARY\n  5\nC\n330\n0\n100\nAcDbDictionary\n281\n1\n  3\nKRV_OWNED\n350\nD\n"
                   "  0\nDICTIONARY\n  5\nD\n330\nC\n100\nAcDbDictionary\n280\n1\n281\n1\n  3\nZ_FIRST\n360\nE\n"
                   "  0\nDICTIONARY\n  5\nE\n330\nD\n100\nAcDbDictionary\n281\n1\n  0\nENDSEC\n  0\nEOF\n");
    AcDbDatabase database(false);
    ASSERT_EQ(Acad::eOk, database.dxfIn(folder.file("in.dxf").c_str())) << database.fileErrorText();
    AcDbObjectId id;
    // The handles 2A, 2B and D come from the text above.
    ASSERT_EQ(Acad::eOk, database.getAcDbObjectId(id, false, AcDbHandle(0x2A)));
    AcDbLine* line = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(line, id, AcDb::kForWrite));
    line->setStartPoint(AcGePoint3d(5, 5, 0));
    line->close();
    ASSERT_EQ(Acad::eOk, database.getAcDbObjectId(id, false, AcDbHandle(0x2B)));
    AcDbPolyline* polyline = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(polyline, id, AcDb::kForWrite));
    // A third vertex and the closed flag make group 90 go from 2 to 3 and group 70 from 128 to
    // 129, as expected below.
    polyline->addVertexAt(2, AcGePoint2d(2, 2));
    polyline->setClosed(true);
    polyline->close();
    ASSERT_EQ(Acad::eOk, database.getAcDbObjectId(id, false, AcDbHandle(0xD)));
    AcDbDictionary* owned = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(owned, id, AcDb::kForWrite));
    AcDbObjectId added;
    auto* second = new AcDbDictionary;
    // A_SECOND is expected after Z_FIRST in the output, where it was added, not in key order.
    ASSERT_EQ(Acad::eOk, owned->setAt("A_SECOND", second, added));
    second->close();
    owned->close();
    // Through the host's DWG file too.
    ASSERT_EQ(Acad::eOk, database.saveAs(folder.file("changed.dwg").c_str())) << database.fileErrorText();
    AcDbDatabase reopened(false);
    ASSERT_EQ(Acad::eOk, reopened.readDwgFile(folder.file("changed.dwg").c_str())) << reopened.fileErrorText();
    ASSERT_EQ(Acad::eOk, reopened.dxfOut(folder.file("out.dxf").c_str())) << reopened.fileErrorText();

    const std::string written = contentOf(folder.file("out.dxf"));
    // Each fragment must appear as written: groups the host does not model, such as linetype DOT,
    // thickness and flags 280 and 281, sit where they stood, while the changed values are written
    // from the model, reals with ".0".
    for (const std::string& expected : std::vector<std::string>{
             "  8\n0\n  6\nDOT\n100\nAcDbLine\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n 39\n2.5\n210\n",
          "100\nAcDbPolyline\n 90\n3\n 70\n129\n 43\n0.5\n 39\n3.0\n 10\n0.0\n 20\n0.0\n 10\n1.0\n 20\n0.0\n"
          " 10\n2.0\n 20\n2.0\n 40\n0.0\n 41\n0.0\n210\n",
          "100\nAcDbDictionary\n280\n1\n281\n1\n  3\nZ_FIRST\n360\nE\n  3\nA_SECOND\n360\n" + added.handle().text() + "\n",
          "100\nAcDbDictionary\n281\n1\n  3\nKRV_OWNED\n350\nD\n"})
        EXPECT_NE(std::string::npos, written.find(expected)) << expected << "\nin\n" << written;
}

// A backslash that another one escapes (a multiline text's "\\\\") begins no
// \\U+ escape: the text comes back as it stood.
TEST_F(DrawingFormats, AnEscapedBackslashBeginsNoUnicodeEscape)
{
    AcDbDatabase drawing(false);
    // In the file, the first "\U+0041" follows an escaped backslash and stays as text; the second
    // follows an escaped backslash and then a real escape, which is written back as the byte 0xC4.
    ASSERT_TRUE(opens(drawing,
                      "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  5\n2A\n100\nAcDbEntity\n  8\n0\n"
                      "100\nAcDbMText\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  1\nC:\\\\U+0041 \\\\\\U+00C4\n"
                      "  0\nENDSEC\n  0\nEOF\n"));
    EXPECT_NE(std::string::npos, dxfCopyOf(drawing, "b.dxf").find("  1\nC:\\\\U+0041 \\\\\xC4\n"));
}

// A copy names the block an entity stands in as its owner, whatever its file
// named, so that the entity stays in that block through every further copy:
// here one of the model space block that says it stands in paper space.
TEST_F(DrawingFormats, ACopyNamesTheBlockAnEntityStandsInAsItsOwner)
{
    AcDbDatabase drawing(false);
    // KRV_NOTE sits in the model space block, yet names owner 3 and sets group 67 to 1.
    ASSERT_TRUE(opens(drawing,
                      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  5\n18\n100\nAcDbEntity\n  8\n0\n"
                      "100\nAcDbBlockBegin\n  2\n*Model_Space\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n"
                      "  0\nKRV_NOTE\n  5\n1A\n330\n3\n100\nAcDbEntity\n 67\n1\n  8\n0\n"
                      "  0\nENDBLK\n  5\n19\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
                      "  0\nENDSEC\n  0\nEOF\n"));
    const std::string copy = dxfCopyOf(drawing, "b.dxf");
    // The copy names the model space block as the entity's owner.
    EXPECT_NE(std::string::npos, copy.find("KRV_NOTE\n  5\n1A\n330\n" + drawing.modelSpaceId().handle().text() + "\n"));
    AcDbDatabase again(false);
    ASSERT_EQ(Acad::eOk, again.dxfIn(folder.file("b.dxf").c_str())) << again.fileErrorText();
    // A copy of the copy is byte for byte the same.
    EXPECT_EQ(copy, dxfCopyOf(again, "c.dxf"));
}

// A normal of parts so large that their squares overflow still has a direction.
TEST_F(DrawingFormats, ANormalOfHugePartsIsItsDirection)
{
    AcDbDatabase drawing(false);
    // Squaring -2.5e+207 overflows a double; the normal must still come out as -X, since that part
    // dwarfs the others.
    ASSERT_TRUE(opens(drawing,
                      "  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  5\n2A\n100\nAcDbEntity\n  8\n0\n"
                      "100\nAcDbCircle\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 40\n1.0\n"
                      "210\n-2.5e+207\n220\n0.0\n230\n1.0\n  0\nENDSEC\n  0\nEOF\n"));
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(space, drawing.modelSpaceId(), AcDb::kForRead));
    ASSERT_EQ(1u, space->entityIds().size());
    AcDbCircle* circle = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(circle, space->entityIds().front(), AcDb::kForRead));
    EXPECT_TRUE(circle->normal().isEqualTo(-AcGeVector3d::kXAxis));
    circle->close();
    space->close();
}

TEST_F(DrawingFormats, DxfWithoutTablesGetsTheDrawingsStructure)
{
    AcDbDatabase database(false);
    // This text has no tables and no handles; the reader builds the drawing's structure around the
    // line.
    ASSERT_EQ(Acad::eOk, openDxfText(database, "bare.dxf",
                                     "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n100\nAcDbEntity\n  8\nWALLS\n100\nAcDbLine\n"
                                     " 10\n1\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n0\n"
                                     "  0\nENDSEC\n  0\nEOF\n"))
        << database.fileErrorText();
    const std::vector<std::string> described = cadtest::describeDrawing(database);
    // The description has four lines: the line is at index 2 with its end points, and paper space
    // comes last.
    ASSERT_EQ(4u, described.size());
    EXPECT_NE(std::string::npos, described[2].find("AcDbLine"));
    EXPECT_NE(std::string::npos, described[2].find("(1 2 0)(3 4 0)"));
    EXPECT_EQ(0u, described[3].find("block *Paper_Space"));
}

} // namespace
