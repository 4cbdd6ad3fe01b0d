# flags: --level career 1 --autopilot
# The finish fills its two seconds before the panel: the clear's coins fly into a balance
# under the top row, which counts from the balance before the clear up to the balance after
# it and goes before the panel opens with the same figure. A rewarded try, which pays
# nothing, flies no coins.
set pref int Obj 1
set pref int TotalScore 1000
wait until vibrations 1 40
frames 2
expect active GameplayHud/FinishCoins/Balance true
expect text GameplayHud/FinishCoins/Balance/Amount 1000
expect active Levels/Career/Level01/Finish/Confetti true
wait 1.75
expect text GameplayHud/FinishCoins/Balance/Amount 1300
expect active GameplayHud/Complete false
wait until active GameplayHud/Complete 0.5
expect active GameplayHud/FinishCoins/Balance false
expect text GameplayHud/Complete/Card/Balance/Amount 1300
expect speed below 0.5
# Played again as a rewarded try: cleared, but no coins fly.
set pref int RewardedLevelPlay 1
click GameplayHud/Complete/Card/Restart
wait until vibrations 2 40
frames 2
expect active GameplayHud/FinishCoins/Balance false
wait until active GameplayHud/Complete 2.5
expect pref int TotalScore 1300
