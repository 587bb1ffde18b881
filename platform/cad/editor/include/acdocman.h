// Documents: the drawings open in the host, the current one, and the
// reactors told when documents come and go. Each document owns its database;
// the current document's database is the working database.
#pragma once

#include "dbmain.h"

#include "win32/ResourcesTypes.h"

#include <memory>
#include <string>
#include <vector>

class AcApDocument {
public:
    // A drawing read from the file, or a new one (no file) shown under the title.
    AcApDocument(std::unique_ptr<AcDbDatabase> database, std::string fileName, std::string title = {});
    AcApDocument(const AcApDocument&) = delete;
    AcApDocument& operator=(const AcApDocument&) = delete;
    ~AcApDocument();

    AcDbDatabase* database() const { return m_database.get(); }
    // The file the drawing was read from or last saved to; empty for a new drawing.
    const char* fileName() const { return m_fileName.c_str(); }
    // The name shown in the drawing's tab: the file name without folder, or "Drawing<n>".
    const char* docTitle() const { return m_title.c_str(); }
    // True when no command runs in the document.
    bool isQuiescent() const { return m_commandDepth == 0; }

    // Host use: changed since it was read or last saved.
    bool isModified() const;
    // Host use: the drawing was saved to that file (in whichever format).
    void markSaved(const std::string& fileName);
    // Host use: a command starts or ends in the document.
    void enterCommand() { ++m_commandDepth; }
    void leaveCommand() { --m_commandDepth; }
    // Host use: the viewport the user works in (acedGetCurViewportObjectId).
    AcDbObjectId currentViewport() const { return m_currentViewport; }
    void setCurrentViewport(const AcDbObjectId& id) { m_currentViewport = id; }

private:
    std::unique_ptr<AcDbDatabase> m_database;
    std::string m_fileName;
    std::string m_title;
    Adesk::UInt64 m_savedModifications = 0;
    int m_commandDepth = 0;
    AcDbObjectId m_currentViewport;
};

class AcApDocManagerReactor {
public:
    virtual ~AcApDocManagerReactor();
    virtual void documentCreated(AcApDocument* document);
    // The document is about to go: its window and database still exist.
    virtual void documentToBeDestroyed(AcApDocument* document);
    virtual void documentActivated(AcApDocument* document);
};

class AcApDocumentIterator {
public:
    explicit AcApDocumentIterator(std::vector<AcApDocument*> documents);
    bool done() const { return m_position >= m_documents.size(); }
    void step() { ++m_position; }
    AcApDocument* document() const { return done() ? nullptr : m_documents[m_position]; }

private:
    std::vector<AcApDocument*> m_documents;
    std::size_t m_position = 0;
};

class AcApDocManager {
public:
    AcApDocManager();
    AcApDocManager(const AcApDocManager&) = delete;
    AcApDocManager& operator=(const AcApDocManager&) = delete;
    ~AcApDocManager();

    AcApDocument* curDocument() const { return m_current; }
    AcApDocument* mdiActiveDocument() const { return m_current; }
    int documentCount() const { return static_cast<int>(m_documents.size()); }
    // Iterates the documents in the order they were opened; the caller deletes it.
    AcApDocumentIterator* newAcApDocumentIterator() const;
    void addReactor(AcApDocManagerReactor* reactor);
    void removeReactor(AcApDocManagerReactor* reactor);

    // Makes the module's resources current for the framework (dialogs, menus,
    // toolbars) and keeps the previous ones to restore.
    void pushResourceHandle(HINSTANCE module);
    void popResourceHandle();

    // Makes the document current: its database becomes the working database.
    Acad::ErrorStatus activateDocument(AcApDocument* document);
    Acad::ErrorStatus setCurDocument(AcApDocument* document) { return activateDocument(document); }

    // Host use: a new drawing, or the drawing of the file (DXF by its name's
    // ending, else this host's DWG), as the current document. Reading that
    // fails leaves no document and tells why in errorText. A file open
    // already (under any of its names) is not read again: its document
    // becomes current.
    AcApDocument* appContextNewDocument();
    AcApDocument* appContextOpenDocument(const char* fileName, std::string* errorText = nullptr);
    // Host use: tells the reactors and the modules (drawing-unloaded message)
    // and then destroys the document; the last opened becomes current.
    Acad::ErrorStatus closeDocument(AcApDocument* document);

private:
    AcApDocument* add(std::unique_ptr<AcApDocument> document);
    // The open document read from or saved to that file; null when none.
    AcApDocument* documentOfFile(const std::string& fileName) const;
    std::vector<std::unique_ptr<AcApDocument>> m_documents;
    std::vector<AcApDocManagerReactor*> m_reactors;
    std::vector<HINSTANCE> m_resourceHandles;
    AcApDocument* m_current = nullptr;
    int m_newDrawings = 0;
};

AcApDocManager* acDocManagerPtr();
#define acDocManager (acDocManagerPtr())
#define curDoc() (acDocManager->curDocument())
