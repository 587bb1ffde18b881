# Resources of the colour assistant library, Tavrin.so: compiled into the
# library with tavrin_add_resources(<library target> Tavrin.rsc). The bitmaps,
# cursors, string table and type library of the library's parts join this
# script beside the version information (paths relative to this folder).
language 1033

bitmap LOGO "res/LOGO.png"
# The program icon of the About box: a colour wheel of 32 x 32 pixels.
bitmap PROGRAMICON "res/PROGRAMICON.png"
# The sphere's default material: a paint chart of 256 x 256 pixels.
bitmap IDB_SPHERE "res/IDB_SPHERE.png"
cursor CRDROPPER "res/CRDROPPER.png" hotspot 9 23
# The harmony wheel's pointers over its main marker, its draggable markers and
# the marker that only follows.
cursor C1 "res/C1.png" hotspot 0 0
cursor C2 "res/C2.png" hotspot 0 0
cursor C3 "res/C3.png" hotspot 0 0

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

# What the desktop's mail program reports, as the e-mailed summaries show it:
# entry 1000 + the mail result.
stringtable {
    1002 "General failure."
    1003 "Username/password incorrect. Login failed."
    1004 "Not enough space on disk to perform this operation."
    1005 "Insufficient memory to perform this operation."
    1006 "Not access rights to perform this operation."
    1008 "Too many sessions are open."
    1009 "Too many files are open."
    1010 "Too many recipients have been specified."
    1011 "One or more attachments could not be found."
    1012 "One or more attachments could not be opened."
    1013 "One or more attachments could not be written."
    1014 "Recipient is unknown."
    1015 "Bad recipient type."
    1016 "No messages."
    1017 "Invalid message."
    1018 "Message text is too large."
    1019 "Invalid session."
    1020 "Type is not supported."
    1021 "Ambiguous recipient."
    1022 "Message is in use."
    1023 "Network failure."
    1024 "Invalid edit fields."
    1025 "Invalid recipients."
    1026 "An unknown error has occured."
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
