# A reward is the player's whichever scene is up when it comes: "+250 FREE" pressed just after
# Play (which leaves for the vehicle store 0.1 s later) plays its ad over the store, and the
# 250 coins are paid there. Back in the menu, the next video pays again.
set pref int POLICY 1
set pref int First_Time_Name 1
wait 5.1
expect scene 1
expect ad ready
frames 1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
click MainMenu/MainPanel/FreeCoins
wait 0.2
expect scene 2
expect active RewardedAdOverlay/Panel true
ad watch
wait 0.3
expect pref int TotalScore 250
expect text VehicleStore/Coins/Amount 250
click VehicleStore/Back
wait 1.1
expect scene 1
wait 1.5
expect ad ready
click MainMenu/MainPanel/FreeCoins
ad watch
wait 0.3
expect pref int TotalScore 500
expect text MainMenu/TopBar/Coins/Amount 500
expect active MainMenu/CoinsReceived true
