# The menu music: nothing on the splash, then the menu loop from the main menu on, heard at the
# master volume and following the sound switch at once, played on (never started again) through
# the store and the level selection, and gone in the driving level.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
wait 4.9
expect sound menu_music silent
wait 0.2
expect scene 1
frames 1
expect sound menu_music looping 1
expect sound menu_music started 1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow

click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/General/SoundOff
expect sound menu_music looping 0
click MainMenu/Settings/Card/General/SoundOn
expect sound menu_music looping 1
key tap escape

# Through the store and back: the menu's new music object removes itself unheard.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
expect sound menu_music looping 1
click VehicleStore/Select
wait 1.1
expect scene 1
frames 2
expect sound menu_music looping 1
expect sound menu_music started 1

# The level selection keeps it; the driving level ends it.
click MainMenu/ModePanel/Career
expect scene 3
frames 1
expect sound menu_music looping 1
click LevelSelection/Career/Levels/Level1
expect scene 4
frames 2
expect sound menu_music silent
expect sound menu_music started 1
