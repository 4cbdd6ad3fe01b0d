# The music, the effects and the engine each at a volume of their own, moved from the hearing
# page and heard at once; captions of the sounds that carry meaning; vibration off.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
wait 5.1
frames 1
expect sound menu_music looping 1
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Hearing
click MainMenu/Settings/Card/Hearing/Music/Down
click MainMenu/Settings/Card/Hearing/Music/Down
click MainMenu/Settings/Card/Hearing/Music/Down
click MainMenu/Settings/Card/Hearing/Music/Down
click MainMenu/Settings/Card/Hearing/Music/Down
expect text MainMenu/Settings/Card/Hearing/Music/Value "50 %"
expect sound menu_music looping 0.5
# The master switch still stands over every group.
click MainMenu/Settings/Card/Tabs/General
click MainMenu/Settings/Card/General/SoundOff
expect sound menu_music looping 0
click MainMenu/Settings/Card/General/SoundOn
expect sound menu_music looping 0.5
click MainMenu/Settings/Card/Tabs/Hearing
click MainMenu/Settings/Card/Hearing/Engine/Down
click MainMenu/Settings/Card/Hearing/Engine/Down
expect pref float EngineVolume 0.8
click MainMenu/Settings/Card/Hearing/Captions/Value
click MainMenu/Settings/Card/Hearing/Vibration/Value
expect pref int Captions 1
expect pref int Vibration 0
