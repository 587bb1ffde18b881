// IUnknown, the root of every COM interface, IClassFactory, and CComPtr.
//
// An interface is a struct of pure virtual functions and nothing else, so
// that slot n of its vtable is its n-th function in declaration order after
// those of its base (the platform's C++ ABI: one table pointer per object,
// functions in declaration order, the platform's calling convention); its
// destructor is protected and not virtual, so that it takes no slot. Each
// interface names its IID and its base:
//
//   struct IFoo : IUnknown {
//       static constexpr IID InterfaceId = com::MakeGuid("...");
//       using BaseInterface = IUnknown;
//       virtual HRESULT Bar(LONG value) = 0;
//   protected:
//       ~IFoo() = default;
//   };
#pragma once

#include "com/Guid.h"

#include <cstddef>
#include <utility>

struct IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("00000000-0000-0000-C000-000000000046");

    // The interface riid of the same object in *object, with a reference added;
    // E_NOINTERFACE (and null) when the object has none, E_POINTER for a null
    // object. Asked for IUnknown, every interface of one object answers the
    // same pointer.
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    // The new reference count (for diagnostics only).
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

inline constexpr IID IID_IUnknown = IUnknown::InterfaceId;

// Makes the objects of one class (com/Server.h has the servers' side).
struct IClassFactory : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("00000001-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;

    // A new object, aggregated in outer when outer is given (then riid must be
    // IID_IUnknown): CLASS_E_NOAGGREGATION when the class cannot be aggregated.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** object) = 0;
    // Keeps the server loaded while locked (counted).
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

inline constexpr IID IID_IClassFactory = IClassFactory::InterfaceId;

// A counted reference to an interface (or to an object class): released when
// the pointer goes or is replaced.
template <class T>
class CComPtr {
public:
    CComPtr() noexcept = default;
    CComPtr(std::nullptr_t) noexcept {}
    // Adds a reference of its own.
    CComPtr(T* pointer) noexcept : p_(pointer)
    {
        if (p_)
            p_->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p_) {}
    CComPtr(CComPtr&& other) noexcept : p_(other.Detach()) {}
    CComPtr& operator=(CComPtr other) noexcept
    {
        std::swap(p_, other.p_);
        return *this;
    }
    ~CComPtr() { Reset(); }

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    // Takes over a reference the caller holds.
    void Attach(T* pointer) noexcept
    {
        Reset();
        p_ = pointer;
    }
    // Gives up the reference to the caller.
    T* Detach() noexcept { return std::exchange(p_, nullptr); }
    void Reset() noexcept
    {
        if (T* old = Detach())
            old->Release();
    }

    // Releases the held reference and gives its place to a call that writes a
    // new one (T** and void** out parameters).
    T** put() noexcept
    {
        Reset();
        return &p_;
    }
    void** putVoid() noexcept { return reinterpret_cast<void**>(put()); }

    // The interface Q of the same object.
    template <class Q>
    HRESULT As(CComPtr<Q>& other) const noexcept
    {
        if (!p_)
            return E_POINTER;
        return p_->QueryInterface(Q::InterfaceId, other.putVoid());
    }

private:
    T* p_ = nullptr;
};
