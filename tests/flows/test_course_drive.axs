# flags: --test-course
# Driving by hand: once the vehicle is let go, three seconds on the drive pedal take it up
# the straight past 50 km/h, the brake stops it, R puts it in reverse so that the reverse
# pedal backs it up, and back in drive the right arrow steers it off to the right.
set pref int Obj 1
expect scene 4
expect active DriveControls/Steering/Left true
expect active DriveControls/Wheel false
wait 1.1
hold DriveControls/Pedals/Drive 3
expect speed above 50
expect near 0 0 24.5 1.5
hold DriveControls/Pedals/Brake 3
expect speed below 0.5
expect near 0 0 39 0.5
key tap r
expect active DriveControls/Pedals/Reverse true
expect active DriveControls/Pedals/Drive false
expect active DriveControls/Pedals/Gear/RNob true
hold DriveControls/Pedals/Reverse 2
expect speed below -15
expect near 0 0 29 1
hold DriveControls/Pedals/Brake 3
key tap r
expect active DriveControls/Pedals/Drive true
key down right
hold DriveControls/Pedals/Drive 2
key up right
expect near 7.5 0 27.5 1
