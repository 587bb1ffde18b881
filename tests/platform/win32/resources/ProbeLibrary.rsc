# Resources of the probe library: its own string, a type library that another
# build step produces, and version information in two string tables.
language 1033

stringtable {
    1 "library"
}

data TYPELIB 1 "Probe.tlb"

versioninfo {
    fileversion    1.1.11.23
    productversion 1.0.0.0
    filetype       2
    block "040904E4" {
        CompanyName      "Velmora"
        FileDescription  "Resource probe"
        FileVersion      "1.01.1123"
        InternalName     "Probe"
        LegalCopyright   "Copyright (C) Velmora"
        OriginalFilename "libresource_probe.so"
        ProductName      "Probe"
        ProductVersion   "1.0.0.0"
    }
    block "040704B0" {
        CompanyName "Velmora GmbH"
    }
}
