// ITypeInfo::Invoke of a loaded interface: from the caller's DISPPARAMS to a
// call of the object's dispatch table entry and back.
#pragma once

#include "TypeLibModel.h"
#include "com/DispatchTable.h"

namespace com::invoke {

HRESULT InvokeMember(const tlb::TypeDescription& type, const DispatchTarget& target, MEMBERID id, WORD flags,
                     DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

} // namespace com::invoke
