# flags: --level timer 1
# The window losing the focus (as the phone's pause and the browser's hidden tab) stops a
# level being driven behind the pause panel: the car does not coast on and the timer's clock
# stands still until the player resumes; the focus coming back leaves the panel up. Over the
# complete panel, which holds the game already, it opens nothing.
set pref int Obj 1
wait 1.5
press DriveControls/Pedals/Drive
wait 2
expect text GameplayHud/Timer/Time "0 : 29"
expect speed above 10
focus lost
expect active GameplayHud/PausePanel true
expect time scale 0
expect event QVT_LevelPasue_Timer
expect near 0 -0.07 10.84 0.05
wait 3
expect text GameplayHud/Timer/Time "0 : 29"
expect near 0 -0.07 10.84 0.05
focus gained
frames 2
expect active GameplayHud/PausePanel true
expect time scale 0
click GameplayHud/PausePanel/Card/Resume
expect time scale 1
expect text GameplayHud/Timer/Time "0 : 29"
wait 1.1
expect text GameplayHud/Timer/Time "0 : 28"
autopilot on
wait until active GameplayHud/Complete 60
focus lost
expect active GameplayHud/PausePanel false
expect active GameplayHud/Complete true
focus gained
