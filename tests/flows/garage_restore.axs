# Restoring saved layouts: a record under Cell 13 puts its grade on the thirteenth cell made,
# whatever id it names; grades 2, 5 and 3 in cell order leave "LastCar" at 3 and the showcase
# on grade 3, not 5; a record with a grade past the top leaves its cell free with one error
# line, and records of cells the grid does not have are never read.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref int LastCar 9
set pref text "Cell 2" 1-1-2
set pref text "Cell 5" 1-4-5
set pref text "Cell 9" 1-8-3
set pref text "Cell 13" 1-12-6
set pref text "Cell 4" 1-3-15
set pref text "Cell 7" 2-6-1
set pref text "Cell 17" 1-16-1
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect cell 2 level3
expect cell 5 level6
expect cell 9 level4
expect cell 13 level7
expect cell 4 free
expect cell 7 free
expect log "Garage: unreadable saved cell Cell 4: \"1-3-15\""
expect pref int LastCar 6
expect active GarageWorld/Showcase/Podium/Vehicle6 true
# Restoring is not a change: the broken record stands until the layout is next written.
expect pref text "Cell 4" 1-3-15
click Garage/Back
wait 1.1
expect pref text "Cell 4" 0-0-0
expect pref text "Cell 17" 1-16-1

# Without Cell 13, the last one restored is Cell 9's grade 3.
set pref text "Cell 13" 0-0-0
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect pref int LastCar 3
expect active GarageWorld/Showcase/Podium/Vehicle3 true
expect active GarageWorld/Showcase/Podium/Vehicle5 false
expect text Garage/ShowcaseName "GRADE 4  ·  Comet"
