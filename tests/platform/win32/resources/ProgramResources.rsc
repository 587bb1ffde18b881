# Resources of the reader's test program.
language 1033

stringtable {
    1   "program"
    2   "%sdownloads/updates.asp?PID=ZTL&VER=%s"
    266 "Inserts a Surface Specification Object...\nInsert a Surface Specification Object"
}

bitmap IDB_SPHERE "images/sphere.bmp"
cursor CRDROPPER "images/dropper.png" hotspot 9 23
data PIPL 16000 "data/picker.pipl"

menu 213 {
    item 32794 "Show KRV Toolbar" checked
    separator
    item 266 "Insert &Surface Specification Object..."
    popup "&More" {
        item 300 "Not now" grayed
    }
}

bitmap 214 "images/toolbar.bmp"
toolbar 214 bitmap 214 size 16 15 {
    button 269
    button 266
    separator
    button 32793
}

dialog 223 "Velmora Edit Change" size 291 79 style caption sysmenu modalframe {
    clabel - "You have changed the color." at 7 7 size 277 37 sunken
    checkbox 241 "Do not show this message again" at 18 58 size 200 10 tabstop
    combobox 209 "" at 107 40 size 119 107 dropdownlist vscroll items { "Paint" "Door Frame" }
    defbutton 1 "OK" at 234 58 size 50 14
}

language 1031
stringtable {
    1 "Programm"
    7 "nur deutsch"
}

language 0
stringtable {
    5 "neutral"
}
