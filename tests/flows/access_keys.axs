# flags: --level career 1
# Keys the player moved drive the car: G on the gas, and Up, which G took it from, does
# nothing now; the controller's B still brakes.
set pref int Obj 1
set pref text "Key Gas" g
# The level binds its keys as it is built: the next start has them.
relaunch
wait 1.2
key down up
wait 2
expect speed below 0.5
key up up
key down g
wait 3
key up g
expect speed above 10
key down pad:b
wait 4
expect speed below 0.5
key up pad:b
