# A new player's first visit in the browser: the splash, the name typed, the consent accepted,
# a rewarded video for coins, the vehicle store, and career's first level. Played by
# tests/web/browser_test.py in headless Chromium (run headless here too, it plays the same).
expect scene 0
wait 5.1
expect scene 1
type MainMenu/NameEntry/Card/Input "Sam"
frames 1
click MainMenu/NameEntry/Card/Confirm
expect pref text User_Name "Sam"
click MainMenu/PrivacyPanel/Card/Accept
expect pref int POLICY 1
wait 1.2

# 250 coins for a video watched to its end.
expect ad ready
click MainMenu/MainPanel/FreeCoins
ad watch
wait 0.3
expect pref int TotalScore 250
expect text MainMenu/TopBar/Coins/Amount 250
click MainMenu/CoinsReceived/Card/Ok

# The store, and back with the vehicle every player owns.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
expect text VehicleStore/Coins/Amount 250
click VehicleStore/Select
wait 1.2
expect scene 1

# Career's first level.
click MainMenu/ModePanel/Career
expect scene 3
frames 1
click LevelSelection/Career/Levels/Level1
expect scene 4
wait 1
screenshot level.png
