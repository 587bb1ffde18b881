// HRESULTs: success and failure of every COM call, the standard codes, and
// their readable texts.
#pragma once

#include "com/Types.h"

#include <string>

// A code succeeds when it is not negative, so S_FALSE (1) succeeds just as S_OK does; each failure
// constant below has its top bit set and so is negative.
constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}

// The HRESULT of a platform error code (win32/WinError.h).
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    // Keeps only the low 16 bits of the error under the 0x8007 prefix and leaves 0 as S_OK: error
    // 5 gives 0x80070005, which equals E_ACCESSDENIED below.
    return error == 0 ? 0 : static_cast<HRESULT>((error & 0xFFFF) | 0x80070000u);
}

namespace com {
// Turns a bit pattern written as unsigned hexadecimal into an HRESULT, so 0x80004001 becomes the
// negative value that FAILED accepts.
constexpr HRESULT failure(std::uint32_t bits)
{
    return static_cast<HRESULT>(bits);
}
} // namespace com

inline constexpr HRESULT S_OK = 0;
// A success that reports "no" or "nothing": GetErrorInfo gives it when the thread holds no error
// information.
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT NOERROR = 0;

inline constexpr HRESULT E_NOTIMPL = com::failure(0x80004001);
inline constexpr HRESULT E_NOINTERFACE = com::failure(0x80004002);
inline constexpr HRESULT E_POINTER = com::failure(0x80004003);
inline constexpr HRESULT E_FAIL = com::failure(0x80004005);
inline constexpr HRESULT E_UNEXPECTED = com::failure(0x8000FFFF);
inline constexpr HRESULT E_ACCESSDENIED = com::failure(0x80070005);
inline constexpr HRESULT E_OUTOFMEMORY = com::failure(0x8007000E);
// Like the two above, it carries the 0x8007 prefix that HRESULT_FROM_WIN32 produces: error 87
// (0x57) gives this value.
inline constexpr HRESULT E_INVALIDARG = com::failure(0x80070057);

inline constexpr HRESULT RPC_E_CHANGED_MODE = com::failure(0x80010106);

inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = com::failure(0x80020001);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = com::failure(0x80020003);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = com::failure(0x80020004);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = com::failure(0x80020005);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = com::failure(0x80020006);
inline constexpr HRESULT DISP_E_NONAMEDARGS = com::failure(0x80020007);
inline constexpr HRESULT DISP_E_BADVARTYPE = com::failure(0x80020008);
// The member itself failed; DispatchFailure then carries the member's own code, description and
// source.
inline constexpr HRESULT DISP_E_EXCEPTION = com::failure(0x80020009);
// COleDispatchDriver raises it for an integer argument outside INT32_MIN to UINT32_MAX.
inline constexpr HRESULT DISP_E_OVERFLOW = com::failure(0x8002000A);
inline constexpr HRESULT DISP_E_BADINDEX = com::failure(0x8002000B);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = com::failure(0x8002000E);
inline constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = com::failure(0x8002000F);

inline constexpr HRESULT TYPE_E_INVDATAREAD = com::failure(0x80028018);
inline constexpr HRESULT TYPE_E_UNSUPFORMAT = com::failure(0x80028019);
inline constexpr HRESULT TYPE_E_REGISTRYACCESS = com::failure(0x8002801C);
inline constexpr HRESULT TYPE_E_LIBNOTREGISTERED = com::failure(0x8002801D);
inline constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = com::failure(0x8002802B);
inline constexpr HRESULT TYPE_E_TYPEMISMATCH = com::failure(0x80028CA0);
inline constexpr HRESULT TYPE_E_CANTLOADLIBRARY = com::failure(0x80029C4A);

// ComObject::CreateObject returns it when an outer object asks for any interface but IID_IUnknown.
inline constexpr HRESULT CLASS_E_NOAGGREGATION = com::failure(0x80040110);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = com::failure(0x80040111);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = com::failure(0x80040154);
inline constexpr HRESULT SELFREG_E_TYPELIB = com::failure(0x80040200);
inline constexpr HRESULT SELFREG_E_CLASS = com::failure(0x80040201);
inline constexpr HRESULT CO_E_NOTINITIALIZED = com::failure(0x800401F0);
// CLSIDFromString gives it for text that is not the braced GUID form.
inline constexpr HRESULT CO_E_CLASSSTRING = com::failure(0x800401F3);
inline constexpr HRESULT CO_E_DLLNOTFOUND = com::failure(0x800401F8);
inline constexpr HRESULT CO_E_ERRORINDLL = com::failure(0x800401F9);

namespace com {

// "0x80020003: Member not found." for the codes above, the code alone for
// any other ("0x8004ABCD"), and "0x00000000: Success." for S_OK.
std::string HResultText(HRESULT result);

} // namespace com
