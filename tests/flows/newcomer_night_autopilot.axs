# flags: --level night 1 --autopilot
# A newcomer's night 1 by autopilot, written from docs/scripts.md: a fresh install's first level
# ever, so its card holds the game until OK; then the autopilot drives to the finish.
frames 1
expect time scale 0
click GameplayHud/Objective/Card/OK
wait until active GameplayHud/Complete 60
expect log "Course courses/night/01.json: finish reached"
expect text GameplayHud/Complete/Card/Score 300
expect text GameplayHud/Complete/Card/Balance/Amount 300
expect pref int TotalScore 300
expect pref int LevelsNight 1
expect event QVT_LevelCleared_Night QVT_Current_Level QVT_Night_Level_0
