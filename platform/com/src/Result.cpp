/*
 * Turns an HRESULT into readable text. The code always appears in hexadecimal, followed by a fixed
 * message when the code is in the table of known results.
 */
#include "com/Result.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

namespace com {

namespace {

// Searched in order by code, so if a code appeared twice only its first message would be used.
constexpr std::pair<HRESULT, const char*> knownResults[] = {
    {S_OK, "Success."},
    {S_FALSE, "Success (false)."},
    {E_NOTIMPL, "Not implemented."},
    {E_NOINTERFACE, "No such interface supported."},
    {E_POINTER, "Invalid pointer."},
    {E_FAIL, "Unspecified error."},
    {E_UNEXPECTED, "Catastrophic failure."},
    {E_ACCESSDENIED, "Access denied."},
    {E_OUTOFMEMORY, "Not enough memory."},
    {E_INVALIDARG, "The parameter is incorrect."},
    {RPC_E_CHANGED_MODE, "Cannot change the thread's apartment model after it has been set."},
    {DISP_E_UNKNOWNINTERFACE, "Unknown interface."},
    {DISP_E_MEMBERNOTFOUND, "Member not found."},
    {DISP_E_PARAMNOTFOUND, "Parameter not found."},
    {DISP_E_TYPEMISMATCH, "Type mismatch."},
    {DISP_E_UNKNOWNNAME, "Unknown name."},
    {DISP_E_NONAMEDARGS, "No named arguments."},
    {DISP_E_BADVARTYPE, "Bad variable type."},
    {DISP_E_EXCEPTION, "Exception occurred."},
    {DISP_E_OVERFLOW, "Out of present range."},
    {DISP_E_BADINDEX, "Invalid index."},
    {DISP_E_BADPARAMCOUNT, "Invalid number of parameters."},
    {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional."},
    {TYPE_E_INVDATAREAD, "The type library is damaged."},
    {TYPE_E_UNSUPFORMAT, "The type library has an unsupported format."},
    {TYPE_E_REGISTRYACCESS, "Error accessing the registry for the type library."},
    {TYPE_E_LIBNOTREGISTERED, "Library not registered."},
    {TYPE_E_ELEMENTNOTFOUND, "Element not found."},
    {TYPE_E_TYPEMISMATCH, "The object does not match its type library."},
    {TYPE_E_CANTLOADLIBRARY, "Error loading the type library."},
    {CLASS_E_NOAGGREGATION, "Class does not support aggregation."},
    {CLASS_E_CLASSNOTAVAILABLE, "The server does not provide this class."},
    {REGDB_E_CLASSNOTREG, "Class not registered."},
    {SELFREG_E_TYPELIB, "The server could not register its type library."},
    {SELFREG_E_CLASS, "The server could not register its classes."},
    {CO_E_NOTINITIALIZED, "CoInitialize has not been called."},
    {CO_E_CLASSSTRING, "Invalid class string."},
    {CO_E_DLLNOTFOUND, "The server file of the class was not found."},
    {CO_E_ERRORINDLL, "The server file of the class cannot be loaded."},
};

} // namespace

std::string HResultText(HRESULT result)
{
    char code[16];
    // Eight hexadecimal digits with the 0x prefix need 11 characters with the terminator, which
    // fits the buffer. The cast to unsigned prints failure codes without a sign.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    // Matches on the pair's first member, the code.
    const auto known = std::ranges::find(knownResults, result, &std::pair<HRESULT, const char*>::first);
    // An unknown code gives the hexadecimal form alone, while S_OK gives "0x00000000: Success.".
    if (known == std::end(knownResults))
        return code;
    return std::string(code) + ": " + known->second;
}

} // namespace com
