/*
 * Holds the table of parameter types that automation allows and checks a whole Library against the
 * rules listed in TypeLibModel.h. CheckLibrary walks the types in order, checking each name and
 * GUID against the earlier types. It then calls checkFunctions for an interface, which calls
 * checkParameters per member, or checkClass for a class. Every check returns at the first rule
 * broken, as a Problem carrying the line of the element at fault, so at most one problem is
 * reported per call. Pairwise duplicate checks compare each element only with those before it, so
 * the later of two clashing elements is the one reported.
 */
#include "TypeLibModel.h"

#include "vcl/SysUtils.h"

#include <algorithm>
#include <iterator>

namespace com::tlb {

namespace {

// OLE_COLOR is accepted as its own name but maps to VT_I4 like long.
constexpr AutomationType automationTypes[] = {
    {"long", VT_I4, "LONG"},
    {"OLE_COLOR", VT_I4, "OLE_COLOR"},
    {"float", VT_R4, "FLOAT"},
    {"VARIANT_BOOL", VT_BOOL, "VARIANT_BOOL"},
    {"BSTR", VT_BSTR, "BSTR"},
    {"VARIANT", VT_VARIANT, "VARIANT"},
    {"IDispatch*", VT_DISPATCH, "IDispatch*"},
    {"IUnknown*", VT_UNKNOWN, "IUnknown*"},
};

// Names the generated C++ interface has already, and those of IUnknown and IDispatch.
constexpr std::string_view reservedNames[] = {
    "QueryInterface", "AddRef",      "Release",       "GetTypeInfoCount", "GetTypeInfo",     "GetIDsOfNames",
    "Invoke",         "InterfaceId", "BaseInterface", "TypeLibrary",      "DispatchMembers",
};

// ASCII only: a letter or underscore, then letters, digits or underscores. "_x1" passes; "1x", ""
// and names with non-ASCII bytes fail.
bool isIdentifier(std::string_view name)
{
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && letter(name.front()) &&
        std::ranges::all_of(name, [&](char c) { return letter(c) || digit(c); });
}

std::optional<Problem> fail(int line, std::string message)
{
    return Problem{line, std::move(message)};
}

std::string memberText(const Function& function)
{
    return "member '" + function.name + "'";
}

std::optional<Problem> checkParameters(const Function& function)
{
    const auto& parameters = function.parameters;
    // Once set, stays set for the rest of the list, so every later parameter except a [retval]
    // must also be [optional].
    bool optionalSeen = false;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& parameter = parameters[i];
        const std::string what = "parameter " + std::to_string(i + 1) + " of " + memberText(function);
        const USHORT flags = parameter.flags;
        const bool in = flags & PARAMFLAG_FIN;
        const bool out = flags & PARAMFLAG_FOUT;
        const bool retval = flags & PARAMFLAG_FRETVAL;
        const bool optional = flags & PARAMFLAG_FOPT;
        if (!parameter.name.empty() && !isIdentifier(parameter.name))
            return fail(parameter.line, what + ": '" + parameter.name + "' is no name");
        // Unnamed parameters are skipped here, so several empty names are allowed.
        for (std::size_t j = 0; j < i; ++j)
            if (!parameter.name.empty() && SameText(parameters[j].name, parameter.name))
                return fail(parameter.line, what + ": the name '" + parameter.name + "' is used twice");
        if (!FindAutomationType(parameter.typeName))
            return fail(parameter.line, what + ": '" + parameter.typeName + "' is no automation type");
        // Rejects any flag bit beyond these four, and a parameter that is neither [in] nor [out].
        if ((flags & ~(PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL | PARAMFLAG_FOPT)) != 0 || (!in && !out))
            return fail(parameter.line, what + " must be [in], [out] or [in, out]");
        if (out && !parameter.byReference)
            return fail(parameter.line, what + " is [out] and must be a pointer");
        if (!out && parameter.byReference)
            return fail(parameter.line, what + " is [in] only and must not be a pointer");
        // Combined with the [out] check above, a [retval] must be exactly [out, retval] and the
        // last parameter.
        if (retval && (in || i + 1 != parameters.size()))
            return fail(parameter.line, what + ": [retval] must be the last parameter and [out] only");
        // Example: ([in] long a, [in, optional] VARIANT b, [out, retval] long* r) passes.
        // Appending [in] long c after b fails at c on the following check.
        if (optional && (out || parameter.typeName != "VARIANT"))
            return fail(parameter.line, what + ": only [in] VARIANT parameters can be [optional]");
        if (optionalSeen && !optional && !retval)
            return fail(parameter.line, what + " follows an [optional] parameter and must be optional too");
        optionalSeen = optionalSeen || optional;
    }
    const bool endsInRetval = !parameters.empty() && (parameters.back().flags & PARAMFLAG_FRETVAL);
    if (function.kind == INVOKE_PROPERTYGET) {
        if (!endsInRetval)
            return fail(function.line,
                        "property get " + memberText(function) + " must end in an [out, retval] parameter");
        // Requires flags to be exactly PARAMFLAG_FIN, which also rules out [optional] before the
        // [retval].
        for (std::size_t i = 0; i + 1 < parameters.size(); ++i)
            if (parameters[i].flags != PARAMFLAG_FIN)
                return fail(parameters[i].line,
                            "property get " + memberText(function) + " takes only [in] parameters before its [retval]");
    }
    if (function.kind == INVOKE_PROPERTYPUT) {
        if (parameters.empty())
            return fail(function.line, "property put " + memberText(function) + " must take the value");
        // Every parameter, the value included, must be exactly [in], so a put has no [out],
        // [retval] or [optional].
        for (const Parameter& parameter : parameters)
            if (parameter.flags != PARAMFLAG_FIN)
                return fail(parameter.line,
                            "property put " + memberText(function) +
                                " takes only [in] parameters that are not optional");
    }
    return std::nullopt;
}

std::optional<Problem> checkFunctions(const TypeDescription& type)
{
    const auto& functions = type.functions;
    for (std::size_t i = 0; i < functions.size(); ++i) {
        const Function& function = functions[i];
        if (!isIdentifier(function.name))
            return fail(function.line, "'" + function.name + "' is no member name");
        if (function.kind != INVOKE_FUNC && function.kind != INVOKE_PROPERTYGET && function.kind != INVOKE_PROPERTYPUT)
            return fail(function.line, memberText(function) + " is of no known kind");
        // Checks the C++ name, so a property get named Invoke (get_Invoke) is allowed but a method
        // named Invoke is not.
        if (std::ranges::find(reservedNames, std::string_view(function.CppName())) != std::end(reservedNames))
            return fail(function.line,
                        "the name '" + function.CppName() +
                            "' belongs to IUnknown, IDispatch or the generated interface");
        for (std::size_t j = 0; j < i; ++j) {
            const Function& other = functions[j];
            // A get and a put of the same property share one id. Every other pair must differ both
            // in id and in name, which the three checks below enforce.
            const bool sameId = other.id == function.id;
            const bool properties = function.kind != INVOKE_FUNC && other.kind != INVOKE_FUNC;
            if (sameId && other.kind == function.kind)
                return fail(function.line,
                            memberText(function) + ": dispatch identifier " + std::to_string(function.id) +
                                " is used twice");
            // Same id and different kind is allowed only for a get and put pair with the same
            // name. A method and a property, or a get and put with different names, fail here.
            if (sameId && !(properties && SameText(other.name, function.name)))
                return fail(function.line,
                            "dispatch identifier " + std::to_string(function.id) + " names both '" + other.name +
                                "' and '" + function.name + "'");
            if (!sameId && SameText(other.name, function.name))
                return fail(function.line, memberText(function) + " has two dispatch identifiers");
            // Only reachable for different kinds, because equal kinds with equal C++ names mean
            // equal names, which an earlier check has already caught. Example: a method
            // "get_Color" and a property get "Color" both become get_Color.
            if (other.CppName() == function.CppName() && other.kind != function.kind)
                return fail(function.line, "the C++ name '" + function.CppName() + "' is used twice");
        }
        if (auto problem = checkParameters(function))
            return problem;
    }
    return std::nullopt;
}

std::optional<Problem> checkClass(const Library& library, const TypeDescription& type)
{
    if (type.interfaces.empty())
        return fail(type.line, "class '" + type.name + "' implements no interface");
    int defaults = 0;
    for (std::size_t i = 0; i < type.interfaces.size(); ++i) {
        const ImplementedInterface& implemented = type.interfaces[i];
        // An index refers to any position in Library::types, earlier or later, but it must name an
        // interface.
        if (implemented.type >= library.types.size() || library.types[implemented.type].kind != TKIND_INTERFACE)
            return fail(implemented.line,
                        "class '" + type.name + "' implements a type that is no interface of the library");
        for (std::size_t j = 0; j < i; ++j)
            if (type.interfaces[j].type == implemented.type)
                return fail(implemented.line,
                            "class '" + type.name + "' lists interface '" + library.types[implemented.type].name +
                                "' twice");
        if ((implemented.flags & ~IMPLTYPEFLAG_FDEFAULT) != 0)
            return fail(implemented.line, "class '" + type.name + "' has an interface of unknown flags");
        // The only bit left is IMPLTYPEFLAG_FDEFAULT (0x1), so this adds 1 for each [default]
        // interface.
        defaults += implemented.flags & IMPLTYPEFLAG_FDEFAULT;
    }
    // Only more than one default is rejected.
    if (defaults > 1)
        return fail(type.line, "class '" + type.name + "' has more than one [default] interface");
    return std::nullopt;
}

} // namespace

