/*
 * Registers the LINE, CIRCLE, TILEMODE, MSPACE and PSPACE commands and provides the tile-mode and
 * viewport switching they use. The commands read input through the acedXxx prompt functions and
 * add new entities to the current space. The first time tile mode is turned off, a layout is
 * built: a sheet viewport covering the paper and a model viewport framing the model's extents.
 * layoutViewports lists the sheet viewport first, so index 0 means paper space and index 1 the
 * first model viewport.
 */
#include "cadhost/HostCommands.h"

#include "aced.h"
#include "acutads.h"
#include "cadhost/DrawingGeometry.h"
#include "cadhost/Editor.h"
#include "cadhost/TypedInput.h"
#include "dbents.h"
#include "dbsymtb.h"
#include "dbviewport.h"
#include "rxregsvc.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace cadhost {

namespace {

// Paper of 11 by 8.5 drawing units with a model-space viewport inside its margins.
constexpr double kPaperWidth = 11.0;
constexpr double kPaperHeight = 8.5;

AcGePoint3d toPoint(const ads_point point) { return {point[0], point[1], point[2]}; }

// Takes ownership of the entity: it is deleted when the space cannot be opened or the append
// fails, and closed when it now belongs to the database.
Acad::ErrorStatus appendToCurrentSpace(AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    const Acad::ErrorStatus opened =
        acdbOpenObject(space, Editor::currentSpaceId(acDocManager->curDocument()), AcDb::kForWrite);
    if (opened != Acad::eOk) {
        delete entity;
        return opened;
    }
    const Acad::ErrorStatus appended = space->appendAcDbEntity(entity);
    if (appended == Acad::eOk)
        entity->close();
    else
        delete entity;
    space->close();
    return appended;
}

// Each next point adds a segment from the previous point and becomes the new start. Enter, a
// cancel or any other non-normal status ends the command.
void lineCommand()
{
    ads_point start;
    if (acedGetPoint(nullptr, "\nSpecify first point: ", start) != RTNORM)
        return;
    ads_point end;
    while (acedGetPoint(start, "\nSpecify next point: ", end) == RTNORM) {
        appendToCurrentSpace(new AcDbLine(toPoint(start), toPoint(end)));
        start[0] = end[0], start[1] = end[1], start[2] = end[2];
    }
}

// The radius is read as text, so an answer that is not a positive number asks again instead of
// ending the command. A cancel or a point answer ends it.
void circleCommand()
{
    ads_point center;
    if (acedGetPoint(nullptr, "\nSpecify center point for circle: ", center) != RTNORM)
        return;
    for (;;) {
        char answer[133] = "";
        if (acedGetString(0, "\nSpecify radius of circle: ", answer) != RTNORM)
            return;
        if (const auto radius = readNumber(answer); radius && *radius > 0.0) {
            appendToCurrentSpace(new AcDbCircle(toPoint(center), AcGeVector3d(0, 0, 1), *radius));
            return;
        }
        acutPrintf("\nRequires a positive number.");
    }
}

// Registered without ACRX_CMD_SESSION, so execute runs it only with a current document. An empty,
// cancelled or invalid answer leaves tile mode as it is.
void tilemodeCommand()
{
    AcApDocument* document = acDocManager->curDocument();
    if (const auto on = askSwitch("TILEMODE", document->database()->tilemode()))
        setTilemode(document, *on);
}

void spaceCommand(bool modelSpace)
{
    AcApDocument* document = acDocManager->curDocument();
    // MSPACE and PSPACE work only in a layout.
    if (document->database()->tilemode()) {
        acutPrintf("\n** Command not allowed in Model Tab **");
        return;
    }
    setModelSpaceCurrent(document, modelSpace);
}

void mspaceCommand() { spaceCommand(true); }
void pspaceCommand() { spaceCommand(false); }

AcDbViewport* newViewport(const AcGePoint3d& center, double width, double height)
{
    auto* viewport = new AcDbViewport;
    viewport->setCenterPoint(center);
    viewport->setWidth(width);
    viewport->setHeight(height);
    return viewport;
}

// The sheet viewport spans the whole paper and shows it one to one. The model viewport is inset
// half a unit on each side and framed on the model's extents, or on (0,0)-(10,10) when the model
// has none.
void makeLayoutViewports(AcDbDatabase* database)
{
    AcDbBlockTableRecord* paper = nullptr;
    if (acdbOpenObject(paper, database->paperSpaceId(), AcDb::kForWrite) != Acad::eOk)
        return;
    AcDbViewport* sheet = newViewport({kPaperWidth / 2, kPaperHeight / 2, 0}, kPaperWidth, kPaperHeight);
    sheet->setViewCenter(AcGePoint2d(kPaperWidth / 2, kPaperHeight / 2));
    sheet->setViewHeight(kPaperHeight);
    AcDbViewport* model = newViewport({kPaperWidth / 2, kPaperHeight / 2, 0}, kPaperWidth - 1, kPaperHeight - 1);
    AcGePoint3d low(0, 0, 0);
    AcGePoint3d high(10, 10, 0);
    extentsOf(database->modelSpaceId(), low, high);
    model->setViewCenter(AcGePoint2d((low.x + high.x) / 2, (low.y + high.y) / 2));
    // The view height is the larger of the extents' height and their width scaled to the
    // viewport's shape, at least 1, plus a tenth. Example: extents 20 wide and 5 high give
    // 20*7.5/10=15, and 15*1.1=16.5.
    model->setViewHeight(std::max({high.y - low.y, (high.x - low.x) * (kPaperHeight - 1) / (kPaperWidth - 1), 1.0}) * 1.1);
    for (AcDbViewport* viewport : {sheet, model}) {
        if (paper->appendAcDbEntity(viewport) == Acad::eOk)
            viewport->close();
        else
            delete viewport;
    }
    paper->close();
}

} // namespace

