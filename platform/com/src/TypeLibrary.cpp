// The loaded type library and the type information of its interfaces and
// classes, and LoadTypeLib.
#include "TypeInfoInvoke.h"
#include "TypeLibFormat.h"
#include "com/ErrorInfo.h"
#include "com/Object.h"
#include "win32/Resources.h"
#include "vcl/SysUtils.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using namespace com;

// A new BSTR holding the text; every caller treats a null result as out of memory.
BSTR copyText(const std::string& text)
{
    return AllocBstr(text);
}

// The texts a caller asked for; null pointers are skipped.
HRESULT giveTexts(BSTR* name, const std::string& nameText, BSTR* docString, const std::string& docText)
{
    // A failure on the second text returns E_OUTOFMEMORY even though the name was already given,
    // so the caller owns whatever the first copy produced.
    if (name && !(*name = copyText(nameText)))
        return E_OUTOFMEMORY;
    if (docString && !(*docString = copyText(docText)))
        return E_OUTOFMEMORY;
    return S_OK;
}

// The ITypeLib over a parsed tlb::Library that it owns. Its TLIBATTR is filled once from the
// library's libid, lcid and version, and GetLibAttr hands out a pointer into this object that is
// valid only as long as the object lives.
class LoadedTypeLib final : public ComObject<LoadedTypeLib, ITypeLib> {
public:
    explicit LoadedTypeLib(tlb::Library library)
        : library_(std::move(library)), attributes_{library_.libid, library_.lcid, library_.major, library_.minor}
    {
    }

    // Read by LoadedTypeInfo, which keeps this object alive through its counted reference while it
    // points into these types.
    const tlb::Library& content() const { return library_; }

