# flags: --set services.ads=false --set services.analytics=false
# The game where neither the ad network nor the analytics service is there: the menus work,
# reward buttons do nothing and say nothing, and the path to a level is the same.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
wait 5.1
expect scene 1
frames 1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
expect no log "Loading rewarded ad."
expect no log "Analytics SDK"

# A rewarded coin offer: no ad, no coins, no error.
expect pref int TotalScore 0
click MainMenu/MainPanel/FreeCoins
wait 1
expect pref int TotalScore 0
expect text MainMenu/TopBar/Coins/Amount 0

# The way to a level is untouched.
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
click VehicleStore/Select
wait 1.1
expect scene 1
frames 1
click MainMenu/ModePanel/Career
expect scene 3
frames 1
click LevelSelection/Career/Levels/Level1
expect scene 4
