// The tag counters of a drawing: one per material type, each holding the
// number of the last tag issued for that material. The drawing's one
// controller is kept under "FINISH_CONTROLLER" in the dictionary
// "VLMR_FINISH_CONTROL_DICTIONARY" of its named-object dictionary.
#pragma once

#include "MaterialTypes.h"
#include "TrevalonExport.h"

#include "afxstr.h"
#include "dbmain.h"

#include <array>

class AcDbBlockTableRecordIterator;

class TREVALON_EXPORT VLMRFinishController : public AcDbObject {
    ACRX_DECLARE_MEMBERS(VLMRFinishController);

    // All counters 0.
    VLMRFinishController();
    ~VLMRFinishController() override;

    Acad::ErrorStatus numPaint(unsigned short& count) const;
    Acad::ErrorStatus numDoor(unsigned short& count) const;
    Acad::ErrorStatus numDoorFrame(unsigned short& count) const;
    Acad::ErrorStatus numCoating(unsigned short& count) const;
    Acad::ErrorStatus numSealant(unsigned short& count) const;
    Acad::ErrorStatus numCaulkSealant(unsigned short& count) const;
    Acad::ErrorStatus numWoodFlooring(unsigned short& count) const;
    Acad::ErrorStatus numTextile(unsigned short& count) const;
    Acad::ErrorStatus numMetal(unsigned short& count) const;
    Acad::ErrorStatus numGlass(unsigned short& count) const;
    Acad::ErrorStatus numBrick(unsigned short& count) const;
    Acad::ErrorStatus numWood(unsigned short& count) const;
    Acad::ErrorStatus numStone(unsigned short& count) const;
    Acad::ErrorStatus numStucco(unsigned short& count) const;
    Acad::ErrorStatus numCarpet(unsigned short& count) const;
    Acad::ErrorStatus numConcrete(unsigned short& count) const;
    Acad::ErrorStatus numMelamine(unsigned short& count) const;
    Acad::ErrorStatus numPlasticLaminate(unsigned short& count) const;
    Acad::ErrorStatus numFloorTile(unsigned short& count) const;
    Acad::ErrorStatus numTile(unsigned short& count) const;
    Acad::ErrorStatus numWallCovering(unsigned short& count) const;
    Acad::ErrorStatus numOther(unsigned short& count) const;

    Acad::ErrorStatus setNumPaint(unsigned short count);
    Acad::ErrorStatus setNumDoor(unsigned short count);
    Acad::ErrorStatus setNumDoorFrame(unsigned short count);
    Acad::ErrorStatus setNumCoating(unsigned short count);
    Acad::ErrorStatus setNumSealant(unsigned short count);
    Acad::ErrorStatus setNumCaulkSealant(unsigned short count);
    Acad::ErrorStatus setNumWoodFlooring(unsigned short count);
    Acad::ErrorStatus setNumTextile(unsigned short count);
    Acad::ErrorStatus setNumMetal(unsigned short count);
    Acad::ErrorStatus setNumGlass(unsigned short count);
    Acad::ErrorStatus setNumBrick(unsigned short count);
    Acad::ErrorStatus setNumWood(unsigned short count);
    Acad::ErrorStatus setNumStone(unsigned short count);
    Acad::ErrorStatus setNumStucco(unsigned short count);
    Acad::ErrorStatus setNumCarpet(unsigned short count);
    Acad::ErrorStatus setNumConcrete(unsigned short count);
    Acad::ErrorStatus setNumMelamine(unsigned short count);
    Acad::ErrorStatus setNumPlasticLaminate(unsigned short count);
    Acad::ErrorStatus setNumFloorTile(unsigned short count);
    Acad::ErrorStatus setNumTile(unsigned short count);
    Acad::ErrorStatus setNumWallCovering(unsigned short count);
    Acad::ErrorStatus setNumOther(unsigned short count);

    // Advances the material's counter by one (65535 wraps to 0) and returns its
    // new value; 65535, with an error line on the command line and no counter
    // changed, for a text that is not one of the material names.
    int getNextSuffix(CString material);

    // Sets *tag to the tag of the first finish found through the iterator (from
    // where it stands) that has this material and KRV number, else to a new tag:
    // the material's prefix and the next number of its counter that no finish
    // of the drawing shows after that prefix (Tile and Textile share theirs);
    // the counter keeps the number issued. The controller
    // must be open for write. The iterator stays where the search ended and
    // remains the caller's; entities that cannot be opened for read are passed by.
    // eOk, or eNullObjectPointer without a tag to set (nothing is searched or counted).
    Acad::ErrorStatus makeTagBT(CString material, CString krvCode, CString* tag,
                                AcDbBlockTableRecordIterator* iterator);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    TREVALON_INTERNAL Acad::ErrorStatus counter(int material, unsigned short& count) const;
    TREVALON_INTERNAL Acad::ErrorStatus setCounter(int material, unsigned short count);

    std::array<Adesk::UInt16, kMaterialCount> m_counters{};
};
