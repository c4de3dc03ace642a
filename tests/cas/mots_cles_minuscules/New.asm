directives
x var 1
MAIN org 3
stop 0
STOP 0
