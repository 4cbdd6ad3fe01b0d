# flags: --level timer 1
# A timer level left standing: the clock counts its 32 seconds down, then "GameOver!" and the
# fail panel saying so, and the vehicle can no longer be driven.
set pref int Obj 1
frames 1
expect active GameplayHud/Timer true
expect text GameplayHud/Timer/Time "0 : 32"
wait 10.1
expect text GameplayHud/Timer/Time "0 : 22"
wait 21.5
expect text GameplayHud/Timer/Time "0 : 1"
expect active GameplayHud/Fail false
wait 1
expect text GameplayHud/Timer/Time GameOver!
expect active GameplayHud/Fail true
key down up
wait 2
key up up
expect speed below 0.5
expect speed above -0.5
expect text GameplayHud/Fail/Offers/Card/Cause "Time is up"
