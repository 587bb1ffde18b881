// Services the host offers to database code: the database commands work in.
#pragma once

#include "adesk.h"

class AcDbDatabase;

class CADHOST_API AcDbHostApplicationServices {
public:
    // The drawing the host works in now; null before one is open.
    AcDbDatabase* workingDatabase() const { return m_workingDatabase; }
    void setWorkingDatabase(AcDbDatabase* database) { m_workingDatabase = database; }

private:
    AcDbDatabase* m_workingDatabase = nullptr;
};

CADHOST_API AcDbHostApplicationServices* acdbHostApplicationServices();
