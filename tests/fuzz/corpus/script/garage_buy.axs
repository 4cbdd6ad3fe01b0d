# Buying a garage vehicle: 499 coins buy nothing and bring the free-coins panel; 500 buy a
# grade-1 vehicle on the first free cell and leave nothing, and the layout is saved at once.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref int TotalScore 499
wait 5.1
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect text Garage/Coins/Amount 499

click Garage/Buy
expect active Garage/FreeCoins true
expect pref int TotalScore 499
expect text Garage/Coins/Amount 499
expect cell 1 free
expect pref text "Cell 1" ""
click Garage/FreeCoins/Card/Ok

set pref int TotalScore 500
click Garage/Buy
expect active Garage/FreeCoins false
expect pref int TotalScore 0
expect text Garage/Coins/Amount 0
expect cell 1 level1
expect cell 2 free
expect pref text "Cell 1" 1-0-0
expect pref text "Cell 2" 0-0-0
expect pref int LastCar 0
# It lands on its cell and stays there.
wait 1
expect cell 1 level1

# The next purchase takes the next free cell in cell order.
set pref int TotalScore 1000
click Garage/Buy
click Garage/Buy
expect pref int TotalScore 0
expect cell 2 level1
expect cell 3 level1
expect pref text "Cell 3" 1-2-0
