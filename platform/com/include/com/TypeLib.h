// Type libraries: the description of a server's interfaces and classes,
// compiled at build time from an interface description (tavrin_midl) and
// embedded in the server's file as its TYPELIB resource (id 1).
//
// Registration under the classes root:
//   TypeLib\{LIBID}\<major>.<minor>        (default) = the library's help string (or name)
//                                          FLAGS = "0", HELPDIR = the help folder
//   TypeLib\{LIBID}\<major>.<minor>\<lcid>\linux   (default) = the file's full path
//   Interface\{IID}                        (default) = the interface's name
//   Interface\{IID}\TypeLib                (default) = "{LIBID}", Version = "<major>.<minor>"
// with <lcid> the library's locale in lower-case hexadecimal ("0", "409") and
// the version numbers in decimal.
//
// Structures handed out by ITypeLib and ITypeInfo stay valid, unchanged, as
// long as the interface that gave them lives.
#pragma once

#include "com/Dispatch.h"

#include <string>

namespace com {
struct DispatchTarget;
}

enum TYPEKIND { TKIND_INTERFACE = 3, TKIND_COCLASS = 5 };

enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4 };

inline constexpr USHORT PARAMFLAG_NONE = 0x00;
inline constexpr USHORT PARAMFLAG_FIN = 0x01;
inline constexpr USHORT PARAMFLAG_FOUT = 0x02;
inline constexpr USHORT PARAMFLAG_FRETVAL = 0x08;
inline constexpr USHORT PARAMFLAG_FOPT = 0x10;

inline constexpr WORD TYPEFLAG_FCANCREATE = 0x0002;
inline constexpr WORD TYPEFLAG_FDUAL = 0x0040;
inline constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x0100;

inline constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;

inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
    WORD cFuncs; // interfaces: their members
    WORD cImplTypes; // classes: the interfaces they implement
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

// One parameter: its type (VT_I4 ...; a pointer parameter has VT_BYREF, so
// "[out] long*" is VT_BYREF | VT_I4) and its PARAMFLAG_ flags.
struct ELEMDESC {
    VARTYPE vt;
    USHORT wParamFlags;
};

// One member. Every member returns an HRESULT.
struct FUNCDESC {
    MEMBERID memid;
    INVOKEKIND invkind;
    SHORT cParams;
    SHORT cParamsOpt;
    const ELEMDESC* lprgelemdescParam;
};

struct ITypeLib;

struct ITypeInfo : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("00020401-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;

    virtual HRESULT GetTypeAttr(const TYPEATTR** attributes) = 0;
    // Member index of an interface (0 .. cFuncs - 1); TYPE_E_ELEMENTNOTFOUND past the end.
    virtual HRESULT GetFuncDesc(UINT index, const FUNCDESC** description) = 0;
    // The member's name and then its parameters' names (empty for unnamed
    // ones), at most maxNames of them; each BSTR is the caller's.
    virtual HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) = 0;
    // The dispatch identifier of the member names[0] (names compare without
    // regard to ASCII case); names of parameters are not known: each further
    // name gives DISPID_UNKNOWN and DISP_E_UNKNOWNNAME.
    virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) = 0;
    // Calls the member id of the interface on the target object (see
    // com/DispatchTable.h), converting the arguments to the parameter types as
    // automation does; the contract of IDispatch::Invoke.
    virtual HRESULT Invoke(const com::DispatchTarget& target, MEMBERID id, WORD flags, DISPPARAMS* params,
                           VARIANT* result, EXCEPINFO* exception, UINT* argumentError) = 0;
    // The name and help string of a member, or of the type for MEMBERID_NIL;
    // either pointer may be null.
    virtual HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString) = 0;
    // Classes: the interface number index and its IMPLTYPEFLAG_ flags.
    virtual HRESULT GetImplTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetImplTypeFlags(UINT index, INT* flags) = 0;
    virtual HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) = 0;

protected:
    ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
    static constexpr IID InterfaceId = com::MakeGuid("00020402-0000-0000-C000-000000000046");
    using BaseInterface = IUnknown;

    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** info) = 0;
    virtual HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) = 0;
    // The interface or class of that GUID; TYPE_E_ELEMENTNOTFOUND when it has none.
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) = 0;
    virtual HRESULT GetLibAttr(const TLIBATTR** attributes) = 0;
    // The name and help string of type number index, or of the library for -1.
    virtual HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString) = 0;

protected:
    ~ITypeLib() = default;
};

inline constexpr IID IID_ITypeInfo = ITypeInfo::InterfaceId;
inline constexpr IID IID_ITypeLib = ITypeLib::InterfaceId;

namespace com {

// A registered library by its identity, as a dual interface names the library
// that describes it.
struct TypeLibraryRef {
    GUID libid;
    WORD major;
    WORD minor;
};

} // namespace com

// The library in a file: the TYPELIB resource (id 1) of a module read as a
// data file, or a compiled .tlb file itself. TYPE_E_CANTLOADLIBRARY when the
// file cannot be read or holds none, TYPE_E_UNSUPFORMAT / TYPE_E_INVDATAREAD
// for one that is no type library of this format or is damaged.
HRESULT LoadTypeLib(const std::string& file, ITypeLib** library);

// The registered library of that identity: the version with that major
// number and the highest minor number not below minor; the locale lcid, else
// the neutral one, else any registered. TYPE_E_LIBNOTREGISTERED when none is,
// or when the registered file holds another library; LoadTypeLib's errors for
// a registered file that cannot be loaded.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);

// The registered file of that library, found as LoadRegTypeLib finds it.
HRESULT QueryPathOfRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, std::string* path);

// Registers the library found in the file fullPath (absolute, else
// E_INVALIDARG) with its interfaces; helpDir (may be empty) is recorded as its
// help folder. TYPE_E_REGISTRYACCESS when the registry cannot be written.
HRESULT RegisterTypeLib(ITypeLib* library, const std::string& fullPath, const std::string& helpDir);

// Removes the registration of that locale of the library version; with the
// version's last locale also the version and the Interface entries that name
// it, and with the library's last version the library's key.
// TYPE_E_LIBNOTREGISTERED when it is not registered.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid);
