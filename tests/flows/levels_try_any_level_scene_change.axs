# The try-any-level pass is the player's whichever scene is up when it comes: a mode pressed
# as the video closes (the reward comes 0.15 s later) opens the level selection, which then
# opens every level at once.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
expect interactable MainMenu/ModePanel/Night false
expect interactable MainMenu/ModePanel/Timer false
expect ad ready
click MainMenu/ModePanel/TryAnyLevel
frames 1
ad watch
click MainMenu/ModePanel/Career
expect scene 3
expect interactable LevelSelection/Career/Levels/Level5 false
wait 0.3
expect pref int RewardedLevelPlay 1
expect interactable LevelSelection/Career/Levels/Level5 true
expect interactable LevelSelection/Timer/View/Content/Level40 true
click LevelSelection/Career/Levels/Level5
expect scene 4
expect pref int "Current Level" 4
