data PIPL 16000 "MisnamedPicker.pipl"
