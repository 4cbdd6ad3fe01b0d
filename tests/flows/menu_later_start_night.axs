# A returning player who has cleared career: a later start opens the main panel (nothing was
# chosen in this run yet), and once a vehicle is chosen the mode panel offers career and
# night, with the glow moved on to night and the garage open with its attention badge.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref text User_Name "Dmitri"
set pref int FT 1
set pref float Sound 1.0
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int ModeInteractible 1
set pref int NightInteractible 1
set pref int LevelsCareer 5
set pref int LevelsNight 3
set pref int TotalScore 1800
set pref int "Current Level" 4
wait 5.1
expect scene 1
frames 1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
expect active MainMenu/NameEntry false
expect active MainMenu/PrivacyPanel false
expect active MainMenu/MainPanel true
expect active MainMenu/ModePanel false
expect text MainMenu/TopBar/Player/Name Dmitri
expect text MainMenu/TopBar/Coins/Amount 1800
expect text MainMenu/TopBar/Level/Value 4
expect log Night

# Choosing the vehicle in the store brings the mode panel up.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
frames 1
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Career true
expect interactable MainMenu/ModePanel/Night true
expect interactable MainMenu/ModePanel/Rain false
expect interactable MainMenu/ModePanel/Timer false
expect active MainMenu/ModePanel/CareerGlow false
expect active MainMenu/ModePanel/NightGlow true
expect active MainMenu/ModePanel/RainGlow false
expect active MainMenu/ModePanel/Night/Lock false
expect active MainMenu/ModePanel/Rain/Lock true
expect interactable MainMenu/ModePanel/Garage true
expect active MainMenu/ModePanel/Garage/Attention true
expect interactable MainMenu/ModePanel/Back true

# Night: its panel, levels up to the progress open, and the panel stays put below five.
click MainMenu/ModePanel/Night
expect scene 3
expect pref int SelectedMode 2
frames 1
expect active LevelSelection/Night true
expect active LevelSelection/Career false
expect interactable LevelSelection/Night/View/Content/Level4 true
expect interactable LevelSelection/Night/View/Content/Level5 false
expect log 3Lvl

# Back returns to the menu, where the mode panel is up again (the vehicle choice stands).
click LevelSelection/Back
expect scene 1
frames 1
expect active MainMenu/ModePanel true
click MainMenu/ModePanel/Back
expect active MainMenu/ModePanel false
expect active MainMenu/MainPanel true
