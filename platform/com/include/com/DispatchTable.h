// How a server's object is reached by dispatch identifier: a table from each
// member's dispatch identifier and kind to a function that calls it. The type
// information of the interface does the automation work (it finds the
// member, checks and converts the arguments to the declared types, writes
// [out] values and the result back); the table's entry then calls the C++
// member with arguments of exactly those types. Before each call the entry's
// parameter types are checked against the type library's declaration.
//
// The header that tavrin_midl generates for an interface holds its table, so a
// server writes none by hand:
//
//   static const com::DispatchTable<IFoo> members{
//       com::DispatchMethod<&IFoo::Bar>(1),
//       com::DispatchPropertyGet<&IFoo::get_Count>(2),
//       com::DispatchPropertyPut<&IFoo::put_Count>(2),
//   };
//
// The C++ types of parameters and their automation types:
//   LONG VT_I4, OLE_COLOR VT_I4 (the same 32 bits), FLOAT VT_R4,
//   VARIANT_BOOL VT_BOOL, BSTR VT_BSTR, IDispatch* VT_DISPATCH,
//   IUnknown* VT_UNKNOWN, VARIANT VT_VARIANT; a pointer to any of them is an
//   [out] or [in, out] parameter of that type with VT_BYREF.
// [in] texts, objects and VARIANTs are lent to the member for the call; what
// it writes through an [out] pointer belongs to the caller.
#pragma once

#include "com/TypeLib.h"

#include <initializer_list>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace com {

// One member of the table. arguments hold one VARIANT per parameter, in
// declaration order: [in] ones already of the declared type, [out] ones
// empty (or, for [in, out], holding the value) to be filled with a value of
// the declared type.
struct DispatchMember {
    MEMBERID id;
    INVOKEKIND kind;
    std::vector<VARTYPE> parameters;
    HRESULT (*call)(void* object, std::span<VARIANT> arguments);
};

class DispatchMemberTable {
public:
    explicit DispatchMemberTable(std::vector<DispatchMember> members) : members_(std::move(members)) {}

    // The member of that identifier and kind, or null.
    const DispatchMember* Find(MEMBERID id, INVOKEKIND kind) const;

private:
    std::vector<DispatchMember> members_;
};

// An object of an interface with its members' table, as ITypeInfo::Invoke
// reaches it; object points at the interface the table belongs to.
struct DispatchTarget {
    void* object;
    const DispatchMemberTable& members;
};

