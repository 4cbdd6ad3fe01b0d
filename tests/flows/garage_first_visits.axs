# The garage over a new player's first visits: the buy hand on the first, the other buy hand on
# the second, neither on the third; Select starts every visit disabled, and the first buy
# press in the player's life enables it and shows the select hand, even when it buys nothing.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect pref int MergeBtn 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1

# First visit: an empty grid, the first buy hand, Select disabled, the grade-1 showcase.
expect pref int "First Time" 1
expect pref int Second_Time 0
expect active Garage/Hands/BuyHand true
expect active Garage/Hands/BuyHandAgain false
expect active Garage/Hands/SelectHand false
expect interactable Garage/Select false
expect cell 1 free
expect cell 16 free
expect active GarageWorld/Showcase/Podium/Vehicle0 true
expect text Garage/ShowcaseName "GRADE 1  ·  Pebble"
expect text Garage/Coins/Amount 0

# No coins: the free-coins panel, nothing bought, but the tutorial's step has run.
click Garage/Buy
expect active Garage/FreeCoins true
expect pref int TotalScore 0
expect cell 1 free
expect active Garage/Hands/BuyHand false
expect active Garage/Hands/SelectHand true
expect interactable Garage/Select true
expect pref int First_SelectHand 1
click Garage/FreeCoins/Card/Ok
expect active Garage/FreeCoins false

# Back shows the loading screen and the main menu a second later.
click Garage/Back
expect active Garage/Loading true
frames 30
expect scene 5
wait 1
expect scene 1
expect event QVT_MergeCar_Exit QVT_MergeCar_Exit QVT_MergeCar_Exit
frames 1

# Second visit: the other buy hand, and Select disabled again.
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect pref int Second_Time 1
expect active Garage/Hands/BuyHandAgain true
expect active Garage/Hands/BuyHand false
expect interactable Garage/Select false
# A buy press hides the buy hands; the first select hand is not shown again, nor is Select enabled.
click Garage/Buy
click Garage/FreeCoins/Card/Ok
expect active Garage/Hands/BuyHandAgain false
expect active Garage/Hands/SelectHand false
expect interactable Garage/Select false
key tap escape
wait 1.1
expect scene 1
frames 1

# Third visit: no buy hand at all.
click MainMenu/ModePanel/Garage
frames 1
expect active Garage/Hands/BuyHand false
expect active Garage/Hands/BuyHandAgain false
expect interactable Garage/Select false
