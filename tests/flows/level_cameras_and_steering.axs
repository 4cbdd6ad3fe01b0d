# flags: --level career 1 --autopilot
# The camera button goes through its three settings (never back to the start view); the
# steering switch puts the wheel up and the choice carries into the next level.
set pref int Obj 1
frames 2
expect camera 1.48 4.93
click GameplayHud/Camera
expect camera 3 15
click GameplayHud/Camera
expect camera 4 10
key tap v
expect camera 3 8
click GameplayHud/Camera
expect camera 3 15
expect active DriveControls/Steering/Left true
click GameplayHud/Steering
expect pref int ControlSwitch 1
frames 1
expect active DriveControls/Wheel/Grip true
expect active DriveControls/Steering/Left false
wait until active GameplayHud/Complete 40
click GameplayHud/Complete/Card/Next
expect scene 4
frames 2
expect camera 1.48 4.93
expect active DriveControls/Wheel/Grip true
key tap c
expect pref int ControlSwitch 0
frames 1
expect active DriveControls/Steering/Left true
