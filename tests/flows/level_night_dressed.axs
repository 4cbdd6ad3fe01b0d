# flags: --level night 1
# A night level: the night sky, the sun out and the moon up, the vehicle's headlights and the
# course's lamps on, no rain.
set pref int Obj 1
frames 2
expect active Sun false
expect active Moon true
expect active Car0/FrontLights true
expect active PointLights/Lamps true
expect active "Main Camera/Rain" false
expect active GameplayHud/Timer false
expect sound rain silent
expect event QVT_LevelStart_Night QVT_Current_Level QVT_Night_Level_0
