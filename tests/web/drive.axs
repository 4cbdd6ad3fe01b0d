# Back for a drive after the first visit: from the menu through the store to career's first
# level, and the autopilot at the wheel. The script ends there and the game plays on in real
# time, which is where the browser test counts the frames.
wait 5.1
expect scene 1
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.2
click MainMenu/ModePanel/Career
frames 1
click LevelSelection/Career/Levels/Level1
expect scene 4
frames 2
expect active GameplayHud/Objective false
autopilot on
wait 0.5
