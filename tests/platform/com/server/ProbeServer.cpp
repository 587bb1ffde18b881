// The probe server: its class, its module and its four exports.
#include "ProbeServer_i.h"
#include "com/Automation.h"
#include "win32/Resources.h"

#include <stdexcept>
#include <string>

namespace {

// The Automation object behind both registered classes. Each method checks its out pointers first
// and returns E_POINTER when one is null.
class CProbe final : public com::AutomationObject<CProbe, IProbe, com::SupportErrorInfo<IProbe>> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override
    {
        if (!sum)
            return E_POINTER;
        *sum = a + b;
        return S_OK;
    }

    HRESULT Describe(BSTR name, FLOAT weight, VARIANT_BOOL active, BSTR* text) override
    {
        if (!text)
            return E_POINTER;
        // The weight is turned into text by the variant conversion rules, so 1.5 gives "1.5". The
        // name "Tavrin" with weight 1.5 and active true gives "Tavrin weighs 1.5 (active)".
        CComVariant weightText(weight);
        weightText.ChangeType(VT_BSTR);
        const std::string description = com::BstrToString(name) + " weighs " + com::BstrToString(weightText.bstrVal) +
            (active ? " (active)" : " (inactive)");
        *text = com::AllocBstr(description);
        return S_OK;
    }

    HRESULT get_Count(LONG* value) override
    {
        if (!value)
            return E_POINTER;
        *value = count_;
        return S_OK;
    }

    // A negative value is refused with E_INVALIDARG and a message, and count_ keeps its old value.
    HRESULT put_Count(LONG value) override
    {
        if (value < 0)
            return Error("A count cannot be negative.", E_INVALIDARG);
        count_ = value;
        return S_OK;
    }

    // The colour's low byte is red, the next byte green, the third blue. For example, 0x302010
    // splits into red 0x10, green 0x20 and blue 0x30.
    HRESULT SplitColor(OLE_COLOR color, LONG* red, LONG* green, LONG* blue) override
    {
        if (!red || !green || !blue)
            return E_POINTER;
        *red = static_cast<LONG>(color & 0xFF);
        *green = static_cast<LONG>(color >> 8 & 0xFF);
        *blue = static_cast<LONG>(color >> 16 & 0xFF);
        return S_OK;
    }

    HRESULT Fail(BSTR message) override { return Error(com::BstrToString(message)); }

    // Deep-copies the argument into the caller's variant, so a string argument comes back as a new
    // string.
    HRESULT Echo(VARIANT value, VARIANT* copy) override
    {
        if (!copy)
            return E_POINTER;
        return VariantCopy(copy, &value);
    }

    HRESULT Scale(LONG value, VARIANT factor, LONG* scaled) override
    {
        if (!scaled)
            return E_POINTER;
        CComVariant by(2);
        // An omitted optional argument arrives as VT_ERROR with DISP_E_PARAMNOTFOUND and keeps the
        // factor of 2. Anything else is converted to a long: a factor of "3" scales 5 to 15. A
        // failed conversion returns that conversion's code along with the message.
        if (!(factor.vt == VT_ERROR && factor.scode == DISP_E_PARAMNOTFOUND)) {
            const HRESULT converted = VariantChangeType(&by, &factor, 0, VT_I4);
            if (FAILED(converted))
                return Error("The factor is no number.", converted);
        }
        *scaled = value * by.lVal;
        return S_OK;
    }

    HRESULT get_Child(IDispatch** child) override;

    HRESULT Raise() override { throw std::runtime_error("The probe raised an exception."); }

    // An in-out string: the old string is freed and replaced by the joined one, so the caller
    // receives a new allocation.
    HRESULT Append(BSTR* text, BSTR suffix) override
    {
        if (!text)
            return E_POINTER;
        const std::u16string joined = std::u16string(com::BstrView(*text)) + std::u16string(com::BstrView(suffix));
        SysFreeString(*text);
        *text = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
        return S_OK;
    }

private:
    LONG count_ = 0;
};

// Registers CProbe under two class IDs. The second class refuses aggregation.
com::ServerModule Module{{
    com::ClassOf<CProbe>({.clsid = CLSID_Probe, .progId = "Probe.Object", .description = "Probe object"}),
    com::ClassOf<CProbe>({.clsid = CLSID_SoloProbe,
                          .progId = "Probe.Solo",
                          .description = "Solo probe",
                          .aggregation = com::Aggregation::Refused}),
}};

// Defined after Module because the new child is created against it. Detach passes the new object's
// reference to the caller.
HRESULT CProbe::get_Child(IDispatch** child)
{
    if (!child)
        return E_POINTER;
    *child = CProbe::New(&Module).Detach();
    return S_OK;
}

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return Module.GetClassObject(clsid, riid, object);
}

extern "C" HRESULT DllCanUnloadNow()
{
    return Module.CanUnloadNow();
}

extern "C" HRESULT DllRegisterServer()
{
    return Module.RegisterServer(CurrentModule());
}

extern "C" HRESULT DllUnregisterServer()
{
    // Unregistering also asks for the type library's registration to be removed.
    return Module.UnregisterServer(CurrentModule(), com::TypeLibraryRegistration::Remove);
}
