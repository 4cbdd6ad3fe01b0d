# A newcomer's first purchase, written from docs/scripts.md: the first launch with the first
# day's 100 coins, three career levels cleared by the autopilot (300 each), then the store's
# second vehicle (900) bought with what they paid.
wait 5.1
type MainMenu/NameEntry/Card/Input Sam
click MainMenu/NameEntry/Card/Confirm
click MainMenu/PrivacyPanel/Card/Accept
wait 1.2
click DailyRewards/Window/Card/Claim
click DailyRewards/Window/Reward/Card/Ok
expect pref int TotalScore 100

# Play, Select, Career, the first level.
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
click MainMenu/ModePanel/Career
frames 1
click LevelSelection/Career/Levels/Level1
frames 1
click GameplayHud/Objective/Card/OK
autopilot on
wait until active GameplayHud/Complete 60
expect text GameplayHud/Complete/Card/Balance/Amount 400

# Next loads the next level with the autopilot off.
click GameplayHud/Complete/Card/Next
frames 1
expect text GameplayHud/Level/Number 2
autopilot on
wait until active GameplayHud/Complete 60
click GameplayHud/Complete/Card/Next
frames 1
autopilot on
wait until active GameplayHud/Complete 60
expect text GameplayHud/Complete/Card/Balance/Amount 1000
expect pref int LevelsCareer 3

# Home, and the store: vehicle 1 for 900 of the 1000 coins.
click GameplayHud/Complete/Card/Home
wait 1.5
expect scene 1
click MainMenu/MainPanel/Vehicles
wait 0.2
expect scene 2
click VehicleStore/Next
expect text VehicleStore/PriceTag/Price "$ 900"
click VehicleStore/Buy
expect pref int Unlocked1 1
expect pref int TotalScore 100
expect text VehicleStore/Coins/Amount 100
click VehicleStore/Select
wait 1.5
expect scene 1
expect pref int SpecialCarSelected 1
