/*
 * Carries out IDispatch::Invoke for an object described by a type library. It picks the member the
 * flags ask for and checks that the library's parameter types match the object's implementation.
 * It then converts the caller's arguments into one slot per parameter, calls the implementation,
 * and writes [out] values and the return value back. Failures inside the member come back as
 * DISP_E_EXCEPTION, with the thread's error information copied into EXCEPINFO. Arguments owns the
 * slots, so every early return frees whatever was converted.
 */
#include "TypeInfoInvoke.h"

#include "VariantReference.h"
#include "com/ErrorInfo.h"

#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace com::invoke {

namespace {

// The member that flags asks for: a method first, then a property get, then a put.
const tlb::Function* selectFunction(const tlb::TypeDescription& type, MEMBERID id, WORD flags)
{
    constexpr std::pair<WORD, INVOKEKIND> order[] = {
        {DISPATCH_METHOD, INVOKE_FUNC},
        {DISPATCH_PROPERTYGET, INVOKE_PROPERTYGET},
        {DISPATCH_PROPERTYPUT, INVOKE_PROPERTYPUT},
    };
    // flags may combine kinds, and the first kind in this order that the type defines wins. With
    // method and property-get flags and no method, the get is found.
    for (const auto& [flag, kind] : order) {
        if ((flags & flag) == 0)
            continue;
        for (const tlb::Function& function : type.functions)
            if (function.id == id && function.kind == kind)
                return &function;
    }
    return nullptr;
}

// The marker that stands for an optional argument left out.
bool isMissing(const VARIANT& argument)
{
    return argument.vt == VT_ERROR && argument.scode == DISP_E_PARAMNOTFOUND;
}

// What the member receives for a parameter: the argument converted to its
// type, or for an [out] parameter an empty slot ([in, out]: the value).
HRESULT prepareArgument(const tlb::Parameter& parameter, const VARIANT* argument, VARIANT& slot)
{
    if (!argument) { // a trailing optional argument left out
        slot.vt = VT_ERROR;
        slot.scode = DISP_E_PARAMNOTFOUND;
        return S_OK;
    }
    const VARTYPE type = parameter.Type();
    const VARTYPE valueType = type & ~VT_BYREF;
    if (parameter.flags & PARAMFLAG_FOUT) {
        // An [out] argument must be a reference of exactly the declared type, or a reference to a
        // VARIANT.
        if (argument->vt != type && argument->vt != (VT_BYREF | VT_VARIANT))
            return DISP_E_TYPEMISMATCH;
        if (!argument->byref)
            return E_POINTER;
        // A pure [out] slot starts as VT_EMPTY; only [in, out] passes the current value in.
        if ((parameter.flags & PARAMFLAG_FIN) == 0)
            return S_OK;
        return valueType == VT_VARIANT ? VariantCopyInd(&slot, argument)
                                       : VariantChangeType(&slot, argument, 0, valueType);
    }
    // A VARIANT parameter takes the argument as it is, with references followed, including the
    // missing marker.
    if (valueType == VT_VARIANT)
        return VariantCopyInd(&slot, argument);
    VARIANT value;
    // A VARIANT reference is looked through so that a missing marker inside it is found too.
    if (argument->vt == (VT_BYREF | VT_VARIANT) && argument->pvarVal)
        value = *argument->pvarVal;
    else
        value = *argument;
    // A typed parameter cannot take the missing marker.
    if (isMissing(value))
        return DISP_E_PARAMNOTOPTIONAL;
    const HRESULT converted = VariantChangeType(&slot, argument, 0, valueType);
    // E_NOINTERFACE from converting an object is reported as a type mismatch.
    return converted == E_NOINTERFACE ? DISP_E_TYPEMISMATCH : converted;
}

// Gives the value the member wrote for an [out] parameter to the caller's
// target, freeing the target's old value first for an [in, out] one.
void writeOutput(const tlb::Parameter& parameter, const VARIANT& argument, VARIANT& slot)
{
    const bool inOut = parameter.flags & PARAMFLAG_FIN;
    // A VARIANT target takes the whole slot; any other target gets the value written through its
    // typed pointer.
    if (argument.vt == (VT_BYREF | VT_VARIANT)) {
        if (inOut)
            VariantClear(argument.pvarVal);
        *argument.pvarVal = slot;
    } else {
        if (inOut) {
            VARIANT old = variant::ReadReferenced(argument);
            VariantClear(&old);
        }
        variant::WriteReferenced(argument, slot);
    }
    VariantInit(&slot); // the caller owns the value now
}

// A member that failed: DISP_E_EXCEPTION, with its code and the error
// information it left in exception.
HRESULT memberFailed(HRESULT code, EXCEPINFO* exception)
{
    // Without an EXCEPINFO the error information stays in the thread's slot.
    if (exception) {
        com::ClearExcepInfo(exception);
        exception->scode = code;
        CComPtr<IErrorInfo> info;
        // Taking the information empties the thread's slot.
        if (GetErrorInfo(0, info.put()) == S_OK) {
            info->GetSource(&exception->bstrSource);
            info->GetDescription(&exception->bstrDescription);
            info->GetHelpFile(&exception->bstrHelpFile);
            info->GetHelpContext(&exception->dwHelpContext);
        }
    }
    return DISP_E_EXCEPTION;
}

HRESULT memberFailed(HRESULT code, std::string_view description, EXCEPINFO* exception)
{
    // Stores the description as the thread's error information, so the overload below copies it
    // into EXCEPINFO.
    ReportError(CLSID_NULL, IID_NULL, description);
    return memberFailed(code, exception);
}

// For example, type Sheet, member Print and identifier 5 give 'Sheet.Print' (dispatch identifier
// 5).
std::string memberName(const tlb::TypeDescription& type, const tlb::Function& function)
{
    return "'" + type.name + "." + function.name + "' (dispatch identifier " + std::to_string(function.id) + ")";
}

// The arguments of one call, one per parameter, freed when the call is done.
class Arguments {
public:
    explicit Arguments(std::size_t count) : slots_(count) {}
    ~Arguments()
    {
        for (VARIANT& slot : slots_)
            VariantClear(&slot);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    VARIANT& operator[](std::size_t index) { return slots_[index]; }
    std::span<VARIANT> all() { return slots_; }

private:
    std::vector<VARIANT> slots_; // value-initialised: VT_EMPTY
};

} // namespace

HRESULT InvokeMember(const tlb::TypeDescription& type, const DispatchTarget& target, MEMBERID id, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argumentError)
{
    // The argument arrays must be present whenever their counts are non-zero.
    if (!params || (params->cArgs > 0 && !params->rgvarg) || (params->cNamedArgs > 0 && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    const tlb::Function* function = selectFunction(type, id, flags);
    if (!function)
        return DISP_E_MEMBERNOTFOUND;
    // The type library names the member; the table supplies the code that runs it.
    const DispatchMember* member = target.members.Find(function->id, function->kind);
    if (!member)
        return DISP_E_MEMBERNOTFOUND;

    // Only a property put may take a named argument, and only the single DISPID_PROPERTYPUT that
    // marks its value.
    const bool namesValue = params->cNamedArgs == 1 && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (params->cNamedArgs > 0 && !(function->kind == INVOKE_PROPERTYPUT && namesValue))
        return DISP_E_NONAMEDARGS;

    const auto& parameters = function->parameters;
    std::vector<VARTYPE> declaredTypes;
    for (const tlb::Parameter& parameter : parameters)
        declaredTypes.push_back(parameter.Type());
    // The implementation lists the types it expects. Any difference from the registered library
    // refuses the call before any argument is touched.
    if (declaredTypes != member->parameters)
        return memberFailed(TYPE_E_TYPEMISMATCH,
                            "The member " + memberName(type, *function) +
                                " of the registered type library does not match the object's implementation.",
                            exception);

    // A trailing [retval] parameter is not an argument the caller passes. For (a, [optional] b,
    // [optional] c, [retval] r), declared is 3 and required is 1, so 1 to 3 arguments are
    // accepted.
    const bool hasRetval = !parameters.empty() && (parameters.back().flags & PARAMFLAG_FRETVAL);
    const std::size_t declared = parameters.size() - (hasRetval ? 1 : 0);
    std::size_t required = declared;
    while (required > 0 && (parameters[required - 1].flags & PARAMFLAG_FOPT))
        --required;
    const std::size_t given = params->cArgs;
    if (given < required || given > declared)
        return DISP_E_BADPARAMCOUNT;

    Arguments arguments(parameters.size());
    // rgvarg holds the arguments last first: with 3 given, parameter 0 is rgvarg[2]. Parameters
    // beyond those given get null, which becomes the missing marker.
    const auto argumentAt = [&](std::size_t i) -> VARIANT* {
        return i < given ? &params->rgvarg[given - 1 - i] : nullptr;
    };
    for (std::size_t i = 0; i < declared; ++i) {
        const HRESULT prepared = prepareArgument(parameters[i], argumentAt(i), arguments[i]);
        if (FAILED(prepared)) {
            // The failing position is reported in rgvarg's order: parameter 0 of 3 given is
            // reported as 2.
            if (argumentError)
                *argumentError = static_cast<UINT>(given - 1 - i);
            return prepared;
        }
    }

    SetErrorInfo(0, nullptr); // what the member leaves is its own
    HRESULT called = S_OK;
    try {
        called = member->call(target.object, arguments.all());
    } catch (const std::bad_alloc&) {
        called = E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        return memberFailed(DISP_E_EXCEPTION, error.what(), exception);
    } catch (...) {
        return memberFailed(DISP_E_EXCEPTION, "The member " + memberName(type, *function) + " failed.", exception);
    }
    // A failing code keeps whatever error information the member set.
    if (FAILED(called))
        return memberFailed(called, exception);

    // Only arguments the caller passed have a target to write to. The slots of omitted ones are
    // freed with the rest.
    for (std::size_t i = 0; i < declared; ++i)
        if ((parameters[i].flags & PARAMFLAG_FOUT) && i < given)
            writeOutput(parameters[i], *argumentAt(i), arguments[i]);
    // The retval slot is moved into result and reset so Arguments does not free it again; without
    // result it is freed.
    if (hasRetval && result) {
        *result = arguments[declared];
        VariantInit(&arguments[declared]);
    }
    return called;
}

} // namespace com::invoke
