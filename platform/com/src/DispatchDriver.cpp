/*
 * Drives an automation object through IDispatch. COleDispatchDriver holds one IDispatch pointer,
 * either created from a ProgID or class identifier or attached by the caller. It turns names into
 * dispatch identifiers and calls into Invoke. TryInvoke packs the arguments, reads back the result
 * and fills a DispatchFailure, which Invoke and GetIDOfName throw as a COleDispatchException. The
 * static helpers build by-reference arguments, range-check integers and convert results, throwing
 * the same exception when they fail.
 */
#include "com/DispatchDriver.h"

#include "com/Activation.h"

#include <vector>

namespace {

std::string messageOf(const DispatchFailure& failure)
{
    // A description left by the object wins; otherwise the code's text is used. Argument places
    // are stored from zero and shown from one, so place 0 reads "(argument 1)".
    std::string message = failure.description.empty() ? com::HResultText(failure.error) : failure.description;
    if (failure.argument >= 0)
        message += " (argument " + std::to_string(failure.argument + 1) + ")";
    return message;
}

// The arguments in the order DISPPARAMS holds them: the last one first. They
// are lent for the call, not copied.
std::vector<VARIANT> reversedArguments(std::span<const CComVariant> arguments)
{
    std::vector<VARIANT> reversed;
    for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument)
        reversed.push_back(*argument);
    return reversed;
}

// The Invoke results for which the object reports which argument failed.
bool namesArgumentPlace(HRESULT result)
{
    return result == DISP_E_TYPEMISMATCH || result == DISP_E_OVERFLOW || result == DISP_E_PARAMNOTFOUND ||
        result == DISP_E_PARAMNOTOPTIONAL;
}

} // namespace

COleDispatchException::COleDispatchException(DispatchFailure failure)
    : Exception(messageOf(failure)), failure_(std::move(failure))
{
}

COleDispatchDriver::COleDispatchDriver(IDispatch* dispatch, bool autoRelease)
    : dispatch_(dispatch), autoRelease_(autoRelease)
{
}

// A copy shares the object and takes its own reference.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& other) : dispatch_(other.dispatch_)
{
    if (dispatch_)
        dispatch_->AddRef();
}

COleDispatchDriver::COleDispatchDriver(COleDispatchDriver&& other) noexcept
    : dispatch_(std::exchange(other.dispatch_, nullptr)), autoRelease_(other.autoRelease_)
{
}

// Copy-and-swap: the parameter is a copy or a moved-from driver, and it takes the old object with
// it when it is destroyed at return.
COleDispatchDriver& COleDispatchDriver::operator=(COleDispatchDriver other) noexcept
{
    std::swap(dispatch_, other.dispatch_);
    std::swap(autoRelease_, other.autoRelease_);
    return *this;
}

bool COleDispatchDriver::CreateDispatch(std::string_view progId, HRESULT* error)
{
    CLSID clsid;
    const HRESULT found = CLSIDFromProgID(progId, &clsid);
    // A ProgID that does not resolve still drops the held object, just as the class overload does.
    if (FAILED(found)) {
        ReleaseDispatch();
        if (error)
            *error = found;
        return false;
    }
    return CreateDispatch(clsid, error);
}

bool COleDispatchDriver::CreateDispatch(REFCLSID clsid, HRESULT* error)
{
    // The held object is dropped before creation, so a failed creation leaves the driver empty.
    ReleaseDispatch();
    IDispatch* created = nullptr;
    // Only in-process servers are asked for.
    const HRESULT result =
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&created));
    if (error)
        *error = result;
    if (FAILED(result))
        return false;
    AttachDispatch(created);
    return true;
}

void COleDispatchDriver::AttachDispatch(IDispatch* dispatch, bool autoRelease)
{
    ReleaseDispatch();
    dispatch_ = dispatch;
    autoRelease_ = autoRelease;
}

IDispatch* COleDispatchDriver::DetachDispatch()
{
    return std::exchange(dispatch_, nullptr);
}

void COleDispatchDriver::ReleaseDispatch()
{
    // The pointer is released only when the driver owns a reference. The flag then goes back to
    // owning, ready for the next object.
    if (IDispatch* held = DetachDispatch(); held && autoRelease_)
        held->Release();
    autoRelease_ = true;
}

