# flags: --level rain 1
# A rain level: the night's dressing, and the rain falling with its sound.
set pref int Obj 1
frames 2
expect active Sun false
expect active Moon true
expect active Car0/FrontLights true
expect active PointLights/Lamps true
expect active "Main Camera/Rain" true
expect sound rain looping
expect log 0Startrain
