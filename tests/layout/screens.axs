# Every screen a player meets, each checked where it stands: every control on screen, clear of
# the safe area, thumb-sized and uncovered, every text whole in its box. tests/CMakeLists.txt
# runs it at every size of the layout table; scripts/screens takes a picture at each check.
set pref int NightInteractible 1
set pref int RainInteractible 1
set pref int TimerInteractible 1
set pref int LevelsCareer 4
set pref int LevelsRain 13
set pref int LevelsNight 9
set pref int Levels 17
set pref int CareerModeHandTetorial 1
frames 20
expect layout splash
wait 5.1
expect layout name-entry
type MainMenu/NameEntry/Card/Input "Bartholomew Wide"
key tap return
expect layout privacy-consent
click MainMenu/PrivacyPanel/Card/Accept
wait 1.2
expect layout daily-reward
click DailyRewards/Window/Card/Claim
expect layout daily-prize
click DailyRewards/Window/Reward/Card/Ok
wait 1
expect layout main-menu
click MainMenu/MainPanel/Settings
expect layout settings
click MainMenu/Settings/Card/Tabs/Controls
expect layout settings-controls
click MainMenu/Settings/Card/Controls/Keys/Value
expect layout settings-keys
click MainMenu/Keys/Card/Close
click MainMenu/Settings/Card/Tabs/Seeing
expect layout settings-seeing
click MainMenu/Settings/Card/Tabs/Hearing
expect layout settings-hearing
click MainMenu/Settings/Card/Tabs/Time
expect layout settings-time
click MainMenu/Settings/Card/Tabs/General
click MainMenu/Settings/Card/Close
click MainMenu/MainPanel/Exit
expect layout exit
click MainMenu/ExitPanel/Card/No
click MainMenu/MainPanel/Shop
expect layout coin-shop
click MainMenu/Shop/Tabs/Items
expect layout coin-shop-items
click MainMenu/Shop/Tabs/Free
expect layout coin-shop-free
click MainMenu/Shop/FreePage/FreeCoins
frames 3
expect layout rewarded-video
ad watch
wait 0.5
expect layout coins-received
click MainMenu/CoinsReceived/Card/Ok
click MainMenu/Shop/Back
click MainMenu/MainPanel/Play
wait 0.2
expect layout vehicle-store
click VehicleStore/Next
frames 2
expect layout vehicle-store-locked
click VehicleStore/Buy
expect layout vehicle-store-cash
click VehicleStore/CashDialog/Card/Ok
click VehicleStore/Previous
frames 2
click VehicleStore/Select
wait 1.5
expect layout mode-panel
click MainMenu/ModePanel/Rain
wait 1.2
expect layout levels-rain
click LevelSelection/Back
wait 0.2
click MainMenu/ModePanel/Night
wait 1.2
expect layout levels-night
click LevelSelection/Back
wait 0.2
click MainMenu/ModePanel/Timer
wait 1.2
expect layout levels-timer
scroll to LevelSelection/Timer/View/Content/Level1
click LevelSelection/Timer/View/Content/Level1
wait 0.5
frames 2
expect layout how-to-drive
click GameplayHud/Objective/Card/OK
wait 2
expect layout driving-timer
wait 36
expect text GameplayHud/Timer/Time GameOver!
expect layout timer-over
click GameplayHud/Fail/Offers/Card/Home
wait 0.5
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
click MainMenu/ModePanel/Career
wait 0.2
expect layout levels-career
click LevelSelection/Career/Levels/Level5
wait 0.5
frames 2
expect layout driving
click GameplayHud/Pause
expect layout pause
click GameplayHud/PausePanel/Card/Resume
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
expect layout level-failed
click GameplayHud/Fail/Offers/Card/Goal
expect layout level-goal
click GameplayHud/Fail/Hint/Card/Back
click GameplayHud/Fail/Offers/Card/Restart
frames 2
autopilot on
wait until active GameplayHud/Complete 60
expect layout level-cleared
click GameplayHud/Complete/Card/Home
wait 0.5
set pref int TotalScore 1000
set pref int MergeBtn 1
set pref int IsComingFromStoreScene 1
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
click MainMenu/ModePanel/Garage
frames 2
expect layout garage
click Garage/Buy
click Garage/Buy
click Garage/Buy
wait 0.5
expect layout garage-free-coins
