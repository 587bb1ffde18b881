# Resources of the colour assistant library, Tavrin.so: compiled into the
# library with tavrin_add_resources(<library target> Tavrin.rsc). The bitmaps,
# cursors, string table and type library of the library's parts join this
# script beside the version information (paths relative to this folder).
language 1033

bitmap LOGO "res/LOGO.png"
cursor CRDROPPER "res/CRDROPPER.png" hotspot 9 23

# The type library of the automation interface (compiled from Tavrin.idl).
data TYPELIB 1 "Tavrin.tlb"

# Web links: entry 1 is the site base itself (a setting, see tavrin.conf); the
# others are formatted with it.
stringtable {
    2  "%sdownloads/updates.asp?PID=ZTL&VER=%s"
    12 "%srFrame.asp?ID=FDB"
    13 "%srFrame.asp?ID=REC"
    14 "%sdownloads/"
    15 "%scalibrate"
    16 "%susers/"
}

versioninfo {
    fileversion    2.2.3.12
    productversion 2.0.0.0
    filetype       2                    # a library
    block "040904E4" {
        CompanyName      "Velmora"
        FileDescription  "Tavrin Color Assistant"
        FileVersion      "2.02.0312"
        InternalName     "Tavrin"
        LegalCopyright   "Copyright (C) Velmora. All rights reserved."
        OriginalFilename "Tavrin.so"
        ProductName      "Tavrin"
        ProductVersion   "2.0.0.0"
    }
    translation 0x0409 1252
}
