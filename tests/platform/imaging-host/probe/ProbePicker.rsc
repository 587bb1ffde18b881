data PIPL 16000 "ProbePicker.pipl"
