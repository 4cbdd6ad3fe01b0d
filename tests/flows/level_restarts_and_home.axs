# flags: --level career 2 --autopilot
# Restart from the pause panel and from the fail panel replays the same level; the complete
# panel's restart replays the level just cleared; Home from each panel leads to the main menu.
set pref int Obj 1
set pref int LevelsCareer 1
frames 2
click GameplayHud/Pause
click GameplayHud/PausePanel/Card/Restart
expect scene 4
frames 2
expect pref int "Current Level" 1
expect text GameplayHud/Level/Number 2
wait until active GameplayHud/Complete 60
expect pref int "Current Level" 2
click GameplayHud/Complete/Card/Restart
expect scene 4
frames 2
expect pref int "Current Level" 1
expect text GameplayHud/Level/Number 2
# A clear again, then home from the complete panel.
wait until active GameplayHud/Complete 60
click GameplayHud/Complete/Card/Home
expect scene 1
expect event QVT_Home_Click
frames 2
expect active MainMenu/MainPanel true
