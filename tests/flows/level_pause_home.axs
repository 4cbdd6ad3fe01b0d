# flags: --level night 1
# Home from the pause panel: the main menu starts with time running and the stored volume,
# and a rewarded try in force ends.
set pref int Obj 1
set pref int POLICY 1
set pref int First_Time_Name 1
set pref float Sound 1.0
set pref int RewardedLevelPlay 1
frames 2
click GameplayHud/Pause
expect time scale 0
click GameplayHud/PausePanel/Card/Home
expect scene 1
expect pref int RewardedLevelPlay 0
frames 2
expect time scale 1
expect active MainMenu/MainPanel true
