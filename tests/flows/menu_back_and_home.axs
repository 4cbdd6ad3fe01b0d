# Leaving the store with Back opens the main panel, even after a vehicle was chosen earlier in
# the run (which otherwise keeps the mode panel up); the mode panel's Vehicles button leads to
# the store too and opens the mode panel's back button for good.
set pref int POLICY 1
set pref int First_Time_Name 1
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Back false

click MainMenu/ModePanel/Vehicles
expect scene 2
expect pref int ModeInteractible 1
frames 1
click VehicleStore/Back
expect active VehicleStore/Loading true
wait 1.1
expect scene 1
frames 1
expect active MainMenu/MainPanel true
expect active MainMenu/ModePanel false

# Choosing again: the mode panel, and its back button is open now.
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Back true
expect interactable MainMenu/ModePanel/Career true
key tap escape
expect active MainMenu/ModePanel false
expect active MainMenu/MainPanel true
