# Resources of the object module: version information and its name.
language 1033

stringtable {
    100 "Trevalon"
}

versioninfo {
    fileversion    1.0.0.1
    productversion 1.0.0.1
    filetype       2
    block "040904B0" {
        CompanyName      "Velmora"
        FileDescription  "Trevalon ObjectDBX application"
        FileVersion      "1.0.0.1"
        InternalName     "Trevalon"
        LegalCopyright   "Copyright (C) Velmora"
        OriginalFilename "Trevalon.dbx"
        ProductName      "Trevalon Application"
        ProductVersion   "1.0.0.1"
    }
}