// The current value is shown as the default. An empty answer or a cancel keeps it (nullopt); only
// exactly "0" or "1" is accepted.
std::optional<bool> askSwitch(const char* name, bool current)
{
    char answer[133] = "";
    const std::string prompt = std::string("\nEnter new value for ") + name + " <" + (current ? "1" : "0") + ">: ";
    if (acedGetString(0, prompt.c_str(), answer) != RTNORM || answer[0] == '\0')
        return std::nullopt;
    if (std::string_view(answer) != "0" && std::string_view(answer) != "1") {
        acutPrintf("\nRequires 0 or 1.");
        return std::nullopt;
    }
    return answer[0] == '1';
}

// The sheet viewport comes first, then every other viewport in paper space that is not erased, in
// order. The list is empty without a sheet viewport and holds only the sheet when paper space
// cannot be opened.
AcDbObjectIdArray layoutViewports(const AcDbDatabase* database)
{
    AcDbObjectIdArray viewports;
    const AcDbObjectId sheet = database->paperSpaceVportId();
    if (sheet.isNull())
        return viewports;
    viewports.append(sheet);
    AcDbBlockTableRecord* paper = nullptr;
    if (acdbOpenObject(paper, database->paperSpaceId(), AcDb::kForRead) != Acad::eOk)
        return viewports;
    for (const AcDbObjectId& id : paper->entityIds())
        if (id != sheet && !id.isErased() && id.objectClass() == AcDbViewport::desc())
            viewports.append(id);
    paper->close();
    return viewports;
}

void setTilemode(AcApDocument* document, bool on)
{
    AcDbDatabase* database = document->database();
    // Turning tile mode on only sets the flag; turning it off also builds the layout when it has
    // no sheet viewport yet, and makes the sheet current when no viewport is.
    database->setTilemode(on);
    if (on)
        return;
    if (database->paperSpaceVportId().isNull())
        makeLayoutViewports(database);
    if (document->currentViewport().isNull())
        document->setCurrentViewport(database->paperSpaceVportId());
}

void setModelSpaceCurrent(AcApDocument* document, bool modelSpace)
{
    const AcDbObjectIdArray viewports = layoutViewports(document->database());
    // Model space needs a second viewport; paper space is the sheet viewport at index 0.
    if (modelSpace && viewports.length() < 2) {
        acutPrintf("\nThere is no model-space viewport in the layout.");
        return;
    }
    if (!viewports.isEmpty())
        document->setCurrentViewport(viewports[modelSpace ? 1 : 0]);
}

void registerEditorCommands()
{
    // The viewport class is registered and the class tree rebuilt before any command can create a
    // viewport.
    AcDbViewport::rxInit();
    acrxBuildClassHierarchy();
    struct Command {
        const char* name;
        AcRxFunctionPtr function;
        Adesk::Int32 flags;
    };
    const Command commands[] = {
        {"LINE", lineCommand, ACRX_CMD_MODAL},
        {"CIRCLE", circleCommand, ACRX_CMD_MODAL},
        {"TILEMODE", tilemodeCommand, ACRX_CMD_MODAL},
        {"MSPACE", mspaceCommand, ACRX_CMD_MODAL},
        {"PSPACE", pspaceCommand, ACRX_CMD_MODAL},
    };
    // Every command goes into the "ACAD" group with the same global and local name.
    for (const Command& command : commands)
        acedRegCmds->addCommand("ACAD", command.name, command.name, command.flags, command.function);
}

} // namespace cadhost
