# Every play-your-way option turned on from the settings' pages, by touch, by keyboard and by a
# game controller, each stored as it is chosen and kept for the next start.
set pref int FT 1
set pref int POLICY 1
set pref text User_Name Ana
set pref int First_Time_Name 1
wait 5.1
frames 2
click DailyRewards/Window/Card/CloseWindow
wait 1
click MainMenu/MainPanel/Settings

# Touch: the controls' page. A switch or a few steps is one button that moves it on; a level
# has its minus and plus.
click MainMenu/Settings/Card/Tabs/Controls
click MainMenu/Settings/Card/Controls/Steering/Value
expect text MainMenu/Settings/Card/Controls/Steering/Value/Label WHEEL
click MainMenu/Settings/Card/Controls/Steering/Value
expect text MainMenu/Settings/Card/Controls/Steering/Value/Label TILT
expect pref int ControlSwitch 2
click MainMenu/Settings/Card/Controls/Sensitivity/Up
click MainMenu/Settings/Card/Controls/Sensitivity/Up
expect text MainMenu/Settings/Card/Controls/Sensitivity/Value "70 %"
expect pref float SteeringSensitivity 0.7
click MainMenu/Settings/Card/Controls/OneHanded/Value
expect text MainMenu/Settings/Card/Controls/OneHanded/Value/Label LEFT
expect pref int OneHanded 1
click MainMenu/Settings/Card/Controls/AutoGas/Value
expect pref int AutoGas 1
click MainMenu/Settings/Card/Controls/HoldToTap/Value
expect text MainMenu/Settings/Card/Controls/HoldToTap/Value/Label ON
expect pref int HoldToTap 1

# Touch: seeing, and time.
click MainMenu/Settings/Card/Tabs/Seeing
click MainMenu/Settings/Card/Seeing/TextSize/Value
click MainMenu/Settings/Card/Seeing/TextSize/Value
expect text MainMenu/Settings/Card/Seeing/TextSize/Value/Label LARGEST
expect pref int TextSize 2
click MainMenu/Settings/Card/Seeing/HighContrast/Value
click MainMenu/Settings/Card/Seeing/ColourSafe/Value
click MainMenu/Settings/Card/Seeing/ReducedMotion/Value
expect pref int HighContrast 1
expect pref int ColourSafe 1
expect pref int ReducedMotion 1
click MainMenu/Settings/Card/Tabs/Time
click MainMenu/Settings/Card/Time/MoreTime/Value
expect text MainMenu/Settings/Card/Time/MoreTime/Value/Label "+50 %"
click MainMenu/Settings/Card/Time/GameSpeed/Value
click MainMenu/Settings/Card/Time/GameSpeed/Value
expect text MainMenu/Settings/Card/Time/GameSpeed/Value/Label "60 %"
expect pref int MoreTime 1
expect pref int GameSpeed 2

# Keyboard: Tab goes through the page in reading order (the close control, the five tabs,
# then the rows), Return presses: the music a step down.
click MainMenu/Settings/Card/Tabs/Hearing
key tap tab
key tap tab
key tap tab
key tap tab
key tap tab
key tap tab
key tap tab
key tap return
expect pref float MusicVolume 0.9
expect text MainMenu/Settings/Card/Hearing/Music/Value "90 %"
# Two more: past the plus to the captions' switch, across the page.
key tap tab
key tap tab

# A controller takes the focus on from there: A presses, the d-pad moves. Captions on,
# vibration off.
key tap pad:a
expect pref int Captions 1
key tap pad:dpad_down
key tap pad:a
expect pref int Vibration 0
expect text MainMenu/Settings/Card/Hearing/Vibration/Value/Label OFF

# The keys: the brake onto W, which was the gas's, so the gas takes the brake's Down.
click MainMenu/Settings/Card/Tabs/Controls
click MainMenu/Settings/Card/Controls/Keys/Value
click MainMenu/Keys/Card/Brake/Key
expect text MainMenu/Keys/Card/Brake/Key/Label PRESS…
key tap w
expect pref text "Key Brake" w
expect pref text "Key Gas" down
expect text MainMenu/Keys/Card/Gas/Key/Label DOWN
expect text MainMenu/Keys/Card/Notice "That was GAS's: GAS now has DOWN."
# Return works the menus: refused, and the brake keeps W.
click MainMenu/Keys/Card/Brake/Key
key tap return
expect text MainMenu/Keys/Card/Notice "That key works the menus; choose another for BRAKE."
key tap escape
expect pref text "Key Brake" w
click MainMenu/Settings/Card/Controls/Keys/Value
click MainMenu/Keys/Card/Camera/Pad
key tap pad:left_shoulder
expect pref text "Pad Camera" left_shoulder
expect text MainMenu/Keys/Card/Camera/Pad/Label "PAD LB"
click MainMenu/Keys/Card/Close

# Kept: the next start shows every choice again.
relaunch
wait 5.1
frames 2
click DailyRewards/Window/Card/CloseWindow
wait 1
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Controls
expect text MainMenu/Settings/Card/Controls/Steering/Value/Label TILT
expect text MainMenu/Settings/Card/Controls/Sensitivity/Value "70 %"
expect text MainMenu/Settings/Card/Controls/OneHanded/Value/Label LEFT
click MainMenu/Settings/Card/Tabs/Hearing
expect text MainMenu/Settings/Card/Hearing/Music/Value "90 %"
expect text MainMenu/Settings/Card/Hearing/Captions/Value/Label ON
click MainMenu/Settings/Card/Tabs/Controls
click MainMenu/Settings/Card/Controls/Keys/Value
expect text MainMenu/Keys/Card/Brake/Key/Label W
# Reset: every key and button back where it started.
click MainMenu/Keys/Card/Reset
expect text MainMenu/Keys/Card/Brake/Key/Label DOWN
expect text MainMenu/Keys/Card/Camera/Pad/Label "PAD Y"
expect pref text "Key Brake" ""
