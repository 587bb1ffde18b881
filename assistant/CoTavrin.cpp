// The library's in-process COM server: the class CoTavrin with its dual
// interface ICoTavrin, its module, the four COM entry points, and the COM
// initialisation of the loading thread.
#include "Tavrin_i.h"

#include "DisplayColours.h"
#include "Launch.h"
#include "com/Activation.h"
#include "com/Automation.h"
#include "com/ServerModule.h"
#include "win32/Resources.h"

// Exports the four entry points below with C linkage and default visibility, so they are found by
// their plain names.
#define TAVRIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// COM for the thread that loads the library, balanced at unload only when it
// succeeded.
const com::ScopedApartment loadingThreadApartment;

// Keeps the low 24 bits; e.g. 0x80FF0000 becomes 0xFF0000.
TColor colourOf(OLE_COLOR value) { return static_cast<TColor>(value & 0xFFFFFF); }

// The Quick methods work on the fields instead of arguments: a script sets initialColor or
// krvString, calls one of them, then reads the results through the getters.
class TCoTavrinImpl final : public com::AutomationObject<TCoTavrinImpl, ICoTavrin> {
public:
    // Accepted sets Selected to 1 and the colour; Cancelled sets 0 and leaves aRefColor untouched;
    // Refused and Failed return S_FALSE with both outputs untouched.
    HRESULT LaunchDialog(LONG* Selected, OLE_COLOR* aRefColor, OLE_COLOR initial) override
    {
        if (!Selected || !aRefColor)
            return E_POINTER;
        TColor chosen = 0;
        switch (LaunchColourDialog(static_cast<TColor>(initial), chosen)) {
        case LaunchResult::Accepted:
            *Selected = 1;
            *aRefColor = static_cast<OLE_COLOR>(chosen);
            return S_OK;
        case LaunchResult::Cancelled:
            *Selected = 0;
            return S_OK;
        case LaunchResult::Refused:
        case LaunchResult::Failed:
            break;
        }
        // Also reached by a LaunchResult outside the four cases.
        return S_FALSE;
    }

    HRESULT QuickLaunch() override
    {
        // LaunchDialog's result is dropped, so a refused or failed launch keeps DlgRetVal and
        // SelectedColor from the call before.
        LaunchDialog(&DlgRetVal, &SelectedColor, initialColor);
        return S_OK;
    }

    HRESULT get_DlgRetVal(LONG* value) override { return copy(DlgRetVal, value); }
    HRESULT get_SelectedColor(OLE_COLOR* value) override { return copy(SelectedColor, value); }
    HRESULT get_ConvertedOK(LONG* value) override { return copy(ConvertedOK, value); }
    HRESULT get_ConvertedColor(OLE_COLOR* value) override { return copy(ConvertedColor, value); }

    HRESULT put_initialColor(OLE_COLOR value) override
    {
        initialColor = value;
        return S_OK;
    }

    HRESULT GetKRVCode(OLE_COLOR colorRef, BSTR* code) override
    {
        if (!code)
            return E_POINTER;
        // A framework Exception raised during conversion becomes error information and clears
        // ConvertedOK.
        return converting([&] {
            std::string text;
            CodeOfDisplayColour(colourOf(colorRef), text);
            *code = com::AllocBstr(text);
        });
    }

    HRESULT MapColor(BSTR code, OLE_COLOR* colorRef, LONG* converted) override
    {
        if (!colorRef || !converted)
            return E_POINTER;
        return converting([&] {
            TColor colour = 0;
            // converted is 1 only for a code inside the gamut; colorRef still gets the closest
            // displayable colour, or black for an invalid code.
            const bool inGamut = DisplayColourOfCode(com::BstrToString(code), colour);
            *converted = inGamut ? 1 : 0;
            *colorRef = static_cast<OLE_COLOR>(colour);
        });
    }

    HRESULT get_krvString(BSTR* value) override
    {
        if (!value)
            return E_POINTER;
        *value = krvString.Copy();
        return S_OK;
    }

    HRESULT put_krvString(BSTR value) override
    {
        krvString = CComBSTR(com::BstrView(value));
        return S_OK;
    }

    HRESULT QuickMapColor() override
    {
        // Writes into ConvertedColor and ConvertedOK; an error clears only ConvertedOK, and the
        // call still returns S_OK.
        MapColor(krvString.get(), &ConvertedColor, &ConvertedOK);
        return S_OK;
    }

    HRESULT QuickGetKRVCode() override
    {
        BSTR code = nullptr;
        // On failure krvString keeps its text; on success Attach makes krvString own the new BSTR.
        if (SUCCEEDED(GetKRVCode(initialColor, &code)))
            krvString.Attach(code);
        return S_OK;
    }

private:
    // Backs the four getters: E_POINTER for a null out, otherwise a copy of field.
    template <typename T>
    static HRESULT copy(T field, T* out)
    {
        if (!out)
            return E_POINTER;
        *out = field;
        return S_OK;
    }

    // A conversion member: the framework's errors become error information.
    template <typename Conversion>
    HRESULT converting(Conversion conversion)
    {
        try {
            conversion();
            return S_OK;
        } catch (const Exception& error) {
            ConvertedOK = 0;
            return Error(error.Message());
        }
    }

    // Each of these is read or written only by the Quick methods, the getters and the put_
    // setters.
    LONG DlgRetVal = 0;
    OLE_COLOR SelectedColor = 0;
    OLE_COLOR initialColor = 0;
    CComBSTR krvString;
    OLE_COLOR ConvertedColor = 0;
    LONG ConvertedOK = 0;
};

com::ServerModule Module{{
    com::ClassOf<TCoTavrinImpl>({.clsid = CLSID_CoTavrin, .progId = "Tavrin.CoTavrin", .description = "Tavrin"}),
}};

} // namespace

TAVRIN_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return Module.GetClassObject(clsid, riid, object);
}

TAVRIN_EXPORT HRESULT DllCanUnloadNow()
{
    return Module.CanUnloadNow();
}

TAVRIN_EXPORT HRESULT DllRegisterServer()
{
    return Module.RegisterServer(CurrentModule());
}

TAVRIN_EXPORT HRESULT DllUnregisterServer()
{
    return Module.UnregisterServer(CurrentModule(), com::TypeLibraryRegistration::Keep);
}
