// Dictionaries of database objects: entries with names, found without regard
// to ASCII case, visited in ascending order of their upper-case names.
#pragma once

#include "dbmain.h"

#include <map>
#include <string>

class AcDbDictionaryIterator;

class CADHOST_API AcDbDictionary : public AcDbObject {
    ACRX_DECLARE_MEMBERS(AcDbDictionary);

    AcDbDictionary();

    Acad::ErrorStatus getAt(const char* key, AcDbObject*& entry, AcDb::OpenMode mode) const;
    Acad::ErrorStatus getAt(const char* key, AcDbObjectId& entryId) const;
    bool has(const char* key) const;
    bool has(const AcDbObjectId& entryId) const;
    // The key of that entry; eKeyNotFound when it is not in the dictionary.
    Acad::ErrorStatus nameAt(const AcDbObjectId& entryId, std::string& key) const;
    Adesk::UInt32 numEntries() const;

    // Stores the object under the key and makes the dictionary its owner. An
    // object in no database is added to the dictionary's database, open for
    // write. An object already under that key is replaced and erased.
    Acad::ErrorStatus setAt(const char* key, AcDbObject* newValue, AcDbObjectId& newValueId);
    // Takes the entry out of the dictionary; the object itself stays.
    Acad::ErrorStatus remove(const char* key);
    Acad::ErrorStatus remove(const char* key, AcDbObjectId& removedId);
    Acad::ErrorStatus remove(const AcDbObjectId& entryId);

    // The caller deletes the iterator.
    AcDbDictionaryIterator* newIterator() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    struct KeyLess {
        bool operator()(const std::string& left, const std::string& right) const;
    };
    using Entries = std::map<std::string, AcDbObjectId, KeyLess>;

protected:
    // Erases the entries with the dictionary.
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    Entries::const_iterator findLive(const char* key) const;
    Entries m_entries;
};

// Visits the entries present when it was made, skipping erased objects.
class CADHOST_API AcDbDictionaryIterator {
public:
    const char* name() const;
    AcDbObjectId objectId() const;
    Acad::ErrorStatus getObject(AcDbObject*& object, AcDb::OpenMode mode) const;
    bool done() const;
    bool next();

private:
    friend class AcDbDictionary;
    explicit AcDbDictionaryIterator(const AcDbDictionary::Entries& entries);
    void skipErased();
    std::vector<std::pair<std::string, AcDbObjectId>> m_entries;
    std::size_t m_index = 0;
};
