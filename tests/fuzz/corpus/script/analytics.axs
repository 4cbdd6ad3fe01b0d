# The analytics sender checks the service a second after the splash starts and logs in; level
# and button events carry the mode's saved progress and their own names.
wait 1.1
expect log "Analytics SDK is available."
expect event login

# A fresh install starts the first timer level with progress 0.
analytics call levelstarted_Timer
expect event QVT_LevelStart_Timer QVT_Current_Level QVT_Timer_Level_0

# Replaying an earlier career level reports the progress, not the level being played.
set pref int LevelsCareer 3
set pref int "Current Level" 1
analytics call levelFailed
expect event QVT_LevelFailed_Career QVT_Current_Level QVT_Current_Level_3
analytics call levelstarted
expect log 3Startcareer

set pref int LevelsNight 12
analytics call levelClearNight
expect log LevelCLearDummyNight12
expect event QVT_LevelCleared_Night QVT_Current_Level QVT_Night_Level_12

analytics call MergeCar
expect event QVT_MergeCar_Click QVT_MergeCar_Click QVT_MergeCar_Click
analytics call button1
expect event app_open