namespace detail {

template <class V>
struct ValueTraits;

// A value kept in the VARIANT's field of that type.
template <class V, VARTYPE Type, V VARIANT::*Field>
struct FieldTraits {
    static constexpr VARTYPE type = Type;
    static V get(const VARIANT& v) { return v.*Field; }
    static void set(VARIANT& v, V value) { v.*Field = value; }
};

template <>
struct ValueTraits<LONG> : FieldTraits<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct ValueTraits<FLOAT> : FieldTraits<FLOAT, VT_R4, &VARIANT::fltVal> {};
template <>
struct ValueTraits<VARIANT_BOOL> : FieldTraits<VARIANT_BOOL, VT_BOOL, &VARIANT::boolVal> {};
template <>
struct ValueTraits<BSTR> : FieldTraits<BSTR, VT_BSTR, &VARIANT::bstrVal> {};
template <>
struct ValueTraits<IDispatch*> : FieldTraits<IDispatch*, VT_DISPATCH, &VARIANT::pdispVal> {};
template <>
struct ValueTraits<IUnknown*> : FieldTraits<IUnknown*, VT_UNKNOWN, &VARIANT::punkVal> {};

// A colour value: the 32 bits of a VT_I4.
template <>
struct ValueTraits<OLE_COLOR> {
    static constexpr VARTYPE type = VT_I4;
    static OLE_COLOR get(const VARIANT& v) { return static_cast<OLE_COLOR>(v.lVal); }
    static void set(VARIANT& v, OLE_COLOR value) { v.lVal = static_cast<LONG>(value); }
};

// A parameter of the member: its automation type, and the argument the
// member receives for it.
template <class P>
class ParameterSlot {
public:
    static constexpr VARTYPE type = ValueTraits<P>::type;
    explicit ParameterSlot(VARIANT& argument) : argument_(argument) {}
    P get() const { return ValueTraits<P>::get(argument_); }

private:
    VARIANT& argument_;
};

template <>
class ParameterSlot<VARIANT> {
public:
    static constexpr VARTYPE type = VT_VARIANT;
    explicit ParameterSlot(VARIANT& argument) : argument_(argument) {}
    VARIANT get() const { return argument_; }

private:
    VARIANT& argument_;
};

template <>
class ParameterSlot<VARIANT*> {
public:
    static constexpr VARTYPE type = VT_VARIANT | VT_BYREF;
    explicit ParameterSlot(VARIANT& argument) : argument_(argument) {}
    VARIANT* get() const { return &argument_; }

private:
    VARIANT& argument_;
};

// An [out] or [in, out] pointer: the member writes a local value, which goes
// into the argument when the call ends (also when it throws), so that the
// argument owns it.
template <class V>
    requires requires { ValueTraits<V>::type; }
class ParameterSlot<V*> {
public:
    static constexpr VARTYPE type = ValueTraits<V>::type | VT_BYREF;
    explicit ParameterSlot(VARIANT& argument) : argument_(argument)
    {
        if (argument_.vt == ValueTraits<V>::type)
            value_ = ValueTraits<V>::get(argument_);
        argument_.vt = VT_EMPTY;
    }
    ParameterSlot(const ParameterSlot&) = delete;
    ParameterSlot& operator=(const ParameterSlot&) = delete;
    ~ParameterSlot()
    {
        argument_.vt = ValueTraits<V>::type;
        ValueTraits<V>::set(argument_, value_);
    }
    V* get() { return &value_; }

private:
    VARIANT& argument_;
    V value_{};
};

template <class I, class... P, std::size_t... N>
HRESULT callWith(HRESULT (I::*member)(P...), I* object, [[maybe_unused]] std::span<VARIANT> arguments,
                 std::index_sequence<N...>)
{
    std::tuple<ParameterSlot<P>...> parameterSlots{arguments[N]...};
    return (object->*member)(std::get<N>(parameterSlots).get()...);
}

template <class>
struct MemberOf;

template <class I, class... P>
struct MemberOf<HRESULT (I::*)(P...)> {
    using Interface = I;
    static std::vector<VARTYPE> parameters() { return {ParameterSlot<P>::type...}; }
    static constexpr std::size_t count = sizeof...(P);
};

template <auto Member>
HRESULT callMember(void* object, std::span<VARIANT> arguments)
{
    using Traits = MemberOf<decltype(Member)>;
    return callWith(Member, static_cast<typename Traits::Interface*>(object), arguments,
                    std::make_index_sequence<Traits::count>{});
}

} // namespace detail

// An entry of the table of interface I.
template <class I>
struct DispatchEntry {
    DispatchMember member;
};

namespace detail {

template <auto Member>
DispatchEntry<typename MemberOf<decltype(Member)>::Interface> entryOf(MEMBERID id, INVOKEKIND kind)
{
    return {{id, kind, MemberOf<decltype(Member)>::parameters(), &callMember<Member>}};
}

} // namespace detail

template <auto Member>
auto DispatchMethod(MEMBERID id)
{
    return detail::entryOf<Member>(id, INVOKE_FUNC);
}

template <auto Member>
auto DispatchPropertyGet(MEMBERID id)
{
    return detail::entryOf<Member>(id, INVOKE_PROPERTYGET);
}

template <auto Member>
auto DispatchPropertyPut(MEMBERID id)
{
    return detail::entryOf<Member>(id, INVOKE_PROPERTYPUT);
}

// The table of the members of interface I.
template <class I>
class DispatchTable : public DispatchMemberTable {
public:
    DispatchTable(std::initializer_list<DispatchEntry<I>> entries) : DispatchMemberTable(membersOf(entries)) {}

private:
    static std::vector<DispatchMember> membersOf(std::initializer_list<DispatchEntry<I>> entries)
    {
        std::vector<DispatchMember> members;
        for (const auto& entry : entries)
            members.push_back(entry.member);
        return members;
    }
};

} // namespace com