const AutomationType* FindAutomationType(std::string_view name)
{
    // Exact, case-sensitive match on the description name; "Long" or "long*" gives nullptr.
    const auto found = std::ranges::find(automationTypes, name, &AutomationType::name);
    return found == std::end(automationTypes) ? nullptr : found;
}

VARTYPE Parameter::Type() const
{
    const AutomationType* type = FindAutomationType(typeName);
    if (!type)
        return VT_EMPTY;
    // Example: "long" by reference gives VT_I4 | VT_BYREF, and by value gives VT_I4.
    return byReference ? static_cast<VARTYPE>(type->type | VT_BYREF) : type->type;
}

std::string Function::CppName() const
{
    switch (kind) {
    case INVOKE_PROPERTYGET:
        return "get_" + name;
    case INVOKE_PROPERTYPUT:
        return "put_" + name;
    default:
        return name;
    }
}

std::optional<Problem> CheckLibrary(const Library& library)
{
    if (!isIdentifier(library.name))
        return fail(library.line, "'" + library.name + "' is no library name");
    for (std::size_t i = 0; i < library.types.size(); ++i) {
        const TypeDescription& type = library.types[i];
        if (!isIdentifier(type.name))
            return fail(type.line, "'" + type.name + "' is no type name");
        // A type's GUID must also differ from the library's own GUID, not just from the other
        // types.
        if (IsEqualGUID(type.guid, library.libid))
            return fail(type.line, "'" + type.name + "' has the library's GUID");
        for (std::size_t j = 0; j < i; ++j) {
            if (SameText(library.types[j].name, type.name))
                return fail(type.line, "the name '" + type.name + "' is used twice");
            if (IsEqualGUID(library.types[j].guid, type.guid))
                return fail(type.line, "'" + type.name + "' has the GUID of '" + library.types[j].name + "'");
        }
        std::optional<Problem> problem;
        if (type.kind == TKIND_INTERFACE) {
            // An interface must carry TYPEFLAG_FDUAL and must not list implemented interfaces.
            if ((type.flags & TYPEFLAG_FDUAL) == 0 || !type.interfaces.empty())
                return fail(type.line,
                            "interface '" + type.name + "' must be a [dual] interface derived from IDispatch");
            problem = checkFunctions(type);
        } else if (type.kind == TKIND_COCLASS) {
            if (!type.functions.empty())
                return fail(type.line, "class '" + type.name + "' cannot have members");
            problem = checkClass(library, type);
        } else {
            return fail(type.line, "'" + type.name + "' is of no known kind");
        }
        if (problem)
            return problem;
    }
    return std::nullopt;
}

} // namespace com::tlb
