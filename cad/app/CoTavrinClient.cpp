/*
 * Implements the CoTavrin calls as late-bound invocations by fixed dispatch identifier, which must
 * match those the object exposes. Every call goes through call, which turns a missing object or a
 * failed invoke into an empty variant. get then maps an empty or unconvertible result to a
 * value-initialized R, so no failure reaches the caller.
 */
#include "CoTavrinClient.h"

namespace {

constexpr DISPID dispidLaunchDialog = 1;
constexpr DISPID dispidQuickLaunch = 2;
constexpr DISPID dispidInitialColor = 9;
// The same identifier serves as both a gettable and a puttable property.
constexpr DISPID dispidKrvString = 11;
constexpr DISPID dispidConvertedOK = 12;
constexpr DISPID dispidConvertedColor = 13;
constexpr DISPID dispidQuickMapColor = 14;
constexpr DISPID dispidQuickGetKRVCode = 15;

} // namespace

CComVariant ICoTavrinClient::call(DISPID id, WORD flags, std::span<const CComVariant> arguments) const
{
    CComVariant result;
    if (dispatch() == nullptr || FAILED(TryInvoke(id, flags, arguments, &result)))
        return {};
    return result;
}

template <class R>
R ICoTavrinClient::get(DISPID id) const
{
    CComVariant value = call(id, DISPATCH_PROPERTYGET);
    if (value.vt == VT_EMPTY)
        return R{};
    try {
        // A result that cannot be converted throws COleDispatchException; it is caught below, so
        // the getter gives R{} just as it does for no result.
        return ResultAs<R>(std::move(value));
    } catch (const COleDispatchException&) {
        return R{};
    }
}

bool ICoTavrinClient::LaunchDialog(COLORREF initial, COLORREF& selected) const
{
    // The outputs start empty for every launch, so a refused or failed one
    // reports nothing accepted.
    LONG accepted = 0;
    LONG colour = 0;
    // The two outputs are passed by address ahead of the initial colour, and the invoke writes
    // into accepted and colour directly.
    const std::array<CComVariant, 3> arguments{ToArgument(&accepted), ToArgument(&colour), ToArgument(initial)};
    call(dispidLaunchDialog, DISPATCH_METHOD, arguments);
    // In this case selected is left as the caller passed it.
    if (accepted == 0)
        return false;
    selected = static_cast<COLORREF>(colour);
    return true;
}

void ICoTavrinClient::QuickLaunch() const { call(dispidQuickLaunch, DISPATCH_METHOD); }

void ICoTavrinClient::SetInitialColor(COLORREF colour) const
{
    const std::array<CComVariant, 1> value{ToArgument(colour)};
    call(dispidInitialColor, DISPATCH_PROPERTYPUT, value);
}

std::string ICoTavrinClient::KrvString() const { return get<std::string>(dispidKrvString); }

void ICoTavrinClient::SetKrvString(const std::string& code) const
{
    const std::array<CComVariant, 1> value{ToArgument(code)};
    call(dispidKrvString, DISPATCH_PROPERTYPUT, value);
}

LONG ICoTavrinClient::ConvertedOK() const { return get<LONG>(dispidConvertedOK); }

COLORREF ICoTavrinClient::ConvertedColor() const { return get<COLORREF>(dispidConvertedColor); }

void ICoTavrinClient::QuickMapColor() const { call(dispidQuickMapColor, DISPATCH_METHOD); }

void ICoTavrinClient::QuickGetKRVCode() const { call(dispidQuickGetKRVCode, DISPATCH_METHOD); }
