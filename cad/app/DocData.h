// The state the commands keep for each open drawing, made with its defaults
// the first time a command asks for the drawing's record and dropped when the
// host announces that the drawing is about to be destroyed.
#pragma once

#include "acdocman.h"
#include "dbid.h"

#include "com/DispatchDriver.h"

#include <map>

struct DocData {
    bool bSurfaceDetails = false;         // the surface dialog only shows a marker
    bool bPlanDetails = false;            // the plan dialog only shows a plan symbol
    bool bPlanEdit = false;               // the plan command edits a picked plan symbol
    AcDbObject* pObject = nullptr;        // the picked object being edited or previewed
    bool bPlanPagesExchanged = false;     // the plan dialog's pages were read back
    AcDbObjectId objId;                   // the picked object
    int nStartPage = -1;                  // the plan dialog's first page, -1 for none
    COleDispatchDriver wordApp;           // the word processor of the report; released with the record
    BOOL bNoEditNotice = FALSE;           // the edit-change notice is not shown again
};

// The records of the open drawings, keyed by their documents.
class DocDataManager : public AcApDocManagerReactor {
public:
    DocDataManager();
    ~DocDataManager() override;
    DocDataManager(const DocDataManager&) = delete;
    DocDataManager& operator=(const DocDataManager&) = delete;

    DocData& dataFor(AcApDocument* document);
    void documentToBeDestroyed(AcApDocument* document) override;

private:
    std::map<AcApDocument*, DocData> m_records;
};

// The record of the document (the host's current document, as callers pass).
DocData& DocDataFor(AcApDocument* document);
