# The garage keeps the menu music playing, as it was: the music object outlives the load and
# the garage leaves the master volume where the main menu set it.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref float Sound 0.5
set pref int FT 1
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
expect sound menu_music looping 0.5
click MainMenu/ModePanel/Garage
expect scene 5
frames 2
expect sound menu_music looping 0.5
expect sound menu_music started 1
