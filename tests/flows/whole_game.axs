# flags: --level career 1 --autopilot
# The whole game as a new player meets it after the first menus: every level of career, night,
# rain and timer, each driven to its finish by the autopilot through the on-screen controls,
# Next after each clear, and through the menus to the next mode as each one unlocks. It ends on
# the main menu with every mode open, the progress of each mode at its end and the coins of
# 75 clears.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int FT 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
set pref float Sound 1.0
expect scene 4
frames 2
# The first level ever waits for its objective to be read.
click GameplayHud/Objective/Card/OK

# Career: 5 levels.
expect text GameplayHud/Level/Number 1
wait until active GameplayHud/Complete 120
expect pref int TotalScore 300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 2
wait until active GameplayHud/Complete 120
expect pref int TotalScore 600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 3
wait until active GameplayHud/Complete 120
expect pref int TotalScore 900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 4
wait until active GameplayHud/Complete 120
expect pref int TotalScore 1200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 5
wait until active GameplayHud/Complete 120
expect pref int TotalScore 1500
click GameplayHud/Complete/Card/Next
expect scene 1
frames 1
# Today's daily reward can wait; a vehicle is chosen in the store, and the mode panel comes up.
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

# Night: 10 levels.
click MainMenu/ModePanel/Night
expect scene 3
frames 1
click LevelSelection/Night/View/Content/Level1
expect scene 4
frames 2
expect text GameplayHud/Level/Number 1
wait until active GameplayHud/Complete 120
expect pref int TotalScore 1800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 2
wait until active GameplayHud/Complete 120
expect pref int TotalScore 2100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 3
wait until active GameplayHud/Complete 120
expect pref int TotalScore 2400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 4
wait until active GameplayHud/Complete 120
expect pref int TotalScore 2700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 5
wait until active GameplayHud/Complete 120
expect pref int TotalScore 3000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 6
wait until active GameplayHud/Complete 120
expect pref int TotalScore 3300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 7
wait until active GameplayHud/Complete 120
expect pref int TotalScore 3600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 8
wait until active GameplayHud/Complete 120
expect pref int TotalScore 3900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 9
wait until active GameplayHud/Complete 120
expect pref int TotalScore 4200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 10
wait until active GameplayHud/Complete 120
expect pref int TotalScore 4500
click GameplayHud/Complete/Card/Next
expect scene 1
frames 1
# The vehicle chosen before still stands: the mode panel is up at once.
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Rain true

# Rain: 20 levels.
click MainMenu/ModePanel/Rain
expect scene 3
frames 1
click LevelSelection/Rain/View/Content/Level1
expect scene 4
frames 2
expect text GameplayHud/Level/Number 1
wait until active GameplayHud/Complete 120
expect pref int TotalScore 4800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 2
wait until active GameplayHud/Complete 120
expect pref int TotalScore 5100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 3
wait until active GameplayHud/Complete 120
expect pref int TotalScore 5400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 4
wait until active GameplayHud/Complete 120
expect pref int TotalScore 5700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 5
wait until active GameplayHud/Complete 120
expect pref int TotalScore 6000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 6
wait until active GameplayHud/Complete 120
expect pref int TotalScore 6300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 7
wait until active GameplayHud/Complete 120
expect pref int TotalScore 6600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 8
wait until active GameplayHud/Complete 120
expect pref int TotalScore 6900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 9
wait until active GameplayHud/Complete 120
expect pref int TotalScore 7200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 10
wait until active GameplayHud/Complete 120
expect pref int TotalScore 7500
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 11
wait until active GameplayHud/Complete 120
expect pref int TotalScore 7800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 12
wait until active GameplayHud/Complete 120
expect pref int TotalScore 8100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 13
wait until active GameplayHud/Complete 120
expect pref int TotalScore 8400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 14
wait until active GameplayHud/Complete 120
expect pref int TotalScore 8700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 15
wait until active GameplayHud/Complete 120
expect pref int TotalScore 9000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 16
wait until active GameplayHud/Complete 120
expect pref int TotalScore 9300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 17
wait until active GameplayHud/Complete 120
expect pref int TotalScore 9600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 18
wait until active GameplayHud/Complete 120
expect pref int TotalScore 9900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 19
wait until active GameplayHud/Complete 120
expect pref int TotalScore 10200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 20
wait until active GameplayHud/Complete 120
expect pref int TotalScore 10500
click GameplayHud/Complete/Card/Next
expect scene 1
frames 1
# The vehicle chosen before still stands: the mode panel is up at once.
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Timer true

