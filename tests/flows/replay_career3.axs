# flags: --level career 3 --autopilot
# Career 3 driven by the autopilot and recorded; the complete panel's Watch replay plays it back
# headless through the same controls and ends exactly where the run did, paying nothing; the
# clear became the level's best, whose ghost then drives beside the next run.
set pref int Obj 1
wait until active GameplayHud/Complete 60
expect pref int TotalScore 300
click GameplayHud/Complete/Card/WatchReplay
expect scene 4
frames 1
expect active GameplayHud/ReplayBadge true
expect active DriveControls false
expect active GameplayHud/Pause false
expect active GameplayHud/Gap false
wait until active GameplayHud/ReplayPanel 60
expect log "Replay of career 3 ended after"
expect log ": cleared in "
expect log "exactly as recorded"
expect no log "not as recorded"
expect text GameplayHud/Level/Number 3
expect pref int TotalScore 300
# Played for real: the ghost of the best clear, and the autopilot's run is that very run.
click GameplayHud/ReplayPanel/Card/Play
frames 2
expect active GameplayHud/ReplayBadge false
expect active Ghost/GhostModel true
expect active GameplayHud/Gap true
wait 8
expect text GameplayHud/Gap/Value "+0.0 s"
