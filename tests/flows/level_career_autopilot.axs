# flags: --level career 1 --autopilot
# A career level driven to the finish by the autopilot through the controls: the complete
# panel with 300 coins, the progress and "Current Level" moved on, the clear event, time held.
set pref int Obj 1
expect scene 4
wait until vibrations 1 40
expect active GameplayHud/Complete false
wait until active GameplayHud/Complete 2.1
expect time scale 0
expect pref int TotalScore 300
expect pref int LevelsCareer 1
expect pref int "Current Level" 1
expect text GameplayHud/Complete/Card/Score 300
expect text GameplayHud/Complete/Card/LevelNumber 1
expect text GameplayHud/Complete/Card/Balance/Amount 300
expect event QVT_LevelCleared_Career QVT_Current_Level QVT_Career_Level_0
expect log LevelCLearDummyCareer0
click GameplayHud/Complete/Card/Next
expect scene 4
frames 2
expect text GameplayHud/Level/Number 2
expect active Levels/Career/Level02 true
