/*
 * Holds the open documents, each pairing a database with its file name and title, and keeps the
 * host's working database and the current document in step with them. add, activateDocument and
 * closeDocument first set the working database and then tell the manager's reactors and the loaded
 * modules. closeDocument clears the working database before it frees the current document's
 * database. A document counts as modified when the database's modification count differs from the
 * count at its last save.
 */
#include "acdocman.h"

#include "dbapserv.h"
#include "rxregsvc.h"

#include "afxwin.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string titleOf(const std::string& fileName) { return std::filesystem::path(fileName).filename().string(); }

} // namespace

// The initialisers read m_fileName and m_database, so those members must stay declared before
// m_title and m_savedModifications. A new document counts as unmodified, and its title comes from
// the file name unless there is none.
AcApDocument::AcApDocument(std::unique_ptr<AcDbDatabase> database, std::string fileName, std::string title)
    : m_database(std::move(database)), m_fileName(std::move(fileName)),
      m_title(m_fileName.empty() ? std::move(title) : titleOf(m_fileName)),
      m_savedModifications(m_database->modificationCount())
{
}

AcApDocument::~AcApDocument() = default;

// A document saved at count 7 whose database is now at 8 reads as modified.
bool AcApDocument::isModified() const { return m_database->modificationCount() != m_savedModifications; }

void AcApDocument::markSaved(const std::string& fileName)
{
    m_fileName = fileName;
    if (!fileName.empty())
        m_title = titleOf(fileName);
    m_savedModifications = m_database->modificationCount();
}

AcApDocManagerReactor::~AcApDocManagerReactor() = default;
void AcApDocManagerReactor::documentCreated(AcApDocument* /*document*/) {}
void AcApDocManagerReactor::documentToBeDestroyed(AcApDocument* /*document*/) {}
void AcApDocManagerReactor::documentActivated(AcApDocument* /*document*/) {}

AcApDocumentIterator::AcApDocumentIterator(std::vector<AcApDocument*> documents) : m_documents(std::move(documents)) {}

AcApDocManager::AcApDocManager() = default;

// The working database is cleared before the members destroy the documents, so the host services
// are not left pointing at a freed database.
AcApDocManager::~AcApDocManager() { acdbHostApplicationServices()->setWorkingDatabase(nullptr); }

AcApDocumentIterator* AcApDocManager::newAcApDocumentIterator() const
{
    std::vector<AcApDocument*> documents;
    for (const auto& document : m_documents)
        documents.push_back(document.get());
    // A snapshot: the caller owns the iterator, and its pointers dangle if a document is closed
    // meanwhile.
    return new AcApDocumentIterator(std::move(documents));
}

void AcApDocManager::addReactor(AcApDocManagerReactor* reactor)
{
    if (reactor != nullptr && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
        m_reactors.push_back(reactor);
}

void AcApDocManager::removeReactor(AcApDocManagerReactor* reactor) { std::erase(m_reactors, reactor); }

void AcApDocManager::pushResourceHandle(HINSTANCE module)
{
    // Pushes and pops pair up: each pop restores the handle that was current before the matching
    // push, and a pop with nothing pushed does nothing.
    m_resourceHandles.push_back(AfxGetResourceHandle());
    AfxSetResourceHandle(module);
}

void AcApDocManager::popResourceHandle()
{
    if (m_resourceHandles.empty())
        return;
    AfxSetResourceHandle(m_resourceHandles.back());
    m_resourceHandles.pop_back();
}

Acad::ErrorStatus AcApDocManager::activateDocument(AcApDocument* document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [document](const auto& each) { return each.get() == document; });
    if (found == m_documents.end())
        return Acad::eInvalidInput;
    m_current = document;
    acdbHostApplicationServices()->setWorkingDatabase(document->database());
    // A copy: a reactor may add or remove reactors.
    for (AcApDocManagerReactor* reactor : std::vector(m_reactors))
        reactor->documentActivated(document);
    return Acad::eOk;
}

AcApDocument* AcApDocManager::add(std::unique_ptr<AcApDocument> document)
{
    AcApDocument* added = m_documents.emplace_back(std::move(document)).get();
    // The working database is set before documentCreated, so reactors see the new drawing.
    // kLoadDwgMsg follows, and then activateDocument, so each add also ends with
    // documentActivated.
    m_current = added;
    acdbHostApplicationServices()->setWorkingDatabase(added->database());
    for (AcApDocManagerReactor* reactor : std::vector(m_reactors))
        reactor->documentCreated(added);
    acrxDynamicLinker->sendToAllModules(AcRx::kLoadDwgMsg);
    activateDocument(added);
    return added;
}

AcApDocument* AcApDocManager::appContextNewDocument()
{
    // The counter never goes back, so after Drawing1 is closed the next new drawing is Drawing2.
    return add(std::make_unique<AcApDocument>(std::make_unique<AcDbDatabase>(), std::string(),
                                              "Drawing" + std::to_string(++m_newDrawings)));
}

AcApDocument* AcApDocManager::appContextOpenDocument(const char* fileName, std::string* errorText)
{
    const std::string name = fileName != nullptr ? fileName : "";
    // A file that is already open is activated rather than read again.
    if (AcApDocument* open = documentOfFile(name)) {
        activateDocument(open);
        return open;
    }
    auto database = std::make_unique<AcDbDatabase>(false);
    const Acad::ErrorStatus status = database->readDrawingFile(name.c_str());
    if (status != Acad::eOk) {
        if (errorText != nullptr)
            *errorText = database->fileErrorText().empty() ? acadErrorStatusText(status) : database->fileErrorText();
        return nullptr;
    }
    return add(std::make_unique<AcApDocument>(std::move(database), name));
}

AcApDocument* AcApDocManager::documentOfFile(const std::string& fileName) const
{
    for (const auto& document : m_documents) {
        std::error_code error;
        // equivalent also matches the same file reached by another path. Unsaved documents are
        // skipped, and with the error_code form a failed comparison counts as no match instead of
        // throwing.
        if (*document->fileName() != '\0' && std::filesystem::equivalent(document->fileName(), fileName, error))
            return document.get();
    }
    return nullptr;
}

Acad::ErrorStatus AcApDocManager::closeDocument(AcApDocument* document)
{
    const auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                    [document](const auto& each) { return each.get() == document; });
    if (found == m_documents.end())
        return Acad::eInvalidInput;
    if (!document->isQuiescent())
        return Acad::eNotApplicable;
    for (AcApDocManagerReactor* reactor : std::vector(m_reactors))
        reactor->documentToBeDestroyed(document);
    // Reactors and modules are told while the document is still listed and alive.
    acrxDynamicLinker->sendToAllModules(AcRx::kUnloadDwgMsg);
    std::unique_ptr<AcApDocument> closing = std::move(*found);
    m_documents.erase(found);
    // The working database is cleared before reset frees the database; closing some other document
    // leaves the current one in place.
    if (m_current == document) {
        m_current = nullptr;
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    closing.reset();
    // When the current document has gone, the last remaining document in the list, the most
    // recently added, becomes current.
    if (m_current == nullptr && !m_documents.empty())
        activateDocument(m_documents.back().get());
    return Acad::eOk;
}

AcApDocManager* acDocManagerPtr()
{
    static AcApDocManager manager;
    return &manager;
}
