# flags: --level career 2 --autopilot
# Steering by tilt, chosen in the settings, at a livelier sensitivity: the tilt line shows
# where the buttons were, the autopilot tilts the device round the course, and the run (its
# sensitivity kept with it) plays back exactly as driven.
set pref int Obj 1
set pref int ControlSwitch 2
set pref float SteeringSensitivity 0.8
frames 2
expect active DriveControls/TiltHint true
expect active DriveControls/Steering false
wait until active GameplayHud/Complete 60
click GameplayHud/Complete/Card/WatchReplay
expect scene 4
wait until active GameplayHud/ReplayPanel 60
expect log "exactly as recorded"
expect no log "not as recorded"
