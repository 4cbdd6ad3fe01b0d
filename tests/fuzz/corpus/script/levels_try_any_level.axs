# The try-any-level pass: a rewarded video on the mode panel opens all four modes at once, and
# the level selection then opens every level of every mode, the hidden panels' too.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
wait 5.1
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
wait 0.2
expect pref int RewardedLevelPlay 1
expect interactable MainMenu/ModePanel/Career true
expect interactable MainMenu/ModePanel/Night true
expect interactable MainMenu/ModePanel/Rain true
expect interactable MainMenu/ModePanel/Timer true
expect active MainMenu/ModePanel/Timer/Lock false
expect active MainMenu/ModePanel/Night/Lock false

click MainMenu/ModePanel/Timer
expect scene 3
expect pref int SelectedMode 0
frames 1
expect active LevelSelection/Timer true
expect interactable LevelSelection/Timer/View/Content/Level1 true
expect interactable LevelSelection/Timer/View/Content/Level21 true
expect interactable LevelSelection/Timer/View/Content/Level40 true
expect interactable LevelSelection/Career/Levels/Level5 true
expect interactable LevelSelection/Night/View/Content/Level10 true
expect interactable LevelSelection/Rain/View/Content/Level20 true
expect text LevelSelection/Timer/View/Content/Level40/Open/Number 40
click LevelSelection/Timer/View/Content/Level6
expect scene 4
expect pref int "Current Level" 5
