# flags: --level night 1 --autopilot
# Watch replay on the pause panel: the run so far ends there and plays back exactly; the replay
# panel's Watch again plays it once more, and Home leaves for the menu with the saves untouched.
set pref int Obj 1
wait 6
click GameplayHud/Pause
expect active GameplayHud/PausePanel true
click GameplayHud/PausePanel/Card/WatchReplay
wait until active GameplayHud/ReplayPanel 30
expect log "left before its end"
expect log "exactly as recorded"
click GameplayHud/ReplayPanel/Card/Again
frames 1
expect active GameplayHud/ReplayPanel false
wait until active GameplayHud/ReplayPanel 30
expect no log "not as recorded"
click GameplayHud/ReplayPanel/Card/Home
expect scene 1
expect pref int TotalScore 0