# Timer: 40 levels.
click MainMenu/ModePanel/Timer
expect scene 3
frames 1
click LevelSelection/Timer/View/Content/Level1
expect scene 4
frames 2
expect text GameplayHud/Level/Number 1
wait until active GameplayHud/Complete 120
expect pref int TotalScore 10800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 2
wait until active GameplayHud/Complete 120
expect pref int TotalScore 11100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 3
wait until active GameplayHud/Complete 120
expect pref int TotalScore 11400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 4
wait until active GameplayHud/Complete 120
expect pref int TotalScore 11700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 5
wait until active GameplayHud/Complete 120
expect pref int TotalScore 12000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 6
wait until active GameplayHud/Complete 120
expect pref int TotalScore 12300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 7
wait until active GameplayHud/Complete 120
expect pref int TotalScore 12600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 8
wait until active GameplayHud/Complete 120
expect pref int TotalScore 12900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 9
wait until active GameplayHud/Complete 120
expect pref int TotalScore 13200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 10
wait until active GameplayHud/Complete 120
expect pref int TotalScore 13500
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 11
wait until active GameplayHud/Complete 120
expect pref int TotalScore 13800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 12
wait until active GameplayHud/Complete 120
expect pref int TotalScore 14100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 13
wait until active GameplayHud/Complete 120
expect pref int TotalScore 14400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 14
wait until active GameplayHud/Complete 120
expect pref int TotalScore 14700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 15
wait until active GameplayHud/Complete 120
expect pref int TotalScore 15000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 16
wait until active GameplayHud/Complete 120
expect pref int TotalScore 15300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 17
wait until active GameplayHud/Complete 120
expect pref int TotalScore 15600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 18
wait until active GameplayHud/Complete 120
expect pref int TotalScore 15900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 19
wait until active GameplayHud/Complete 120
expect pref int TotalScore 16200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 20
wait until active GameplayHud/Complete 120
expect pref int TotalScore 16500
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 21
wait until active GameplayHud/Complete 120
expect pref int TotalScore 16800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 22
wait until active GameplayHud/Complete 120
expect pref int TotalScore 17100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 23
wait until active GameplayHud/Complete 120
expect pref int TotalScore 17400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 24
wait until active GameplayHud/Complete 120
expect pref int TotalScore 17700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 25
wait until active GameplayHud/Complete 120
expect pref int TotalScore 18000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 26
wait until active GameplayHud/Complete 120
expect pref int TotalScore 18300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 27
wait until active GameplayHud/Complete 120
expect pref int TotalScore 18600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 28
wait until active GameplayHud/Complete 120
expect pref int TotalScore 18900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 29
wait until active GameplayHud/Complete 120
expect pref int TotalScore 19200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 30
wait until active GameplayHud/Complete 120
expect pref int TotalScore 19500
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 31
wait until active GameplayHud/Complete 120
expect pref int TotalScore 19800
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 32
wait until active GameplayHud/Complete 120
expect pref int TotalScore 20100
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 33
wait until active GameplayHud/Complete 120
expect pref int TotalScore 20400
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 34
wait until active GameplayHud/Complete 120
expect pref int TotalScore 20700
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 35
wait until active GameplayHud/Complete 120
expect pref int TotalScore 21000
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 36
wait until active GameplayHud/Complete 120
expect pref int TotalScore 21300
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 37
wait until active GameplayHud/Complete 120
expect pref int TotalScore 21600
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 38
wait until active GameplayHud/Complete 120
expect pref int TotalScore 21900
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 39
wait until active GameplayHud/Complete 120
expect pref int TotalScore 22200
click GameplayHud/Complete/Card/Next
frames 2
expect text GameplayHud/Level/Number 40
wait until active GameplayHud/Complete 120
expect pref int TotalScore 22500
click GameplayHud/Complete/Card/Next
expect scene 1
frames 1
# The vehicle chosen before still stands: the mode panel is up at once.
expect active MainMenu/ModePanel true

# Every mode is open, each at its end.
expect interactable MainMenu/ModePanel/Career true
expect interactable MainMenu/ModePanel/Night true
expect interactable MainMenu/ModePanel/Rain true
expect interactable MainMenu/ModePanel/Timer true
expect pref int LevelsCareer 5
expect pref int LevelsNight 10
expect pref int LevelsRain 20
expect pref int Levels 40
expect pref int TotalScore 22500
expect text MainMenu/TopBar/Coins/Amount 22500
