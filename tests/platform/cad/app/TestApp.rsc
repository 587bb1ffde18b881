# Resources of the host's test application: its menu, toolbar, prompts and dialog.
language 1033

menu 300 {
    item 400 "Pick a &Point"
    separator
    item 401 "Ask &Text" checked
}

bitmap 301 "../../win32/resources/images/toolbar.bmp"
toolbar 301 bitmap 301 size 16 15 {
    button 400
    separator
    button 401
}

stringtable {
    400 "Asks for a point\nPick a point"
    401 "Asks for a text\nAsk a text"
}

dialog 500 "Test Dialog" size 200 80 style caption sysmenu modalframe {
    label - "Name:" at 7 9 size 30 8
    edit 501 "" at 40 7 size 100 14 autohscroll
    checkbox 502 "Remember" at 40 26 size 80 10
    combobox 503 "" at 40 40 size 100 60 dropdownlist items { "Paint" "Door" "Door Frame" }
    defbutton 1 "OK" at 145 7 size 50 14
    button 2 "Cancel" at 145 25 size 50 14
}
