/*
 * An in-process COM server with one automation class that stands in for the colour assistant: each
 * member appends its call to the process-wide Script, returns the error the script names for it,
 * and otherwise answers with the script's outcome. Objects count their creation and release in the
 * same script, and the exported Dll entry points hand activation and registration to the server
 * module.
 */
#include "FakeTavrin.h"

#include "FakeTavrin_i.h"
#include "com/Automation.h"
#include "vcl/SysUtils.h"
#include "win32/Resources.h"

namespace fake_tavrin {

// A function-local static, so every object and test in the process share one Script, built on
// first use.
Script& script()
{
    static Script current;
    return current;
}

// Assigning a fresh Script clears the calls and both counters too.
void reset() { script() = Script{}; }

} // namespace fake_tavrin

namespace {

using fake_tavrin::script;

class CFakeTavrin final : public com::AutomationObject<CFakeTavrin, IFakeTavrin> {
public:
    CFakeTavrin()
    {
        ++script().created;
        ++script().alive;
    }
    ~CFakeTavrin() override { --script().alive; }

    // The outcome is kept in the object, so SelectedColor and DlgRetVal read what the last
    // QuickLaunch left; on cancel the colour stays as it was.
    HRESULT QuickLaunch() override
    {
        if (const HRESULT failed = record(2, "QuickLaunch"))
            return failed;
        dlgRetVal_ = script().accept ? 1 : 0;
        if (script().accept)
            selectedColor_ = script().chosen;
        return S_OK;
    }

    HRESULT get_DlgRetVal(LONG* value) override
    {
        if (const HRESULT failed = record(4, "DlgRetVal"))
            return failed;
        *value = dlgRetVal_;
        return S_OK;
    }

    HRESULT get_SelectedColor(OLE_COLOR* value) override
    {
        if (const HRESULT failed = record(5, "SelectedColor"))
            return failed;
        *value = selectedColor_;
        return S_OK;
    }

    HRESULT put_initialColor(OLE_COLOR value) override
    {
        return record(9, Format("initialColor %.6x", value));
    }

    HRESULT LaunchDialog(LONG* selected, OLE_COLOR* colour, OLE_COLOR initial) override
    {
        if (const HRESULT failed = record(1, Format("LaunchDialog %.6x", initial)))
            return failed;
        *selected = script().accept ? 1 : 0;
        if (script().accept)
            *colour = script().chosen;
        return S_OK;
    }

    HRESULT get_krvString(BSTR* value) override
    {
        if (const HRESULT failed = record(11, "krvString"))
            return failed;
        *value = CComBSTR(script().krvCode).Detach();
        return S_OK;
    }

    HRESULT QuickGetKRVCode() override { return record(15, "QuickGetKRVCode"); }

private:
    // Records the call; the failure the script asks of this member, or 0.
    HRESULT record(DISPID id, const std::string& call)
    {
        script().calls.push_back(call);
        return script().failing == id ? Error("The fake colour assistant failed.") : S_OK;
    }

    LONG dlgRetVal_ = 0;
    OLE_COLOR selectedColor_ = 0;
};

com::ServerModule Module{{
    com::ClassOf<CFakeTavrin>(
        {.clsid = CLSID_FakeTavrinObject, .progId = "Tavrin.CoTavrin", .description = "Fake colour assistant"}),
}};

} // namespace

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return Module.GetClassObject(clsid, riid, object);
}

extern "C" HRESULT DllCanUnloadNow() { return Module.CanUnloadNow(); }

extern "C" HRESULT DllRegisterServer() { return Module.RegisterServer(CurrentModule()); }

// Unregistering also removes the type library.
extern "C" HRESULT DllUnregisterServer()
{
    return Module.UnregisterServer(CurrentModule(), com::TypeLibraryRegistration::Remove);
}
