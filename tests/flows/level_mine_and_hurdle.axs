# flags: --level career 5
# Driving straight on: the mine in the middle of the road blows up, throws the car and stops
# it (the gas held does nothing more), and fails the level two seconds later, the panel saying
# why. Then, on the third career level, the striped barrier ahead takes the run's life, knocks
# the car back and fails the run one second after the hit; the barrier lies flat, so a
# revived run drives on over it to the finish.
set pref int Obj 1
wait 1.2
key down up
wait until active Levels/Career/Level05/Mine1/Explosion 10
expect sound explosion started 1
wait 1.9
expect speed below 1
expect active GameplayHud/Fail false
wait 0.2
expect active GameplayHud/Fail/Offers true
expect text GameplayHud/Fail/Offers/Card/Cause "You drove onto a mine"
# It went off once: the car came down on it again, and a spent mine sets nothing off.
expect sound explosion started 1
key up up
expect event QVT_LevelFailed_Career QVT_Current_Level QVT_Current_Level_0
set pref int "Current Level" 2
click GameplayHud/Fail/Offers/Card/Restart
expect scene 4
frames 2
expect text GameplayHud/Level/Number 3
expect active GameplayHud/Fail false
wait 1.2
key down up
wait until vibrations 1 10
# The gas held on until the panel, as a player does: the car is knocked back off the barrier
# and stays stopped.
expect speed below 0
expect sound crash started 1
wait 0.9
expect speed below 1
expect active GameplayHud/Fail false
wait 0.2
expect active GameplayHud/Fail/Offers true
expect text GameplayHud/Fail/Offers/Card/Cause "You hit the barrier"
key up up
expect vibrations 1
wait 1.5
expect ad ready
click GameplayHud/Fail/Offers/Card/Revive
frames 1
ad watch
wait 0.3
expect active GameplayHud/Fail false
autopilot on
wait until active GameplayHud/Complete 60
