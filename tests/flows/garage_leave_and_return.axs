# Leaving the garage keeps its layout: Select and Back both find the same garage on the next
# visit, a vehicle still in hand when the player leaves included. Select opens the mode panel.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref int TotalScore 1500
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
click Garage/Buy
click Garage/Buy
click Garage/Buy
wait 0.5
pointer down cell 1
pointer move cell 2
frames 20
pointer up cell 2
wait 0.5
expect cell 2 level2
expect cell 3 level1

# Leaving with a vehicle in hand: it is found back on the cell it was lifted from.
pointer down cell 3
pointer move world 5.4 0 2
frames 20
pointer up world 5.4 0 2
expect cell 3 free
click Garage/Select
expect active Garage/Loading true
wait 1.1
expect scene 1
expect pref int IsComingFromMergeScene 1
expect pref int InAppSpecialCar 0
frames 1
expect active MainMenu/ModePanel true
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect cell 1 free
expect cell 2 level2
expect cell 3 level1
expect cell 4 free
expect pref text "Cell 3" 1-2-0
# The showcase shows the last vehicle restored in cell order.
expect active GarageWorld/Showcase/Podium/Vehicle0 true

# Back, and in again: the same grid.
click Garage/Back
wait 1.1
expect scene 1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect cell 1 free
expect cell 2 level2
expect cell 3 level1
