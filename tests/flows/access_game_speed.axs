# flags: --level career 1 --autopilot
# The slower game: career 1 runs at 80 % of the speed, pausing still stops it all, and the run
# recorded at that speed plays back exactly as it was driven.
set pref int Obj 1
set pref int GameSpeed 1
frames 2
expect time scale 0.8
wait 2
click GameplayHud/Pause
expect time scale 0
click GameplayHud/PausePanel/Card/Resume
expect time scale 0.8
wait until active GameplayHud/Complete 60
expect pref int TotalScore 300
click GameplayHud/Complete/Card/WatchReplay
expect scene 4
wait until active GameplayHud/ReplayPanel 60
expect log "exactly as recorded"
expect no log "not as recorded"
