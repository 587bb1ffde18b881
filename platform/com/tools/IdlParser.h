// The interface description that tavrin_midl compiles: a library of dual
// interfaces and classes, written as
//
//   // comments to the end of the line, and /* ... */
//   [uuid(E7154092-D184-433B-A54F-EC6266E9CCF0), version(1.0), lcid(1033), helpstring("Probe library")]
//   library ProbeLibrary
//   {
//       [uuid(...), dual, oleautomation, helpstring("...")]
//       interface IProbe : IDispatch
//       {
//           [id(1), helpstring("...")] HRESULT Add([in] long a, [in] long b, [out, retval] long* sum);
//           [propget, id(2)] HRESULT Name([out, retval] BSTR* value);
//           [propput, id(2)] HRESULT Name([in] BSTR);
//       };
//
//       [uuid(...), helpstring("...")]
//       coclass Probe
//       {
//           [default] interface IProbe;
//       };
//   };
//
// Attributes: library uuid, version (both required), lcid, helpstring;
// interface uuid (required), dual (required), oleautomation, helpstring;
// member id (required), propget or propput, helpstring; parameter in, out,
// retval, optional (none: [in]); class uuid (required), helpstring; an
// interface of a class default. Parameter types: long, OLE_COLOR, float,
// VARIANT_BOOL, BSTR, VARIANT, IDispatch*, IUnknown*, each with one more "*"
// for [out] and [in, out] parameters; parameter names may be left out. Every
// member returns HRESULT. Identifiers are case-sensitive; numbers are decimal
// or 0x hexadecimal, and ids may be negative.
#pragma once

#include "TypeLibModel.h"

#include <stdexcept>
#include <string>
#include <string_view>

// A description that cannot be compiled; the message is
// "file:line:column: error: what" (or "file:line: error: what").
class IdlError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The library the description declares, checked against the rules of
// com::tlb::CheckLibrary.
com::tlb::Library ParseIdl(std::string_view source, const std::string& fileName);
