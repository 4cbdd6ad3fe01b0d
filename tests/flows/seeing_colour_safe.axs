# Colour-safe: with the seeing page's COLOUR-SAFE on, career 5's mines are yellow domes drawn
# in their own colour in sun and shade (the barrier orange, the gate sky blue and the finish
# white on black: tests/game/colour_safe_render_test.cpp measures them in each colour vision);
# off again, they are the game's own dark discs, shaded by the sun.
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
click MainMenu/Settings/Card/Seeing/ColourSafe/Value
expect text MainMenu/Settings/Card/Seeing/ColourSafe/Value/Label ON
expect pref int ColourSafe 1
click MainMenu/Settings/Card/Close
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
expect colour Levels/Career/Level05/Mine1/Shell #F0E442 unlit
expect colour Levels/Career/Level05/Mine1/Dome #F0E442 unlit
expect active Levels/Career/Level05/Mine1/Dome true

# Off again: the level built next is in the game's own colours.
click GameplayHud/Objective/Card/OK
click GameplayHud/Pause
click GameplayHud/PausePanel/Card/Home
wait 1.5
expect scene 1
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Seeing
click MainMenu/Settings/Card/Seeing/ColourSafe/Value
expect pref int ColourSafe 0
click MainMenu/Settings/Card/Close
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.5
click MainMenu/ModePanel/Career
wait 0.2
click LevelSelection/Career/Levels/Level5
wait 0.5
frames 2
expect colour Levels/Career/Level05/Mine1/Shell #1B2333 lit
