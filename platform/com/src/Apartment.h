// The calling thread's part in COM.
#pragma once

namespace com::apartment {

// True between the thread's first successful CoInitialize(Ex) and the
// CoUninitialize that balances its last one.
bool ThreadInCom();

} // namespace com::apartment
