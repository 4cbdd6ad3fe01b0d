# High contrast: with the seeing page's HIGH CONTRAST on, the menus and the driving display are
# drawn with white or black letters on darker, all but opaque panels, every usable control
# outlined (tests/platform/render/ui_render_test.cpp), and the course on a darker road by
# darker grass, its hazards in their colour-safe colours, lit or not: here career 5's mines.
# It is kept for the next start.
set pref int LevelsCareer 4
set pref int CareerModeHandTetorial 1
wait 5.1
expect scene 1
frames 1
click MainMenu/NameEntry/Card/Close
click MainMenu/PrivacyPanel/Card/Accept
wait 1.2
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Seeing
click MainMenu/Settings/Card/Seeing/HighContrast/Value
expect text MainMenu/Settings/Card/Seeing/HighContrast/Value/Label ON
expect pref int HighContrast 1
expect layout settings-high-contrast
relaunch
wait 5.1
expect scene 1
frames 1
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
click MainMenu/ModePanel/Career
wait 0.2
click LevelSelection/Career/Levels/Level5
wait 0.5
frames 2
expect scene 4
expect colour Levels/Career/Level05/GroundBeyond/Grass #3E7A2C lit
expect colour Levels/Career/Level05/Mine1/Shell #F0E442 unlit
click GameplayHud/Objective/Card/OK
expect layout driving-high-contrast
