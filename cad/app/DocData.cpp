#include "DocData.h"

#include "Guarded.h"

namespace {

// Registered with the host's document manager while the module is loaded.
DocDataManager manager;

} // namespace

DocDataManager::DocDataManager() { acDocManager->addReactor(this); }

DocDataManager::~DocDataManager() { acDocManager->removeReactor(this); }

DocData& DocDataManager::dataFor(AcApDocument* document) { return m_records[document]; }

void DocDataManager::documentToBeDestroyed(AcApDocument* document)
{
    RunGuarded("documentToBeDestroyed", [this, document] { m_records.erase(document); });
}

DocData& DocDataFor(AcApDocument* document) { return manager.dataFor(document); }
