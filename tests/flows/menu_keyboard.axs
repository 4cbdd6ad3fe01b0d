# The whole first path by keyboard: Enter presses the focused control or the panel's way on,
# Esc goes back or asks before quitting, and the arrows browse the store.
wait 5.1
expect scene 1
# The name comes first: typed, and Enter confirms it.
frames 1
type MainMenu/NameEntry/Card/Input Ana
key tap return
expect active MainMenu/NameEntry false
expect pref text User_Name Ana

# Esc on the consent is "later": closed for now, not accepted, and time runs again.
expect active MainMenu/PrivacyPanel true
key tap escape
expect active MainMenu/PrivacyPanel false
expect pref int POLICY 0

# Then the day's reward: Enter claims it, Enter again closes the prize.
key tap return
expect active DailyRewards/Window/Reward true
key tap return
expect active DailyRewards/Window false
expect pref int TotalScore 100

# Esc on the main panel asks before quitting; Esc again says no.
key tap escape
expect active MainMenu/ExitPanel true
key tap escape
expect active MainMenu/ExitPanel false

# Enter on the main panel is Play; in the store the arrows browse and Enter selects.
key tap return
wait 0.2
expect scene 2
frames 1
key tap right
expect text VehicleStore/VehicleName Courier
key tap left
expect text VehicleStore/VehicleName Pebble
key tap return
wait 1.1
expect scene 1
frames 1
expect active MainMenu/ModePanel true

# "Later" lasted until this start: the consent is back, and Enter accepts it.
expect active MainMenu/PrivacyPanel true
key tap return
expect pref int POLICY 1
expect active MainMenu/PrivacyPanel false

# Enter on the mode panel takes the furthest open mode, then its furthest open level.
key tap return
expect scene 3
frames 1
key tap return
expect scene 4
