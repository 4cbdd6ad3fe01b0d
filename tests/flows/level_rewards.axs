# flags: --level career 4 --autopilot
# The double reward: after a watched ad 600 coins on top of the clear's 300, the figure shows
# the whole balance, and 1.2 s later the next level loads. Then the revive, after a mine:
# the run goes on from where it stopped; and the skip of the last career level leads to the
# main menu with night unlocked. While a revive or a skip is on its way (its video up, then
# the 0.15 s to its reward), the fail panel's ways out wait: they would leave the run that
# the reward is for.
set pref int Obj 1
set pref int LevelsCareer 3
wait until active GameplayHud/Complete 60
expect pref int TotalScore 300
wait 1.5
expect ad ready
click GameplayHud/Complete/Card/Double
frames 1
ad watch
wait 0.2
expect pref int TotalScore 900
expect text GameplayHud/Complete/Card/Score 900
expect text GameplayHud/Complete/Card/Balance/Amount 900
wait 0.9
expect active GameplayHud/Complete true
wait 0.4
expect scene 4
frames 1
expect active GameplayHud/Complete false
expect text GameplayHud/Level/Number 5
expect pref int "Current Level" 4
# The fifth level: straight into the first mine.
autopilot off
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
wait 1.5
expect ad ready
click GameplayHud/Fail/Offers/Card/Revive
frames 1
expect active GameplayHud/Fail/NoVideo false
ad watch
expect interactable GameplayHud/Fail/Offers/Card/Restart false
expect interactable GameplayHud/Fail/Offers/Card/Home false
wait 0.2
expect active GameplayHud/Fail false
expect event QVT_Revive_Click
hold DriveControls/Pedals/Drive 1.5
expect speed above 5
# Fail again on the next mines (the blast left the car in the middle of the road, between
# them: a touch to the right), then skip the level.
key down up
key down right
wait 0.5
key up right
wait until active GameplayHud/Fail/Offers 10
expect text GameplayHud/Fail/Offers/Card/Cause "You drove onto a mine"
key up up
wait 1.5
# A video closed before its end skips nothing; the offers are back, and no "no video" notice
# (there was one) comes over them.
click GameplayHud/Fail/Offers/Card/Skip
frames 1
expect active GameplayHud/Fail/NoVideo false
wait 1
ad close
wait 0.3
expect scene 4
expect active GameplayHud/Fail/Offers true
expect active GameplayHud/Fail/NoVideo false
expect interactable GameplayHud/Fail/Offers/Card/Restart true
expect interactable GameplayHud/Fail/Offers/Card/Skip true
wait 1.5
expect ad ready
click GameplayHud/Fail/Offers/Card/Skip
frames 1
ad watch
expect interactable GameplayHud/Fail/Offers/Card/Home false
wait 0.2
expect scene 1
expect pref int LevelsCareer 5
expect pref int "Current Level" 5
expect pref int NightInteractible 1
expect pref int TotalScore 900
