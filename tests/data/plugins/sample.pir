>P1;ANGI1
Angiotensin I - synthetic
DRVYI HPFHL*
>P1;ANGI2
Angiotensin II analogue
DRVYI HPF
*
>P1;ANGI3
Angiotensin III
RVYIH PF*
