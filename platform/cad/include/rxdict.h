// The host's system registry: dictionaries of named runtime objects, among
// them the class dictionary and the service dictionary.
#pragma once

#include "rxobject.h"

#include <map>
#include <memory>
#include <string>

class AcRxDictionaryIterator;

// Named runtime objects, in ascending order of their case-sensitive names. The
// dictionary owns what it holds: remove hands an object back to the caller.
class CADHOST_API AcRxDictionary : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxDictionary);

    AcRxDictionary() = default;
    AcRxDictionary(const AcRxDictionary&) = delete;
    AcRxDictionary& operator=(const AcRxDictionary&) = delete;
    ~AcRxDictionary() override;

    AcRxObject* at(const char* key) const;
    // Stores object under key and returns the object it replaces (now the caller's).
    AcRxObject* atPut(const char* key, AcRxObject* object);
    // Takes the entry out and returns its object (now the caller's), or nullptr.
    AcRxObject* remove(const char* key);
    bool has(const char* key) const;
    Adesk::UInt32 numEntries() const { return static_cast<Adesk::UInt32>(m_entries.size()); }
    AcRxDictionaryIterator* newIterator() const;

private:
    friend class AcRxDictionaryIterator;
    std::map<std::string, AcRxObject*> m_entries;
};

class CADHOST_API AcRxDictionaryIterator {
public:
    explicit AcRxDictionaryIterator(const AcRxDictionary& dictionary);
    bool done() const;
    bool next();
    const char* key() const;
    AcRxObject* object() const;

private:
    const AcRxDictionary& m_dictionary;
    std::map<std::string, AcRxObject*>::const_iterator m_position;
};

// The root dictionary of the host: "ClassDictionary" and "ServiceDictionary".
CADHOST_API AcRxDictionary* acrxSysRegistry();
CADHOST_API AcRxDictionary* acrxGetClassDictionary();
CADHOST_API AcRxDictionary* acrxGetServiceDictionary();

#define acrxClassDictionary (acrxGetClassDictionary())
#define acrxServiceDictionary (acrxGetServiceDictionary())
