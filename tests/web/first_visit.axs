# A new player's first visit in the browser: the splash, the name typed, the consent accepted,
# the day's reward, a rewarded video for coins, the vehicle store, and career's first level
# driven a few seconds.
# Played by tests/web/browser_test.py in headless Chromium; the window build plays it too
# (axle --script tests/web/first_visit.axs, which writes level.png).
expect scene 0
wait 5.1
expect scene 1
frames 1
type MainMenu/NameEntry/Card/Input "Sam"
frames 1
click MainMenu/NameEntry/Card/Confirm
expect pref text User_Name "Sam"
click MainMenu/PrivacyPanel/Card/Accept
expect pref int POLICY 1
wait 1.2
# Then the day's reward: 100 coins.
click DailyRewards/Window/Card/Claim
click DailyRewards/Window/Reward/Card/Ok
expect pref int TotalScore 100

# 250 more for a video watched to its end.
expect ad ready
click MainMenu/MainPanel/FreeCoins
ad watch
wait 0.3
expect pref int TotalScore 350
expect text MainMenu/TopBar/Coins/Amount 350
click MainMenu/CoinsReceived/Card/Ok

# The store, and back with the vehicle every player owns.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
expect text VehicleStore/Coins/Amount 350
click VehicleStore/Select
wait 1.2
expect scene 1

# Career's first level: its objective, then a few seconds at the wheel for the autopilot.
click MainMenu/ModePanel/Career
expect scene 3
frames 1
click LevelSelection/Career/Levels/Level1
expect scene 4
frames 2
click GameplayHud/Objective/Card/OK
expect time scale 1
autopilot on
wait 4
expect speed above 10
screenshot level.png

# The last write of the visit: the browser test reloads the page a moment after it.
set pref text LastWrite "just before the reload"
