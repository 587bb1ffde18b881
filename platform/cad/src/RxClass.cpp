/*
 * Keeps the registry of runtime class descriptors: a singleton, built on first use, whose root
 * dictionary holds a class dictionary and a service dictionary. Building it registers the host's
 * own classes and fills their gpDesc pointers; other classes come in later through newAcRxClass or
 * acrxInitClass. A class is linked to its parent when it is added, if the parent is registered by
 * then, and acrxBuildClassHierarchy links the ones whose parent came later. isKindOf and
 * isDerivedFrom follow those links, and deleteAcRxClass removes a class and unlinks its children.
 */
#include "HostClasses.h"

#include "dbdict.h"
#include "dbents.h"
#include "dbpl.h"
#include "dbproxy.h"
#include "dbsymtb.h"
#include "rxdict.h"
#include "rxregsvc.h"

namespace {

// The host's system registry with its two dictionaries. It is built on first
// use, and the host's own classes are registered while it is built, so that
// every desc() finds them.
class ClassRegistry {
public:
    // A function-local static, so the registry and the host classes come into being on the first
    // call of any entry point below, and the language initialises it once even with concurrent
    // callers.
    static ClassRegistry& instance()
    {
        static ClassRegistry registry;
        return registry;
    }

    AcRxDictionary& root() { return m_root; }
    AcRxDictionary& classes() { return *m_classes; }
    AcRxDictionary& services() { return *m_services; }

    AcRxClass* find(const std::string& name) const
    {
        return static_cast<AcRxClass*>(m_classes->at(name.c_str()));
    }

    // Aborts on a name already present. The parent is looked up only at this point; if it is not
    // registered yet, the class stays without a parent until acrxBuildClassHierarchy runs. The
    // class dictionary takes the new class.
    AcRxClass* add(AcRxClass::Definition definition)
    {
        if (find(definition.name) != nullptr)
            acrx_abort("Class %s is registered already", definition.name.c_str());
        auto* added = new AcRxClass(std::move(definition));
        added->setParent(find(added->parentName()));
        m_classes->atPut(added->name(), added);
        return added;
    }

private:
    // The root takes both dictionaries. A dictionary deletes its entries when destroyed, so
    // destroying the root frees every class and service.
    ClassRegistry()
        : m_classes(new AcRxDictionary), m_services(new AcRxDictionary)
    {
        m_root.atPut("ClassDictionary", m_classes);
        m_root.atPut("ServiceDictionary", m_services);
        registerHostClasses();
    }

    template <class T>
    static AcRxObject* construct()
    {
        return new T();
    }

    // Registers a host class and stores the descriptor in the class's own gpDesc, so desc() needs
    // no lookup. Classes given no constructor make nothing in create().
    void host(AcRxClass*& descriptor, const char* name, const char* parent,
              AcRxPseudoConstructor constructor = nullptr, const char* dxfName = "")
    {
        AcRxClass::Definition definition;
        definition.name = name;
        definition.parentName = parent;
        definition.dwgVersion = 23;
        definition.maintenanceVersion = 9;
        definition.constructor = constructor;
        definition.dxfName = dxfName;
        definition.hostClass = true;
        descriptor = add(std::move(definition));
    }

    // Parents are registered before their children, so add() links each parent at once. Reordering
    // these calls would leave classes unlinked until acrxBuildClassHierarchy runs.
    void registerHostClasses()
    {
        host(AcRxObject::gpDesc, "AcRxObject", "");
        host(AcRxClass::gpDesc, "AcRxClass", "AcRxObject");
        host(AcRxDictionary::gpDesc, "AcRxDictionary", "AcRxObject", construct<AcRxDictionary>);
        host(AcRxService::gpDesc, "AcRxService", "AcRxObject", construct<AcRxService>);
        host(AcDbObject::gpDesc, "AcDbObject", "AcRxObject");
        host(AcDbEntity::gpDesc, "AcDbEntity", "AcDbObject");
        host(AcDbCircle::gpDesc, "AcDbCircle", "AcDbEntity", construct<AcDbCircle>, "CIRCLE");
        host(AcDbLine::gpDesc, "AcDbLine", "AcDbEntity", construct<AcDbLine>, "LINE");
        host(AcDbArc::gpDesc, "AcDbArc", "AcDbEntity", construct<AcDbArc>, "ARC");
        host(AcDbPolyline::gpDesc, "AcDbPolyline", "AcDbEntity", construct<AcDbPolyline>,
             "LWPOLYLINE");
        host(AcDbSymbolTable::gpDesc, "AcDbSymbolTable", "AcDbObject");
        host(AcDbSymbolTableRecord::gpDesc, "AcDbSymbolTableRecord", "AcDbObject");
        host(AcDbBlockTable::gpDesc, "AcDbBlockTable", "AcDbSymbolTable", construct<AcDbBlockTable>,
             "TABLE");
        host(AcDbBlockTableRecord::gpDesc, "AcDbBlockTableRecord", "AcDbSymbolTableRecord",
             construct<AcDbBlockTableRecord>, "BLOCK_RECORD");
        host(AcDbDictionary::gpDesc, "AcDbDictionary", "AcDbObject", construct<AcDbDictionary>,
             "DICTIONARY");
        host(AcDbProxyObject::gpDesc, "AcDbProxyObject", "AcDbObject", construct<AcDbProxyObject>,
             "ACAD_PROXY_OBJECT");
        host(AcDbProxyEntity::gpDesc, "AcDbProxyEntity", "AcDbEntity", construct<AcDbProxyEntity>,
             "ACAD_PROXY_ENTITY");
    }

