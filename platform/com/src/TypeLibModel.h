// The content of a type library, as the interface compiler builds it and the
// library's reader loads it. Line numbers are those of the interface
// description (0 when read from a compiled library).
#pragma once

#include "com/TypeLib.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace com::tlb {

// A parameter type of automation: its name in the interface description, its
// automation type and its C++ type.
struct AutomationType {
    std::string_view name;
    VARTYPE type;
    std::string_view cppName;
};

// long, OLE_COLOR, float, VARIANT_BOOL, BSTR, VARIANT, IDispatch*, IUnknown*.
const AutomationType* FindAutomationType(std::string_view name);

struct Parameter {
    std::string name; // may be empty
    std::string typeName;
    bool byReference = false; // one "*" more than the type has: [out] and [in, out]
    USHORT flags = PARAMFLAG_FIN;
    int line = 0;

    // The automation type, with VT_BYREF for a parameter by reference;
    // VT_EMPTY for an unknown type name.
    VARTYPE Type() const;
};

struct Function {
    MEMBERID id = 0;
    INVOKEKIND kind = INVOKE_FUNC;
    std::string name;
    std::string help;
    std::vector<Parameter> parameters;
    int line = 0;

    // The name of the C++ member: Name, get_Name or put_Name.
    std::string CppName() const;
};

struct ImplementedInterface {
    std::size_t type = 0; // index into Library::types
    INT flags = 0; // IMPLTYPEFLAG_FDEFAULT
    int line = 0;
};

// An interface (TKIND_INTERFACE, with functions) or a class (TKIND_COCLASS,
// with the interfaces it implements).
struct TypeDescription {
    TYPEKIND kind = TKIND_INTERFACE;
    GUID guid{};
    std::string name;
    std::string help;
    WORD flags = 0;
    std::vector<Function> functions;
    std::vector<ImplementedInterface> interfaces;
    int line = 0;
};

struct Library {
    GUID libid{};
    WORD major = 0;
    WORD minor = 0;
    LCID lcid = 0;
    std::string name;
    std::string help;
    std::vector<TypeDescription> types;
    int line = 0;
};

// The first rule of a type library the content breaks, with the line of the
// element at fault.
struct Problem {
    int line = 0;
    std::string message;
};

// The rules every library keeps: names are identifiers, unique without regard
// to ASCII case; GUIDs are unique; interfaces are dual; each dispatch
// identifier names one member (a property may have a get and a put); [out]
// parameters are by reference, [in] ones are not; [retval] is an [out] and
// comes last; [optional] parameters are [in] VARIANTs followed only by
// optional ones or the [retval]; a property get ends in a [retval], a property
// put has no [out] and ends in an [in] value; a class implements interfaces of
// the library, one of them its default.
std::optional<Problem> CheckLibrary(const Library& library);

} // namespace com::tlb
