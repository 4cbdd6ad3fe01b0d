# A week of daily rewards with the game closed and opened again between the days. Each
# day's prize adds exactly its amount, the eighth day starts the cycle over at day 1, and
# coming back after two days away loses the streak. The clock keeps its reading in the data
# folder, so every run goes on from where the last one stopped.
set pref int POLICY 1
set pref int First_Time_Name 1
wait 5.1
expect scene 1
frames 1

# Day 1 on a fresh install: the week is up over the menu.
expect active DailyRewards/Window true
expect text DailyRewards/Window/Card/Days/Grid/Day7/Amount "1000 coins"
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 100 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect active DailyRewards/Window false
expect pref int TotalScore 100
expect text MainMenu/TopBar/Coins/Amount 100

# An hour later the game starts without the window, and the week shows the countdown.
clock advance 1
relaunch
wait 5.1
frames 1
expect active DailyRewards/Window false
expect log " Last claim was 1 hours ago."
click MainMenu/MainPanel/DailyReward
expect active DailyRewards/Window/Card/Close true
expect active DailyRewards/Window/Card/Claim false
expect active DailyRewards/Window/Card/Days/Grid/Day1/Claimed true
click DailyRewards/Window/Card/Close
clock advance 23

# Day 2, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 2"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 150 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 2
expect pref int TotalScore 250
clock advance 24

# Day 3, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 3"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 200 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 3
expect pref int TotalScore 450
clock advance 24

# Day 4, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 4"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 300 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 4
expect pref int TotalScore 750
clock advance 24

# Day 5, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 5"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 400 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 5
expect pref int TotalScore 1150
clock advance 24

# Day 6, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 6"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 500 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 6
expect pref int TotalScore 1650
clock advance 24

# Day 7, the next day.
relaunch
wait 5.1
frames 1
expect log " Player can claim prize 7"
expect active DailyRewards/Window/Card/Claim true
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 1000 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 7
expect pref int TotalScore 2650
clock advance 24

# The eighth day: the cycle starts over.
relaunch
wait 5.1
frames 1
expect no log " Prize reset "
expect active DailyRewards/Window/Card/Claim true
expect active DailyRewards/Window/Card/Days/Grid/Day2/Claimed false
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 100 coins!"
click DailyRewards/Window/Reward/Card/Ok
expect pref int LastReward 1
expect pref int TotalScore 2750

# Two days skipped: back three days later, the streak is lost and day 1 is offered again.
clock advance 72
relaunch
wait 5.1
frames 1
expect log " Prize reset "
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 100 coins!"
expect pref int LastReward 1
expect pref int TotalScore 2850
expect pref int DebugTime 0
