# A saved garage with two grade-14 vehicles: merged, they make the top grade and the showcase
# follows; two top-grade vehicles merge into one of the top grade.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref text "Cell 1" 1-0-13
set pref text "Cell 6" 1-5-13
set pref text "Cell 9" 1-8-14
set pref text "Cell 16" 1-15-4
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
expect cell 1 level14
expect cell 6 level14
expect cell 9 level15
expect cell 16 level5
# The last one restored, in cell order, is what the showcase shows.
expect pref int LastCar 4
expect active GarageWorld/Showcase/Podium/Vehicle4 true
expect text Garage/ShowcaseName "GRADE 5  ·  Ranger"
wait 1

pointer down cell 1
pointer move cell 6
frames 20
pointer up cell 6
wait 0.5
expect cell 6 level15
expect cell 1 free
expect pref text "Cell 6" 1-5-14
expect active GarageWorld/Showcase/Podium/Vehicle14 true
expect active GarageWorld/Showcase/Podium/Vehicle4 false
expect pref int MainMenuCarNum 14
expect pref int Current_CarIndex 14

# The top grade merges into itself: two become one.
pointer down cell 9
pointer move cell 6
frames 20
pointer up cell 6
wait 0.5
expect cell 6 level15
expect cell 9 free
expect pref text "Cell 9" 0-0-0
expect active GarageWorld/Showcase/Podium/Vehicle14 true
