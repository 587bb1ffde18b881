// COleDispatchDriver: a late-bound client of an automation object. It holds
// the object's IDispatch and calls its members by dispatch identifier, with
// typed arguments and results:
//
//   COleDispatchDriver tavrin;
//   if (!tavrin.CreateDispatch("Tavrin.CoTavrin"))
//       return;                                        // not registered, no COM ...
//   tavrin.SetProperty(9, colour);                     // property put, VT_I4
//   tavrin.InvokeHelper(2, DISPATCH_METHOD);           // a method without result
//   const auto selected = tavrin.GetProperty<OLE_COLOR>(5);
//   COleDispatchDriver documents = word.GetProperty<COleDispatchDriver>(6);
//   documents.InvokeHelper<COleDispatchDriver>(14, DISPATCH_METHOD, &templateName, &no, &empty, &yes);
//
// Arguments are given in call order and become VARIANTs: bool VT_BOOL;
// integers VT_I4 (any value from INT32_MIN to UINT32_MAX, as its 32 bits, so
// that colour values pass whole; others raise DISP_E_OVERFLOW); float and
// double VT_R4; texts (UTF-8 std::string_view, const char*, UTF-16
// std::u16string_view) VT_BSTR; IDispatch* and COleDispatchDriver
// VT_DISPATCH; a VARIANT (or CComVariant) as it is; and a pointer to LONG,
// FLOAT, VARIANT_BOOL, BSTR, IDispatch* or VARIANT by reference, for [out]
// parameters and members taking VARIANT*. Results convert from the VARIANT
// the member returns, as VariantChangeType converts, to the requested type:
// void, bool, integers, float, std::string (UTF-8), std::u16string,
// CComVariant (as returned) or COleDispatchDriver.
//
// Every call that fails raises COleDispatchException; TryInvoke reports
// instead of raising.
#pragma once

#include "com/Dispatch.h"
#include "vcl/SysUtils.h"

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

// Why a late-bound call failed: result is what Invoke (or the conversion of
// the result) returned; for DISP_E_EXCEPTION, error is the member's own code
// and description and source its error information; argument is the failing
// argument's place in call order (0 for the first), or -1.
struct DispatchFailure {
    HRESULT result = S_OK;
    HRESULT error = S_OK;
    std::string description;
    std::string source;
    int argument = -1;
};

// A failed late-bound call. Its message is the member's description when it
// gave one, else the text of its code, with the argument named when one was
// at fault.
class COleDispatchException : public Exception {
public:
    explicit COleDispatchException(DispatchFailure failure);

