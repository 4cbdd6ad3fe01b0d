# flags: --level career 5
# A career progress at the int limit (an edited save): skipping the last level leaves it at
# the limit rather than wrapping round to a negative number that would lock the mode, and
# still opens night.
set pref int Obj 1
set pref int LevelsCareer 2147483647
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
expect scene 1
expect pref int LevelsCareer 2147483647
expect pref int "Current Level" 5
expect pref int NightInteractible 1
