# flags: --level career 1
# The first level ever played: the objective panel holds the game (the panel covers the
# controls, and nothing moves) until OK. The strip under the top row shows the level's
# objective in full from the start, and its letters light up one by one, a tick for each.
expect scene 4
frames 2
expect active GameplayHud/Objective true
expect time scale 0
expect pref int Obj 1
expect text GameplayHud/Level/Number 1
key down up
wait 2
key up up
expect near 0 0 0 0.3
expect active GameplayHud/ObjectiveBanner true
expect text GameplayHud/ObjectiveBanner/Goal "Hold the pedal on the right to drive. Reach the chequered finish at the end of the road."
expect active GameplayHud/ObjectiveBanner/Box false
expect text GameplayHud/ObjectiveBanner/Box/Text ""
expect sound letter_tick started 0
click GameplayHud/Objective/Card/OK
expect active GameplayHud/Objective false
expect time scale 1
wait until active GameplayHud/ObjectiveBanner/Box 1
wait 0.5
expect sound letter_tick started 11
expect text GameplayHud/ObjectiveBanner/Box/Text "Hold the pe"
wait 4
expect text GameplayHud/ObjectiveBanner/Box/Text "Hold the pedal on the right to drive. Reach the chequered finish at the end of the road."
expect sound letter_tick started 88
expect event QVT_LevelStart_Career QVT_Current_Level QVT_Career_Level_0
expect log 0Startcareer
# It goes by itself a few seconds later.
wait until inactive GameplayHud/ObjectiveBanner 6
