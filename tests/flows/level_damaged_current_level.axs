# flags: --level career 5
# A "Current Level" past the mode's levels (a damaged save) plays the last career level; a
# skip or a clear of it with no progress to match moves nothing on, so it never opens night.
set pref int Obj 1
set pref int "Current Level" 99
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
wait 1.5
expect ad ready
click GameplayHud/Fail/Offers/Card/Skip
frames 1
ad watch
wait 0.2
expect scene 4
frames 2
expect pref int LevelsCareer 0
expect pref int NightInteractible 0
expect text GameplayHud/Level/Number 5
autopilot on
wait until active GameplayHud/Complete 60
expect pref int TotalScore 300
expect pref int LevelsCareer 0
click GameplayHud/Complete/Card/Next
expect scene 4
frames 2
expect pref int NightInteractible 0
expect text GameplayHud/Level/Number 5