    AcRxDictionary m_root;
    AcRxDictionary* m_classes;
    AcRxDictionary* m_services;
};

} // namespace

AcRxClass* AcRxObject::gpDesc = nullptr;

AcRxObject::~AcRxObject() = default;

AcRxClass* AcRxObject::desc() { return acrxClassDescriptor(gpDesc, "AcRxObject"); }

AcRxClass* AcRxObject::isA() const { return AcRxObject::desc(); }

bool AcRxObject::isKindOf(const AcRxClass* aClass) const
{
    const AcRxClass* mine = isA();
    return mine != nullptr && mine->isDerivedFrom(aClass);
}

AcRxObject* AcRxObject::clone() const { return nullptr; }

CADHOST_DEFINE_MEMBERS(AcRxClass)

AcRxClass::AcRxClass(Definition definition)
    : m_name(std::move(definition.name)),
      m_parentName(std::move(definition.parentName)),
      m_dxfName(std::move(definition.dxfName)),
      m_appName(std::move(definition.appName)),
      m_dwgVersion(definition.dwgVersion),
      m_maintenanceVersion(definition.maintenanceVersion),
      m_proxyFlags(definition.proxyFlags),
      m_constructor(definition.constructor),
      m_hostClass(definition.hostClass)
{
}

AcRxClass::~AcRxClass() = default;

// Walks the parent chain starting at this class itself, so a class counts as derived from itself.
// A null argument gives false.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const
{
    if (other == nullptr)
        return false;
    for (const AcRxClass* each = this; each != nullptr; each = each->myParent())
        if (each == other)
            return true;
    return false;
}

// Null when the class has no pseudo-constructor.
AcRxObject* AcRxClass::create() const { return m_constructor != nullptr ? m_constructor() : nullptr; }

AcRxClass* newAcRxClass(const char* className, const char* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const char* dxfName,
                        const char* appName)
{
    AcRxClass::Definition definition;
    definition.name = className;
    // Null parent, DXF and application names are stored as empty strings.
    definition.parentName = parentClassName != nullptr ? parentClassName : "";
    definition.dwgVersion = dwgVersion;
    definition.maintenanceVersion = maintenanceVersion;
    definition.proxyFlags = proxyFlags;
    definition.constructor = pseudoConstructor;
    definition.dxfName = dxfName != nullptr ? dxfName : "";
    definition.appName = appName != nullptr ? appName : "";
    return ClassRegistry::instance().add(std::move(definition));
}

// Does nothing for null, or for a descriptor that is not the one registered under its name, so
// another pointer with the same name is left alone. Children keep their parentName while their
// link is cleared, so acrxBuildClassHierarchy can link them to a class registered later under that
// name.
void deleteAcRxClass(AcRxClass* aClass)
{
    if (aClass == nullptr)
        return;
    AcRxDictionary& classes = ClassRegistry::instance().classes();
    if (classes.at(aClass->name()) != aClass)
        return;
    classes.remove(aClass->name());
    std::unique_ptr<AcRxDictionaryIterator> each(classes.newIterator());
    for (; !each->done(); each->next()) {
        auto* child = static_cast<AcRxClass*>(each->object());
        if (child->myParent() == aClass)
            child->setParent(nullptr);
    }
    delete aClass;
}

void acrxBuildClassHierarchy()
{
    ClassRegistry& registry = ClassRegistry::instance();
    std::unique_ptr<AcRxDictionaryIterator> each(registry.classes().newIterator());
    for (; !each->done(); each->next()) {
        auto* aClass = static_cast<AcRxClass*>(each->object());
        // Tries only classes that have a parent name but no link; a parent that is still missing
        // leaves the link null.
        if (aClass->myParent() == nullptr && *aClass->parentName() != '\0')
            aClass->setParent(registry.find(aClass->parentName()));
    }
}

AcRxClass* acrxFindClass(const char* className)
{
    return className != nullptr ? ClassRegistry::instance().find(className) : nullptr;
}

// Caches the lookup in descriptor. While the class is not registered, descriptor stays null and
// each call looks again.
AcRxClass* acrxClassDescriptor(AcRxClass*& descriptor, const char* className)
{
    if (descriptor == nullptr)
        descriptor = acrxFindClass(className);
    return descriptor;
}

void acrxInitClass(AcRxClass*& descriptor, const char* className, const char* parentClassName,
                   int dwgVersion, int maintenanceVersion, int proxyFlags,
                   AcRxPseudoConstructor pseudoConstructor, const char* dxfName,
                   const char* appName)
{
    // Registering the same class again through the same descriptor does nothing. A name already
    // registered under a different descriptor, including a null one, aborts.
    if (AcRxClass* registered = acrxFindClass(className)) {
        if (registered == descriptor)
            return;
        acrx_abort("Class mismatch");
    }
    descriptor = newAcRxClass(className, parentClassName, dwgVersion, maintenanceVersion,
                              proxyFlags, pseudoConstructor, dxfName, appName);
}

// Each of these builds the registry on its first use.
AcRxDictionary* acrxSysRegistry() { return &ClassRegistry::instance().root(); }
AcRxDictionary* acrxGetClassDictionary() { return &ClassRegistry::instance().classes(); }
AcRxDictionary* acrxGetServiceDictionary() { return &ClassRegistry::instance().services(); }
