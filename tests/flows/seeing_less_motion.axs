# Less motion: the rays behind a day's prize turn (a new picture of them every twelfth of a
# second) until LESS MOTION is on, and then hold still on their first picture.
wait 5.1
expect scene 1
frames 1
click MainMenu/NameEntry/Card/Close
click MainMenu/PrivacyPanel/Card/Accept
wait 1.2
expect active DailyRewards/Window true
wait 0.25
expect picture DailyRewards/Window/Card/Days/Grid/Day1/Highlight daily/rays1
wait 0.25
expect picture DailyRewards/Window/Card/Days/Grid/Day1/Highlight daily/rays4
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Seeing
click MainMenu/Settings/Card/Seeing/ReducedMotion/Value
expect text MainMenu/Settings/Card/Seeing/ReducedMotion/Value/Label ON
expect pref int ReducedMotion 1
click MainMenu/Settings/Card/Close
click MainMenu/MainPanel/DailyReward
expect active DailyRewards/Window true
expect picture DailyRewards/Window/Card/Days/Grid/Day1/Highlight daily/rays0
wait 0.25
expect picture DailyRewards/Window/Card/Days/Grid/Day1/Highlight daily/rays0
wait 0.25
expect picture DailyRewards/Window/Card/Days/Grid/Day1/Highlight daily/rays0
