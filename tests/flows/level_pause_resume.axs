# flags: --level rain 1
# Pause: the rain pause event, time held, every sound muted and the rain stopped; resume
# brings back the volume, the time and the rain.
set pref int Obj 1
set pref float Sound 1.0
wait 1.5
expect time scale 1
expect sound rain looping 0.7
expect sound engine looping
click GameplayHud/Pause
expect event QVT_LevelPasue_Rain QVT_Current_Level QVT_Rain_Level_0
expect active GameplayHud/PausePanel true
expect time scale 0
expect sound rain silent
expect sound engine playing 0
key tap escape
expect active GameplayHud/PausePanel false
expect time scale 1
expect sound rain looping 0.7
expect sound engine looping 0.45
