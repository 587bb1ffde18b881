// Runtime classes: every object of the host's interface knows its class
// descriptor, so that code can ask what an object is (isA, isKindOf), cast it
// safely, and let the host create objects of a class by name (reading a
// drawing, copying, undoing).
#pragma once

#include "adesk.h"

#include <cstddef>
#include <functional>
#include <string>

class AcRxClass;

// Declares the runtime-class members of CLASS. Arrays of such classes cannot
// be allocated: new CLASS[n] yields nullptr.
#define ACRX_DECLARE_MEMBERS(CLASS)                                                                \
public:                                                                                            \
    static AcRxClass* desc();                                                                      \
    static CLASS* cast(const AcRxObject* object)                                                   \
    {                                                                                              \
        return object != nullptr && object->isKindOf(CLASS::desc())                                \
                   ? static_cast<CLASS*>(const_cast<AcRxObject*>(object))                          \
                   : nullptr;                                                                      \
    }                                                                                              \
    AcRxClass* isA() const override;                                                               \
    static void rxInit();                                                                          \
    static AcRxClass* gpDesc;                                                                      \
    static void* operator new[](std::size_t) noexcept { return nullptr; }                          \
    static void operator delete[](void*) noexcept {}

// Defines the runtime-class members of a class that a module registers with
// rxInit: parent class, drawing and maintenance version of the class, proxy
// flags, DXF name and application name. The class must be default-constructible.
#define ACRX_DXF_DEFINE_MEMBERS(CLASS, PARENT, DWG_VERSION, MAINT_VERSION, PROXY_FLAGS, DXF_NAME,  \
                                APP_NAME)                                                          \
    AcRxClass* CLASS::gpDesc = nullptr;                                                            \
    AcRxClass* CLASS::desc() { return acrxClassDescriptor(gpDesc, #CLASS); }                       \
    AcRxClass* CLASS::isA() const { return CLASS::desc(); }                                        \
    void CLASS::rxInit()                                                                           \
    {                                                                                              \
        acrxInitClass(gpDesc, #CLASS, #PARENT, DWG_VERSION, MAINT_VERSION, PROXY_FLAGS,            \
                      []() -> AcRxObject* { return new CLASS(); }, DXF_NAME, APP_NAME);            \
    }

// The root of every object that has a runtime class.
class CADHOST_API AcRxObject {
public:
    AcRxObject() = default;
    AcRxObject(const AcRxObject&) = default;
    AcRxObject& operator=(const AcRxObject&) = default;
    virtual ~AcRxObject();

    static AcRxClass* desc();
    static AcRxObject* cast(const AcRxObject* object) { return const_cast<AcRxObject*>(object); }
    virtual AcRxClass* isA() const;
    static AcRxClass* gpDesc;

    bool isKindOf(const AcRxClass* aClass) const;

    // A new object equal to this one, owned by the caller; nullptr when the
    // class cannot be copied.
    virtual AcRxObject* clone() const;
};

using AcRxPseudoConstructor = AcRxObject* (*)();

// The descriptor of one runtime class, kept in the class dictionary under its name.
class CADHOST_API AcRxClass : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxClass);

    ~AcRxClass() override;

    const char* name() const { return m_name.c_str(); }
    const char* dxfName() const { return m_dxfName.c_str(); }
    const char* appName() const { return m_appName.c_str(); }
    // The parent's name as registered; myParent is null until that class exists
    // and the hierarchy was built.
    const char* parentName() const { return m_parentName.c_str(); }
    AcRxClass* myParent() const { return m_parent; }
    int dwgVersion() const { return m_dwgVersion; }
    int maintenanceVersion() const { return m_maintenanceVersion; }
    int proxyFlags() const { return m_proxyFlags; }
    // True for the classes the host defines itself, false for those registered by modules.
    bool isHostClass() const { return m_hostClass; }

    bool isDerivedFrom(const AcRxClass* other) const;
    // A new default object of the class, or nullptr when it has no constructor.
    AcRxObject* create() const;

    struct Definition {
        std::string name;
        std::string parentName;
        int dwgVersion = 0;
        int maintenanceVersion = 0;
        int proxyFlags = 0;
        AcRxPseudoConstructor constructor = nullptr;
        std::string dxfName;
        std::string appName;
        bool hostClass = false;
    };
    explicit AcRxClass(Definition definition);
    void setParent(AcRxClass* parent) { m_parent = parent; }

private:
    std::string m_name;
    std::string m_parentName;
    std::string m_dxfName;
    std::string m_appName;
    int m_dwgVersion;
    int m_maintenanceVersion;
    int m_proxyFlags;
    AcRxPseudoConstructor m_constructor;
    bool m_hostClass;
    AcRxClass* m_parent = nullptr;
};

// Registers a class in the class dictionary and returns its descriptor. The
// parent is linked at once when it is registered, else by acrxBuildClassHierarchy.
// A name that is already registered stops the host (acrx_abort).
CADHOST_API AcRxClass* newAcRxClass(const char* className, const char* parentClassName,
                                    int dwgVersion, int maintenanceVersion, int proxyFlags,
                                    AcRxPseudoConstructor pseudoConstructor, const char* dxfName,
                                    const char* appName);

// Removes a class from the class dictionary and deletes its descriptor; classes
// derived from it wait for their parent again.
CADHOST_API void deleteAcRxClass(AcRxClass* aClass);

// Links every registered class to its registered parent.
CADHOST_API void acrxBuildClassHierarchy();

// The class of that name in the class dictionary, or nullptr.
CADHOST_API AcRxClass* acrxFindClass(const char* className);

// The descriptor behind a class's desc(): the remembered one, else the one
// registered under the name (remembered from then on).
CADHOST_API AcRxClass* acrxClassDescriptor(AcRxClass*& descriptor, const char* className);

// The registration behind a class's rxInit(): nothing when the registered class
// of that name is this descriptor, acrx_abort("Class mismatch") when another
// class holds the name, otherwise newAcRxClass with these values.
CADHOST_API void acrxInitClass(AcRxClass*& descriptor, const char* className,
                               const char* parentClassName, int dwgVersion,
                               int maintenanceVersion, int proxyFlags,
                               AcRxPseudoConstructor pseudoConstructor, const char* dxfName,
                               const char* appName);

// Stops the host with a message (printf-style format).
[[noreturn]] CADHOST_API void acrx_abort(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// What acrx_abort does with its message before the process ends. The default
// writes it to the standard error stream. A test installs a handler that
// throws, to observe the stop; a handler that returns still ends the process.
using AcRxAbortHandler = std::function<void(const std::string& message)>;
// Installs a handler and returns the previous one; an empty handler restores the default.
CADHOST_API AcRxAbortHandler acrxSetAbortHandler(AcRxAbortHandler handler);
