data PIPL 16000 "ProbeFilter.pipl"
