// com::ComObject: IUnknown for a server's object class, with aggregation and
// the module lock.
//
//   class CProbe : public com::ComObject<CProbe, IProbe, ISupportErrorInfo> { ... };
//
// The class derives from the interfaces it lists; QueryInterface answers
// IUnknown, each listed interface and the bases each one names (IDispatch for
// a dual interface), the first listed one first. The reference count is
// atomic. When created with an outer unknown the object is aggregated: its
// interfaces delegate QueryInterface, AddRef and Release to the outer object,
// which holds the object's own (non-delegating) IUnknown. Every live object
// made for a module holds one lock on it.
#pragma once

#include "com/ServerModule.h"

#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

namespace com {

namespace detail {

// The interface riid among I and its bases, reached from via; null if none.
// (An interface starts with its IUnknown, so both have one address.)
template <class I, class Via>
IUnknown* interfaceOf(Via* via, REFIID riid)
{
    if constexpr (std::is_same_v<I, IUnknown>) {
        return nullptr; // IUnknown is answered apart
    } else {
        if (IsEqualGUID(riid, I::InterfaceId))
            return static_cast<I*>(via);
        return interfaceOf<typename I::BaseInterface>(via, riid);
    }
}

template <class First, class...>
struct FirstOf {
    using Type = First;
};

} // namespace detail

template <class T, class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return outer_ ? outer_->QueryInterface(riid, object) : internalQueryInterface(riid, object);
    }
    ULONG AddRef() override { return outer_ ? outer_->AddRef() : internalAddRef(); }
    ULONG Release() override { return outer_ ? outer_->Release() : internalRelease(); }

    // The ObjectCreator of the class (com::ClassOf): a new object of T, made
    // with its default constructor, aggregated in outer when given (riid must
    // then be IID_IUnknown, else CLASS_E_NOAGGREGATION), asked for riid and
    // destroyed again when it lacks it. E_OUTOFMEMORY when it cannot be made.
    static HRESULT CreateObject(ServerModule& module, const CLSID& clsid, IUnknown* outer, REFIID riid, void** object)
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer && !IsEqualGUID(riid, IID_IUnknown))
            return CLASS_E_NOAGGREGATION;
        ComObject* created = nullptr;
        try {
            created = new T;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        created->attach(&module, clsid, outer);
        created->internalAddRef();
        const HRESULT result = created->internalQueryInterface(riid, object);
        created->internalRelease();
        return result;
    }

    // A new object of T made by the server itself (not aggregated, not of a
    // registered class), holding a lock on module when given. Throws what the
    // constructor throws.
    template <class... Args>
    static CComPtr<T> New(ServerModule* module, Args&&... args)
    {
        T* created = new T(std::forward<Args>(args)...);
        static_cast<ComObject*>(created)->attach(module, CLSID_NULL, nullptr);
        return CComPtr<T>(created);
    }

protected:
    ComObject() = default;
    virtual ~ComObject()
    {
        if (module_)
            module_->Unlock();
    }

    // The class the object was made as (CLSID_NULL for one made by New).
    const CLSID& ClassId() const { return clsid_; }

private:
    using Primary = typename detail::FirstOf<Interfaces...>::Type;

    // The IUnknown that an outer object holds: it never delegates.
    class NonDelegatingUnknown final : public IUnknown {
    public:
        explicit NonDelegatingUnknown(ComObject& owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID riid, void** object) override
        {
            return owner_.internalQueryInterface(riid, object);
        }
        ULONG AddRef() override { return owner_.internalAddRef(); }
        ULONG Release() override { return owner_.internalRelease(); }

    private:
        ComObject& owner_;
    };

    void attach(ServerModule* module, const CLSID& clsid, IUnknown* outer)
    {
        module_ = module;
        clsid_ = clsid;
        outer_ = outer;
        if (module_)
            module_->Lock();
    }

    HRESULT internalQueryInterface(REFIID riid, void** object)
    {
        if (!object)
            return E_POINTER;
        IUnknown* found = nullptr;
        if (IsEqualGUID(riid, IID_IUnknown)) {
            found = outer_ ? static_cast<IUnknown*>(&inner_) : static_cast<IUnknown*>(static_cast<Primary*>(this));
        } else {
            ((found = found ? found : detail::interfaceOf<Interfaces>(static_cast<Interfaces*>(this), riid)), ...);
        }
        *object = found;
        if (!found)
            return E_NOINTERFACE;
        found->AddRef(); // through the interface: an aggregated one counts on its outer object
        return S_OK;
    }

    ULONG internalAddRef() { return ++references_; }

    ULONG internalRelease()
    {
        const ULONG remaining = --references_;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    std::atomic<ULONG> references_{0};
    IUnknown* outer_ = nullptr;
    ServerModule* module_ = nullptr;
    CLSID clsid_{};
    NonDelegatingUnknown inner_{*this};
};

} // namespace com
