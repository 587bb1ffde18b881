data TYPELIB 1 "ProbeServer.tlb"
