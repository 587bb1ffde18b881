# Resources of the colour-picker plug-in Tavrin.8bc: its property list (made
# from Tavrin.pipl.txt by the build) and its version information.
language 1033

data PIPL 16000 "Tavrin.pipl"

versioninfo {
    fileversion    1.1.11.23
    productversion 1.0.0.0
    filetype       2                    # a library
    block "040904E4" {
        CompanyName      "Velmora"
        FileDescription  "Tavrin"
        FileVersion      "1.01.1123"
        InternalName     "Tavrin"
        LegalCopyright   "Copyright (C) Velmora. All rights reserved."
        OriginalFilename "Tavrin.8bc"
        ProductName      "Tavrin"
        ProductVersion   "1.0.0.0"
    }
    translation 0x0409 1252
}
