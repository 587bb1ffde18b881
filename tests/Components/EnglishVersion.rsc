# A module whose version information has the U.S. English, code page 1252 table.
language 1033

versioninfo {
    fileversion    1.2.3.4
    productversion 1.2.0.0
    block "040904E4" {
        CompanyName      "Velmora"
        FileDescription  "English test module"
        FileVersion      "1.02.0304"
        InternalName     "english"
        LegalCopyright   "Copyright (C) Velmora"
        OriginalFilename "version_english.so"
        ProductName      "Version probe"
        ProductVersion   "1.2.0.0"
    }
}
