# A module whose version information has only a German, Unicode table.
language 1031

versioninfo {
    fileversion    1.2.3.4
    productversion 1.2.0.0
    block "040704B0" {
        CompanyName      "Velmora GmbH"
        FileDescription  "Deutsches Testmodul"
        FileVersion      "1.02.0304"
        InternalName     "german"
        LegalCopyright   "Copyright (C) Velmora"
        OriginalFilename "version_german.so"
        ProductName      "Versionsprobe"
        ProductVersion   "1.2.0.0"
    }
}
