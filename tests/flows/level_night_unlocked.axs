# flags: --level career 5 --autopilot
# Clearing the fifth career level and pressing Next goes back to the main menu with night
# mode unlocked: once a vehicle is chosen, the mode panel offers night.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int FT 1
set pref float Sound 1.0
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
set pref int Obj 1
set pref int LevelsCareer 4
wait until active GameplayHud/Complete 60
expect pref int LevelsCareer 5
expect pref int "Current Level" 5
# The clear itself opens night, so Home from here would keep it too.
expect pref int NightInteractible 1
click GameplayHud/Complete/Card/Next
expect scene 1
expect pref int NightInteractible 1
frames 2
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
frames 1
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Night true
expect interactable MainMenu/ModePanel/Rain false
