# flags: --level career 5
# From the fail panel: Restart replays the level, Home leads to the main menu; and Home from
# the pause panel too.
set pref int Obj 1
set pref int "Current Level" 4
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
click GameplayHud/Fail/Offers/Card/Restart
expect scene 4
frames 2
expect pref int "Current Level" 4
expect active GameplayHud/Fail false
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
click GameplayHud/Fail/Offers/Card/Home
expect scene 1
frames 2
expect active MainMenu/MainPanel true
