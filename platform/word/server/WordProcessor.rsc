data TYPELIB 1 "WordProcessor.tlb"
