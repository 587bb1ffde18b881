/*
 * Maps string keys to objects the dictionary owns: destroying it deletes every stored value, while
 * atPut and remove hand the displaced object back to the caller. Iterators walk the entries
 * through a held position. acrxRegisterService keeps one service per name in the service
 * dictionary.
 */
#include "HostClasses.h"
#include "rxdict.h"
#include "rxregsvc.h"

CADHOST_DEFINE_MEMBERS(AcRxDictionary)

AcRxDictionary::~AcRxDictionary()
{
    for (auto& [key, object] : m_entries)
        delete object;
}

AcRxObject* AcRxDictionary::at(const char* key) const
{
    const auto found = m_entries.find(key);
    return found != m_entries.end() ? found->second : nullptr;
}

AcRxObject* AcRxDictionary::atPut(const char* key, AcRxObject* object)
{
    // operator[] inserts a null slot for a new key, so the previous value returned is then null.
    // The old object is not deleted here.
    AcRxObject*& slot = m_entries[key];
    AcRxObject* previous = slot;
    slot = object;
    return previous;
}

AcRxObject* AcRxDictionary::remove(const char* key)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end())
        return nullptr;
    AcRxObject* object = found->second;
    m_entries.erase(found);
    return object;
}

bool AcRxDictionary::has(const char* key) const { return m_entries.count(key) != 0; }

AcRxDictionaryIterator* AcRxDictionary::newIterator() const { return new AcRxDictionaryIterator(*this); }

AcRxDictionaryIterator::AcRxDictionaryIterator(const AcRxDictionary& dictionary)
    : m_dictionary(dictionary), m_position(dictionary.m_entries.begin())
{
}

bool AcRxDictionaryIterator::done() const { return m_position == m_dictionary.m_entries.end(); }

// Returns whether an entry remains after the step; at the end the position stays put.
bool AcRxDictionaryIterator::next()
{
    if (!done())
        ++m_position;
    return !done();
}

const char* AcRxDictionaryIterator::key() const { return done() ? nullptr : m_position->first.c_str(); }

AcRxObject* AcRxDictionaryIterator::object() const { return done() ? nullptr : m_position->second; }

CADHOST_DEFINE_MEMBERS(AcRxService)

AcRxObject* acrxRegisterService(const char* serviceName)
{
    AcRxDictionary* services = acrxServiceDictionary;
    // A name already present returns its existing object, so repeated registration makes only one
    // service.
    if (AcRxObject* existing = services->at(serviceName))
        return existing;
    auto* service = new AcRxService;
    services->atPut(serviceName, service);
    return service;
}

bool acrxServiceIsRegistered(const char* serviceName) { return acrxServiceDictionary->has(serviceName); }

const char* acrxObjectDBXRegistryKey() { return "SOFTWARE\\CadHost\\ObjectDBX"; }