    const DispatchFailure& Failure() const { return failure_; }

private:
    DispatchFailure failure_;
};

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    // Holds dispatch, taking over the caller's reference when autoRelease,
    // else only borrowing it (then never releasing it).
    explicit COleDispatchDriver(IDispatch* dispatch, bool autoRelease = true);
    COleDispatchDriver(const COleDispatchDriver& other);
    COleDispatchDriver(COleDispatchDriver&& other) noexcept;
    COleDispatchDriver& operator=(COleDispatchDriver other) noexcept;
    ~COleDispatchDriver() { ReleaseDispatch(); }

    // Creates a new object by ProgID or CLSID (in-process) and holds its
    // IDispatch, releasing any held one first. False, with the reason in
    // *error when given, when it cannot be created.
    bool CreateDispatch(std::string_view progId, HRESULT* error = nullptr);
    bool CreateDispatch(REFCLSID clsid, HRESULT* error = nullptr);

    void AttachDispatch(IDispatch* dispatch, bool autoRelease = true);
    // Gives the held reference to the caller.
    IDispatch* DetachDispatch();
    void ReleaseDispatch();
    IDispatch* dispatch() const { return dispatch_; }
    explicit operator bool() const { return dispatch_ != nullptr; }

    // The dispatch identifier of a member name.
    DISPID GetIDOfName(std::string_view name) const;

    // Calls member id as flags asks with the arguments in call order (a
    // property put names its last argument the value) and gives its result
    // (empty for a put). Raises on failure.
    CComVariant Invoke(DISPID id, WORD flags, std::span<const CComVariant> arguments = {}) const;

    // As Invoke, without raising: the HRESULT, and what went wrong in *failure.
    HRESULT TryInvoke(DISPID id, WORD flags, std::span<const CComVariant> arguments, CComVariant* result,
                      DispatchFailure* failure = nullptr) const;

    template <class R = void, class... Args>
    R InvokeHelper(DISPID id, WORD flags, const Args&... arguments) const
    {
        const std::array<CComVariant, sizeof...(Args)> values{ToArgument(arguments)...};
        return ResultAs<R>(Invoke(id, flags, values));
    }

    template <class R>
    R GetProperty(DISPID id) const
    {
        return InvokeHelper<R>(id, DISPATCH_PROPERTYGET);
    }

    template <class A>
    void SetProperty(DISPID id, const A& value) const
    {
        InvokeHelper<void>(id, DISPATCH_PROPERTYPUT, value);
    }

    template <class A>
    static CComVariant ToArgument(const A& value)
    {
        if constexpr (std::is_same_v<A, bool>) {
            return CComVariant(value);
        } else if constexpr (std::is_integral_v<A>) {
            return CComVariant(integerArgument(static_cast<std::int64_t>(value)));
        } else if constexpr (std::is_floating_point_v<A>) {
            return CComVariant(static_cast<FLOAT>(value));
        } else if constexpr (std::is_convertible_v<A, std::string_view>) {
            return CComVariant(std::string_view(value));
        } else if constexpr (std::is_convertible_v<A, std::u16string_view>) {
            return CComVariant(std::u16string_view(value));
        } else if constexpr (std::is_same_v<A, COleDispatchDriver>) {
            return CComVariant(value.dispatch());
        } else if constexpr (std::is_convertible_v<A, IDispatch*>) {
            return CComVariant(static_cast<IDispatch*>(value));
        } else if constexpr (std::is_base_of_v<VARIANT, A>) {
            return CComVariant(static_cast<const VARIANT&>(value));
        } else if constexpr (std::is_pointer_v<A>) {
            return referenceArgument(value);
        } else {
            static_assert(sizeof(A) == 0, "this type does not travel as an automation argument");
        }
    }

    template <class R>
    static R ResultAs(CComVariant value)
    {
        if constexpr (std::is_void_v<R>) {
            return;
        } else if constexpr (std::is_same_v<R, CComVariant>) {
            return value;
        } else if constexpr (std::is_same_v<R, bool>) {
            convertResult(value, VT_BOOL);
            return value.boolVal != VARIANT_FALSE;
        } else if constexpr (std::is_integral_v<R>) {
            convertResult(value, VT_I4);
            if constexpr (std::is_signed_v<R>)
                return static_cast<R>(value.lVal);
            else
                return static_cast<R>(static_cast<std::uint32_t>(value.lVal));
        } else if constexpr (std::is_floating_point_v<R>) {
            convertResult(value, VT_R4);
            return static_cast<R>(value.fltVal);
        } else if constexpr (std::is_same_v<R, std::string>) {
            convertResult(value, VT_BSTR);
            return com::BstrToString(value.bstrVal);
        } else if constexpr (std::is_same_v<R, std::u16string>) {
            convertResult(value, VT_BSTR);
            return std::u16string(com::BstrView(value.bstrVal));
        } else if constexpr (std::is_same_v<R, COleDispatchDriver>) {
            convertResult(value, VT_DISPATCH);
            COleDispatchDriver object(value.pdispVal); // takes over the result's reference
            value.vt = VT_EMPTY;
            return object;
        } else {
            static_assert(sizeof(R) == 0, "an automation result does not convert to this type");
        }
    }

private:
    static LONG integerArgument(std::int64_t value);
    static CComVariant referenceArgument(LONG* target);
    static CComVariant referenceArgument(FLOAT* target);
    static CComVariant referenceArgument(VARIANT_BOOL* target);
    static CComVariant referenceArgument(BSTR* target);
    static CComVariant referenceArgument(IDispatch** target);
    static CComVariant referenceArgument(VARIANT* target);
    // Converts the result in place, raising DispatchFailure's exception when it cannot.
    static void convertResult(CComVariant& value, VARTYPE type);

    IDispatch* dispatch_ = nullptr;
    bool autoRelease_ = true;
};
