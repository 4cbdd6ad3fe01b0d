# The page loaded again after the first visit: the name and the coins came back from the
# browser's storage, and the first-launch panels stay away.
expect scene 0
expect pref text User_Name "Sam"
expect pref int TotalScore 350
expect pref int POLICY 1
# Written a third of a second before the reload, and kept too.
expect pref text LastWrite "just before the reload"
wait 5.1
expect scene 1
frames 1
expect active DailyRewards/Window false
expect active MainMenu/NameEntry false
expect active MainMenu/PrivacyPanel false
expect text MainMenu/TopBar/Coins/Amount 350
expect text MainMenu/TopBar/Player/Name "Sam"
