# The first vehicle a player buys drives the courses hardest on it: the Courier, bought in the
# store and selected, is the car of rain 19 (two turntable corners, the second left against
# its turn) and of timer 28 (a turntable, a bend and a crusher, within the clock), and the
# autopilot clears both with it through the controls.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
set pref int TotalScore 900
set pref int Obj 1
set pref int RainInteractible 1
set pref int LevelsRain 18
set pref int TimerInteractible 1
set pref int Levels 27
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
frames 1
click VehicleStore/Next
expect text VehicleStore/VehicleName Courier
click VehicleStore/Buy
expect pref int Unlocked1 1
click VehicleStore/Select
wait 1.1
expect scene 1
expect pref int SpecialCarSelected 1
frames 1

click MainMenu/ModePanel/Rain
expect scene 3
frames 1
scroll to LevelSelection/Rain/View/Content/Level19
click LevelSelection/Rain/View/Content/Level19
expect scene 4
frames 2
expect text GameplayHud/Level/Number 19
expect active Car1 true
expect active Car0 false
autopilot on
wait until active GameplayHud/Complete 90
expect pref int TotalScore 300
expect pref int LevelsRain 19
expect log "Course "
click GameplayHud/Complete/Card/Home
wait 1.2
expect scene 1
frames 1
# Play goes by the store, which opens on the vehicle chosen last.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
frames 1
expect text VehicleStore/VehicleName Courier
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1

click MainMenu/ModePanel/Timer
expect scene 3
frames 1
scroll to LevelSelection/Timer/View/Content/Level28
click LevelSelection/Timer/View/Content/Level28
expect scene 4
frames 2
expect text GameplayHud/Level/Number 28
expect active Car1 true
autopilot on
wait until active GameplayHud/Complete 90
expect active GameplayHud/Fail false
expect pref int TotalScore 600
expect pref int Levels 28