DISPID COleDispatchDriver::GetIDOfName(std::string_view name) const
{
    DispatchFailure failure;
    // Without an object this throws E_POINTER instead of calling through null.
    if (!dispatch_) {
        failure.result = failure.error = E_POINTER;
        failure.description = "The dispatch driver holds no object.";
        throw COleDispatchException(failure);
    }
    std::u16string text = com::Utf8ToUtf16(name);
    // GetIDsOfNames takes an array of names; one name gives one identifier.
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    const HRESULT result = dispatch_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(result)) {
        failure.result = failure.error = result;
        failure.description = "'" + std::string(name) + "': " + com::HResultText(result);
        throw COleDispatchException(failure);
    }
    return id;
}

HRESULT COleDispatchDriver::TryInvoke(DISPID id, WORD flags, std::span<const CComVariant> arguments,
                                      CComVariant* result, DispatchFailure* failure) const
{
    // Records a failure the driver finds itself, with no source and no argument place.
    const auto fail = [&](HRESULT code, std::string description) {
        if (failure)
            *failure = {code, code, std::move(description), {}, -1};
        return code;
    };
    if (!dispatch_)
        return fail(E_POINTER, "The dispatch driver holds no object.");
    std::vector<VARIANT> reversed = reversedArguments(arguments);
    // A property put passes its value as the named argument DISPID_PROPERTYPUT and asks for no
    // result.
    DISPID putName = DISPID_PROPERTYPUT;
    const bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.data(), put ? &putName : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
    CComVariant value;
    EXCEPINFO exception{};
    UINT argumentError = 0;
    const HRESULT invoked = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, put ? nullptr : &value,
                                              &exception, &argumentError);
    if (FAILED(invoked) && failure) {
        *failure = {invoked, invoked, {}, {}, -1};
        // For DISP_E_EXCEPTION, the object's own code and texts in EXCEPINFO replace the generic
        // ones.
        if (invoked == DISP_E_EXCEPTION) {
            failure->error = exception.scode;
            failure->description = com::BstrToString(exception.bstrDescription);
            failure->source = com::BstrToString(exception.bstrSource);
        } else if (namesArgumentPlace(invoked) && argumentError < reversed.size()) {
            failure->argument = static_cast<int>(reversed.size() - 1 - argumentError);
        }
    }
    // Frees the strings the object put into EXCEPINFO, after they have been copied into the
    // failure.
    com::ClearExcepInfo(&exception);
    // The result is handed over only on success.
    if (SUCCEEDED(invoked) && result)
        *result = std::move(value);
    return invoked;
}

CComVariant COleDispatchDriver::Invoke(DISPID id, WORD flags, std::span<const CComVariant> arguments) const
{
    CComVariant result;
    DispatchFailure failure;
    if (FAILED(TryInvoke(id, flags, arguments, &result, &failure)))
        throw COleDispatchException(failure);
    return result;
}

// Accepts both the signed and the unsigned 32-bit ranges. Unsigned values above the signed maximum
// keep their bit pattern, so 3000000000 becomes -1294967296.
LONG COleDispatchDriver::integerArgument(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::uint32_t>::max())
        throw COleDispatchException({DISP_E_OVERFLOW, DISP_E_OVERFLOW, {}, {}, -1});
    return static_cast<LONG>(static_cast<std::uint32_t>(value));
}

namespace {

// The variant only points at the caller's variable and the callee writes through it, so the target
// must outlive the call.
CComVariant reference(VARTYPE type, void* target)
{
    CComVariant argument;
    argument.vt = VT_BYREF | type;
    argument.byref = target;
    return argument;
}

} // namespace

CComVariant COleDispatchDriver::referenceArgument(LONG* target)
{
    return reference(VT_I4, target);
}

CComVariant COleDispatchDriver::referenceArgument(FLOAT* target)
{
    return reference(VT_R4, target);
}

CComVariant COleDispatchDriver::referenceArgument(VARIANT_BOOL* target)
{
    return reference(VT_BOOL, target);
}

CComVariant COleDispatchDriver::referenceArgument(BSTR* target)
{
    return reference(VT_BSTR, target);
}

CComVariant COleDispatchDriver::referenceArgument(IDispatch** target)
{
    return reference(VT_DISPATCH, target);
}

CComVariant COleDispatchDriver::referenceArgument(VARIANT* target)
{
    return CComVariant::Reference(target);
}

// Converts in place; a failed conversion throws with the conversion's own code.
void COleDispatchDriver::convertResult(CComVariant& value, VARTYPE type)
{
    const HRESULT converted = value.ChangeType(type);
    if (FAILED(converted))
        throw COleDispatchException({converted, converted, "The result: " + com::HResultText(converted), {}, -1});
}
