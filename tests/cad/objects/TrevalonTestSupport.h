// What the tests of the object module share: the module loaded into the host
// as the CAD host loads it (with the registry in a temporary folder), and a
// drawing in which finishes are placed the way the CAD application places them.
#pragma once

#include "CadTestSupport.h"
#include "VLMRFinishController.h"
#include "VLMRPlanFinish.h"
#include "VLMRWallFinish.h"

#include "dbsymtb.h"

#include <array>
#include <memory>
#include <string>

namespace trevalontest {

// Texts of one plan slot.
struct SlotTexts {
    std::string tag;
    std::string material;
    std::string krvColor;
    std::string desc;
};

// A text a finish getter handed out, taken over and released.
std::string taken(char* text);

// The counter of a material, through its named getter.
unsigned short counterOf(const VLMRFinishController& controller, int material);

class FinishDrawing {
public:
    FinishDrawing();

    // A surface finish in the space (model space when null), closed.
    AcDbObjectId addWall(const std::string& material, const std::string& krvNumber, const std::string& tag,
                         const AcGePoint3d& centre = AcGePoint3d::kOrigin, const AcDbObjectId& space = {});
    // A plan finish with the given slots (1..5, others empty), closed.
    AcDbObjectId addPlan(const std::array<SlotTexts, 5>& slots, const AcDbObjectId& space = {});
    // The drawing's controller, made the first time: under "FINISH_CONTROLLER" in
    // "VLMR_FINISH_CONTROL_DICTIONARY" of the named-object dictionary.
    AcDbObjectId controller();
    // An iterator over the space from its start (model space when null).
    std::unique_ptr<AcDbBlockTableRecordIterator> iterator(const AcDbObjectId& space = {});
    // The tag for the pair as a command asks for it: the controller opened for
    // write, makeTagBT with an iterator over model space (or none), closed.
    std::string requestTag(const std::string& material, const std::string& krvNumber, bool withIterator = true);
    // A surface finish placed with the tag requested for its pair.
    std::string placeWall(const std::string& material, const std::string& krvNumber);
    unsigned short counter(int material);

    AcDbDatabase database;

private:
    AcDbObjectId m_controller;
};

} // namespace trevalontest
