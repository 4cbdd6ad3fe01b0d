# The garage button: its first press only records that it was seen; the second opens the
# merge garage.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
wait 5.1
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
expect interactable MainMenu/ModePanel/Garage true
expect pref int MergeBtn 0
click MainMenu/ModePanel/Garage
frames 2
expect scene 1
expect pref int MergeBtn 1
click MainMenu/ModePanel/Garage
expect scene 5
