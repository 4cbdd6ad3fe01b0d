# A newcomer's garage merge, written from docs/scripts.md: the garage opens from the mode
# panel on the second return from the store, after the button's first press ends its guide;
# two vehicles bought with coins set aside, and merged into one of the next grade.
wait 5.1
click MainMenu/NameEntry/Card/Close
click MainMenu/PrivacyPanel/Card/Accept
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
expect interactable MainMenu/ModePanel/Garage false
click MainMenu/ModePanel/Vehicles
wait 0.2
click VehicleStore/Select
wait 1.5
expect interactable MainMenu/ModePanel/Garage true
click MainMenu/ModePanel/Garage
expect scene 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1

# With 1000 coins: two grade-1 vehicles, on Cell 1 and Cell 2.
set pref int TotalScore 1000
click Garage/Buy
click Garage/Buy
wait 0.5
expect pref int TotalScore 0
expect pref text "Cell 1" 1-0-0
expect pref text "Cell 2" 1-1-0

# Cell 2's vehicle dropped on Cell 1: one grade-2 vehicle there, the showcase moved up.
pointer down cell 2
pointer move cell 1
frames 20
pointer up cell 1
wait 0.5
expect cell 1 level2
expect cell 2 free
expect pref text "Cell 1" 1-0-1
expect pref text "Cell 2" 0-0-0
expect active GarageWorld/Showcase/Podium/Vehicle1 true

# Back to the menu, and in again: the layout is kept.
click Garage/Back
wait 1.5
expect scene 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect cell 1 level2
