# flags: --test-course
# Driving by hand: three seconds on the gas pedal take the car up the straight past 50 km/h,
# the brake stops it, the right arrow steers it off to the right, and R puts it in reverse so
# that the gas backs it up.
expect scene 100
expect active DriveControls/Steering/Left true
expect active DriveControls/Wheel false
hold DriveControls/Pedals/Gas 3
expect speed above 50
expect near 0 0 27 1.5
hold DriveControls/Pedals/Brake 3
expect speed below 0.5
expect near 0 0 45 0.5
key down right
hold DriveControls/Pedals/Gas 2
key up right
expect near 9 0 47 1
key tap r
expect text DriveControls/Pedals/Gear/Label R
hold DriveControls/Pedals/Brake 3
hold DriveControls/Pedals/Gas 2
expect speed below -15
