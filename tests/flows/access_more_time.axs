# flags: --level timer 1
# The more-time assist on a timer level: the clock starts half as high again (32 seconds become
# 48), "MORE TIME" under it says so, and with captions on the last seconds' pips are written
# as well as heard. Time still runs out.
set pref int Obj 1
set pref int MoreTime 1
set pref int Captions 1
frames 2
expect text GameplayHud/Timer/Time "0 : 48"
expect active GameplayHud/MoreTime true
expect time scale 1
wait 43.1
expect text GameplayHud/Timer/Time "0 : 5"
expect sound countdown_beep started 1
expect text GameplayHud/Caption/Text "[BEEP] Time is running out"
wait 5
expect text GameplayHud/Timer/Time GameOver!
expect sound countdown_beep started 5
expect active GameplayHud/Fail true
