data TYPELIB 1 "FakeTavrin.tlb"
