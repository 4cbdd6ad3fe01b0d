# Values written by a script are in the store at once, blanks and accents included.
set pref int TotalScore 250
expect pref int TotalScore 250
set pref text User_Name "Ana María"
expect pref text User_Name "Ana María"
expect pref int "Current Level" 0
