# flags: --level career 1 --autopilot
# Career 1 played one-handed: every driving control in the left corner's reach (the steering
# buttons, the brake and the gear beside them), the gas held for the player and its pedal off
# the screen; the autopilot's thumb on the same controls takes the car to the finish. With
# captions on and vibration off, the finish is written and nothing shakes.
set pref int Obj 1
set pref int OneHanded 1
set pref int Captions 1
set pref int Vibration 0
frames 2
expect active DriveControls/Pedals/Drive false
expect active DriveControls/Pedals/Brake true
expect active DriveControls/Steering/Left true
expect layout one-handed
wait until active GameplayHud/Complete 60
expect log "Course courses/career/01.json: finish reached"
expect text GameplayHud/Caption/Text "[FANFARE] Finish reached!"
expect sound finish started 1
expect vibrations 0
expect pref int TotalScore 300
expect pref int LevelsCareer 1
