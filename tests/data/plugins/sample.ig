Intelligenetics format, made by hand
; ID   OXYT_A
; DE   Oxytocin analogue A
; cyclic nonapeptide
OXYT_A
CYIQNCPLG1

; ID   VASO_B
; DE   Vasopressin analogue B
VASO_B
CYFQNCPRG
GKRW1

; ID   OXYT_C
; DE   Oxytocin analogue C
OXYT_C
CYIQNCPL1
