# Resources of the CAD application module: its menu and toolbar with their
# prompts and tool tips, the logo and pointing-hand cursor of its dialogs,
# the product web address and the version information.
language 1033

menu 213 {
    item 32794 "Show KRV Toolbar" checked
    separator
    item 266 "Insert &Surface Specification Object..."
    item 269 "Insert &Plan View Specification Object..."
    item 267 "&Edit Specification Object..."
    separator
    item 268 "Inspect Specification Object &Details..."
    item 271 "Preview Specification Colors ..."
    separator
    item 272 "Launch Velmora Color Picker Dialog ..."
    separator
    item 270 "Generate MS&Word Specification Report"
    separator
    item 32793 "Tavrin Help ..."
}

bitmap 214 "res/toolbar.png"
toolbar 214 bitmap 214 size 16 15 {
    button 269
    button 266
    separator
    button 267
    button 268
    button 271
    separator
    button 270
    separator
    button 272
    button 32793
}

bitmap 284 "res/logo.bmp"
cursor 273 "res/hand.png" hotspot 6 1

stringtable {
    266 "Inserts a Surface Specification Object...\nInsert a Surface Specification Object"
    267 "Allows you to edit a specification object ... \nEdit a specification object"
    268 "Allows you to view the details of a specification object ...\nView specification object details "
    269 "Inserts a Plan View Specification Object... \nInsert a Plan View Specification Object"
    270 "Generates a Microsoft Word Specification report ...\nGenerate a Microsoft Word Specification report "
    271 "Shows a preview the specified Velmora colors ...\nPreview specified colors "
    272 "Displays the Velmora Color Picker Dialog ...\nLaunch Tavrin color picker ..."
    273 "https://velmora.example/tavrin/"
    32793 "Velmora Help...\nOpen Tavrin Help..."
}

versioninfo {
    fileversion    1.0.0.1
    productversion 1.0.0.1
    filetype       2
    block "040904B0" {
        CompanyName      "Velmora"
        FileDescription  "Marquell ObjectARX application"
        FileVersion      "1.0.0.1"
        InternalName     "Marquell"
        LegalCopyright   "Copyright (C) Velmora"
        OriginalFilename "Marquell.arx"
        ProductName      "Marquell Application"
        ProductVersion   "1.0.0.1"
    }
}
