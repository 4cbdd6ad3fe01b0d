# Values written by a script are in the store at once (the restart half is in the game tests).
set pref int TotalScore 250
expect pref int TotalScore 250
set pref text User_Name "Ana María"
expect pref text User_Name "Ana María"
expect pref int "Current Level" 0