    UINT GetTypeInfoCount() override { return static_cast<UINT>(library_.types.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** info) override;
    HRESULT GetTypeInfoType(UINT index, TYPEKIND* kind) override
    {
        if (!kind)
            return E_POINTER;
        if (index >= library_.types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *kind = library_.types[index].kind;
        return S_OK;
    }
    // Searches the types in declaration order and takes the first matching GUID. The result comes
    // from GetTypeInfo, so each call makes a new ITypeInfo object.
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        for (std::size_t i = 0; i < library_.types.size(); ++i)
            if (IsEqualGUID(library_.types[i].guid, guid))
                return GetTypeInfo(static_cast<UINT>(i), info);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    HRESULT GetLibAttr(const TLIBATTR** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = &attributes_;
        return S_OK;
    }
    HRESULT GetDocumentation(INT index, BSTR* name, BSTR* docString) override
    {
        // Index -1 stands for the library itself and gives its name and help text. Any other index
        // selects a type by its position, and negative values other than -1 are not found.
        if (index == -1)
            return giveTexts(name, library_.name, docString, library_.help);
        if (index < 0 || static_cast<std::size_t>(index) >= library_.types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const tlb::TypeDescription& type = library_.types[static_cast<std::size_t>(index)];
        return giveTexts(name, type.name, docString, type.help);
    }

private:
    tlb::Library library_;
    TLIBATTR attributes_;
};

// The ITypeInfo of the type at one position of a LoadedTypeLib. The counted reference to the
// library keeps type_, a reference into the library's types, valid for this object's whole life.
// TYPEATTR and the FUNCDESCs are built once in the constructor, and GetTypeAttr and GetFuncDesc
// return pointers into them.
class LoadedTypeInfo final : public ComObject<LoadedTypeInfo, ITypeInfo> {
public:
    LoadedTypeInfo(CComPtr<LoadedTypeLib> library, UINT index)
        : library_(std::move(library)), index_(index), type_(library_->content().types[index])
    {
        const tlb::Library& content = library_->content();
        const bool isClass = type_.kind == TKIND_COCLASS;
        // The function and interface counts are narrowed to WORD. A coclass also gets
        // TYPEFLAG_FCANCREATE on top of its parsed flags.
        attributes_ = {type_.guid,
                       content.lcid,
                       type_.kind,
                       static_cast<WORD>(type_.functions.size()),
                       static_cast<WORD>(type_.interfaces.size()),
                       static_cast<WORD>(type_.flags | (isClass ? TYPEFLAG_FCANCREATE : 0)),
                       content.major,
                       content.minor};
        // All parameter vectors are built before any FUNCDESC because each FUNCDESC keeps the
        // data() pointer of its vector in parameters_. parameters_ must not change after the
        // constructor, or those pointers dangle.
        for (const tlb::Function& function : type_.functions) {
            std::vector<ELEMDESC> parameters;
            for (const tlb::Parameter& parameter : function.parameters)
                parameters.push_back({parameter.Type(), parameter.flags});
            parameters_.push_back(std::move(parameters));
        }
        for (std::size_t i = 0; i < type_.functions.size(); ++i) {
            const tlb::Function& function = type_.functions[i];
            // Counts every parameter flagged PARAMFLAG_FOPT wherever it stands. For example, (a,
            // [optional] b, [optional] c) gives 3 parameters, 2 of them optional.
            const auto optional = std::ranges::count_if(
                function.parameters, [](const tlb::Parameter& p) { return (p.flags & PARAMFLAG_FOPT) != 0; });
            functions_.push_back({function.id, function.kind, static_cast<SHORT>(function.parameters.size()),
                                  static_cast<SHORT>(optional), parameters_[i].data()});
        }
    }

    HRESULT GetTypeAttr(const TYPEATTR** attributes) override
    {
        if (!attributes)
            return E_POINTER;
        *attributes = &attributes_;
        return S_OK;
    }
    HRESULT GetFuncDesc(UINT index, const FUNCDESC** description) override
    {
        if (!description)
            return E_POINTER;
        if (index >= functions_.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *description = &functions_[index];
        return S_OK;
    }
    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_POINTER;
        *count = 0;
        const tlb::Function* function = functionOf(id);
        if (!function)
            return TYPE_E_ELEMENTNOTFOUND;
        // The member's name comes first, then its parameters' names in order. At most maxNames are
        // written, and count tracks how many succeeded, so after an allocation failure the caller
        // still owns the first *count BSTRs.
        std::vector<const std::string*> texts{&function->name};
        for (const tlb::Parameter& parameter : function->parameters)
            texts.push_back(&parameter.name);
        for (UINT i = 0; i < maxNames && i < texts.size(); ++i) {
            names[i] = copyText(*texts[i]);
            if (!names[i])
                return E_OUTOFMEMORY;
            *count = i + 1;
        }
        return S_OK;
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        if (!names || !ids)
            return E_POINTER;
        if (count == 0)
            return E_INVALIDARG;
        // Every id starts as DISPID_UNKNOWN, and only names[0] is looked up, among member names
        // compared with SameText. A request that also names parameters (count above 1) still fills
        // ids[0] but returns DISP_E_UNKNOWNNAME. A null names[0] searches for the empty text.
        for (UINT i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        const std::string wanted = names[0] ? Utf16ToUtf8(names[0]) : std::string();
        const auto found = std::ranges::find_if(
            type_.functions, [&](const tlb::Function& f) { return SameText(f.name, wanted); });
        if (found != type_.functions.end())
            ids[0] = found->id;
        return found != type_.functions.end() && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(const DispatchTarget& target, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argumentError) override
    {
        // Only interfaces have callable members, so a call on a coclass fails before it reaches
        // InvokeMember.
        if (type_.kind != TKIND_INTERFACE)
            return DISP_E_MEMBERNOTFOUND;
        return invoke::InvokeMember(type_, target, id, flags, params, result, exception, argumentError);
    }
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString) override
    {
        // MEMBERID_NIL asks for the type's own name and help rather than those of a member.
        if (id == MEMBERID_NIL)
            return giveTexts(name, type_.name, docString, type_.help);
        const tlb::Function* function = functionOf(id);
        if (!function)
            return TYPE_E_ELEMENTNOTFOUND;
        return giveTexts(name, function->name, docString, function->help);
    }
    HRESULT GetImplTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index >= type_.interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        // interfaces[index].type is a position in the library's types, so the implemented
        // interface's ITypeInfo is a new object for that position.
        return library_->GetTypeInfo(static_cast<UINT>(type_.interfaces[index].type), info);
    }
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override
    {
        if (!flags)
            return E_POINTER;
        if (index >= type_.interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = type_.interfaces[index].flags;
        return S_OK;
    }
    HRESULT GetContainingTypeLib(ITypeLib** library, UINT* index) override
    {
        if (!library)
            return E_POINTER;
        *library = CComPtr<ITypeLib>(library_.get()).Detach();
        if (index)
            *index = index_;
        return S_OK;
    }

private:
    // Returns the first function carrying the id, or null when none does.
    const tlb::Function* functionOf(MEMBERID id) const
    {
        const auto found = std::ranges::find(type_.functions, id, &tlb::Function::id);
        return found == type_.functions.end() ? nullptr : &*found;
    }

    CComPtr<LoadedTypeLib> library_;
    UINT index_;
    const tlb::TypeDescription& type_;
    TYPEATTR attributes_;
    std::vector<std::vector<ELEMDESC>> parameters_;
    std::vector<FUNCDESC> functions_;
};

// Makes a new LoadedTypeInfo on every call, each holding its own reference to this library. An
// allocation failure becomes E_OUTOFMEMORY and leaves *info null.
HRESULT LoadedTypeLib::GetTypeInfo(UINT index, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    if (index >= library_.types.size())
        return TYPE_E_ELEMENTNOTFOUND;
    try {
        *info = LoadedTypeInfo::New(nullptr, CComPtr<LoadedTypeLib>(this), index).Detach();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// The bytes of the library in a file: its module's TYPELIB resource, or the
// file itself when it is no module.
std::optional<std::vector<std::byte>> libraryBytes(const std::string& file)
{
    // A file that loads as a module is searched only for resource 1 of type TYPELIB. If that
    // resource is absent, no bytes are returned, and the file is not read as a raw library.
    if (HMODULE module = LoadLibraryEx(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        const auto data = FindResourceData(module, MAKEINTRESOURCE(1), "TYPELIB");
        std::optional<std::vector<std::byte>> bytes;
        if (data)
            bytes.emplace(data->begin(), data->end());
        FreeLibrary(module);
        return bytes;
    }
    // Only ERROR_BAD_FORMAT, meaning a file that opens but is no module, falls back to reading the
    // whole file as raw library bytes. Any other load failure gives no bytes.
    if (GetLastError() != ERROR_BAD_FORMAT)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes;
    std::transform(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), std::back_inserter(bytes),
                   [](char c) { return static_cast<std::byte>(c); });
    // Only a bad stream counts as a failure here; whatever bytes were read are otherwise returned
    // as they are.
    if (in.bad())
        return std::nullopt;
    return bytes;
}

} // namespace

// Reads the bytes, parses them with tlb::ReadLibrary and wraps the result in a LoadedTypeLib.
// Unreadable bytes give TYPE_E_CANTLOADLIBRARY. A format error is reported as error info quoting
// the file and returns the error's own code. *library stays null on every failure.
HRESULT LoadTypeLib(const std::string& file, ITypeLib** library)
{
    if (!library)
        return E_POINTER;
    *library = nullptr;
    try {
        const auto bytes = libraryBytes(file);
        if (!bytes)
            return TYPE_E_CANTLOADLIBRARY;
        *library = LoadedTypeLib::New(nullptr, tlb::ReadLibrary(*bytes)).Detach();
    } catch (const tlb::FormatError& error) {
        ReportError(CLSID_NULL, IID_ITypeLib, "'" + file + "': " + error.what());
        return error.code();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}
