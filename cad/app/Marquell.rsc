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
bitmap 212 "res/datestamp.bmp"
cursor 273 "res/hand.png" hotspot 6 1

# The surface finish dialog.
dialog 200 "KRV Surface Finish Specification" size 306 154 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    groupbox 210 "Finish Specification Detail" at 7 7 size 232 141
    label - "Drawing Tag Number:" at 21 23 size 70 8
    edit 200 "" at 108 19 size 118 14 readonly autohscroll
    label - "Material Type:" at 45 43 size 46 8
    combobox 209 "" at 107 40 size 119 107 dropdownlist vscroll items { "Paint" "Door" "Door Frame" "Coating" "Sealant" "Caulk Sealant" "Wood Flooring" "Textile" "Metal" "Glass" "Brick" "Wood" "Stone" "Stucco" "Carpet" "Concrete" "Melamine" "Plastic Laminate" "Floor Tile" "Tile" "Wall Covering" "Other" }
    label - "KRV Number:" at 47 63 size 44 8
    edit 205 "" at 108 61 size 73 14 autohscroll
    frame 237 "" at 181 61 size 45 14 transparent
    clabel 238 "Invalid KRV" at 185 64 size 38 9 transparent
    label - "Location Number or Description:" at 15 85 size 160 8
    edit 206 "" at 13 98 size 214 43 multiline wantreturn vscroll
    bitmap 231 "212" at 214 81 size 13 14 notify
    button 203 "&Pick Color..." at 249 62 size 50 14
    defbutton 1 "&OK" at 249 93 size 50 14
    button 2 "&Cancel" at 249 113 size 50 14
    button 207 "&Help" at 249 133 size 50 14
    bitmap 240 "284" at 241 11 size 65 13 notify
}

# The notice that an edit gives a finish a new tag.
dialog 223 "Velmora Edit Change" size 291 79 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    clabel - "You have changed the color and/or the material for this specification object.\n\nTo maintain accuracy, a new tag value will be generated for this specification object.\nPlease update your Finish reports." at 7 7 size 277 37 sunken
    checkbox 241 "Do not show this message again for this drawing / session." at 18 58 size 200 10
    defbutton 1 "OK" at 234 58 size 50 14
}

# The plan finish dialog: the sheet of five pages goes where 227 stands.
dialog 208 "KRV Plan View Specification" size 338 196 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    defbutton 1 "&OK" at 275 139 size 50 13
    button 214 "&Pick Color..." at 275 19 size 50 13 group
    button 213 "Clear &Fields" at 275 153 size 50 13
    button 2 "&Cancel" at 275 167 size 50 13
    button 212 "&Help..." at 275 181 size 50 13
    bitmap 240 "284" at 268 3 size 65 13 notify
    groupbox - "Navigate Plan" at 269 36 size 62 99
    frame 232 "" at 293 47 size 15 45
    frame 233 "" at 278 62 size 45 15
    radio 222 "" at 296 51 size 8 8 group
    radio 224 "" at 311 66 size 8 8
    radio 226 "" at 296 79 size 8 8
    radio 223 "" at 281 66 size 8 8
    radio 225 "" at 296 66 size 8 8
    label 227 "Placeholder of the pages: do not remove, resize or move it." at 7 16 size 256 173 sunken hidden
}

# A page of the plan finish dialog: one slot of the symbol.
dialog 106 "Temp. Tag" size 246 157 font "MS Sans Serif" 8 style child {
    groupbox 210 "Finish Specification Detail" at 7 7 size 232 143
    label - "Drawing Tag Number:" at 21 23 size 70 8
    edit 218 "" at 108 19 size 118 14 readonly autohscroll
    label - "Material Type:" at 45 43 size 46 8
    combobox 219 "" at 107 40 size 119 107 dropdownlist vscroll items { "Paint" "Door" "Door Frame" "Coating" "Sealant" "Caulk Sealant" "Wood Flooring" "Textile" "Metal" "Glass" "Brick" "Wood" "Stone" "Stucco" "Carpet" "Concrete" "Melamine" "Plastic Laminate" "Floor Tile" "Tile" "Wall Covering" "Other" }
    label - "KRV Number:" at 47 63 size 44 8
    edit 220 "" at 108 61 size 73 14 autohscroll
    frame 237 "" at 181 61 size 45 14 transparent
    clabel 238 "Invalid KRV" at 185 64 size 38 9 transparent
    label - "Location Number or Description:" at 15 85 size 160 8
    edit 221 "" at 13 98 size 214 45 multiline wantreturn vscroll
    bitmap 231 "212" at 214 81 size 13 14 notify
}

stringtable {
    101 "Table creation error.\nThere may be no Velmora Finish Objects in the current space.\n\n Hint: Create your report from the Space where you entered your finish objects."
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

# The report's progress window.
dialog 222 "Specification Report" size 335 110 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    label - "Please wait while your report is being generated..." at 14 18 size 200 8
    bitmap 240 "284" at 262 10 size 65 13 notify
    groupbox - "Generation Progress" at 8 42 size 320 38
    progress 239 "Progress1" at 19 55 size 298 17 border
    button 263 "Cancel Report" at 139 89 size 54 14
}

# The colour previews of a surface marker and of a plan symbol.
dialog 224 "Velmora Surface Specification Preview Color " size 318 134 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    groupbox - "Color Preview" at 7 7 size 237 120
    button 262 "Preview Not Available" at 13 18 size 225 103
    edit 254 "" at 258 36 size 53 14 hidden
    button 242 "Edit  ..." at 258 92 size 50 14
    defbutton 1 "OK" at 258 111 size 50 14
    bitmap 240 "284" at 247 10 size 65 13 notify
}

dialog 225 "Velmora Plan Specification Color Preview" size 297 199 font "MS Sans Serif" 8 style caption sysmenu modalframe {
    groupbox 260 "Color Preview" at 7 7 size 222 185
    button 261 "Preview N/A" at 89 21 size 63 52
    button 262 "Preview N/A" at 154 74 size 63 52
    button 263 "Preview N/A" at 89 127 size 63 52
    button 264 "Preview N/A" at 25 74 size 63 52
    button 265 "Preview N/A" at 89 74 size 63 52
    edit 254 "" at 237 38 size 53 14 hidden
    edit 255 "" at 237 55 size 53 14 hidden
    edit 256 "" at 237 72 size 53 14 hidden
    edit 257 "" at 237 89 size 53 14 hidden
    edit 258 "" at 237 106 size 53 14 hidden
    button 242 "Edit ..." at 240 156 size 50 14
    defbutton 1 "OK" at 240 178 size 50 14
    bitmap 240 "284" at 229 10 size 65 13 notify
}
