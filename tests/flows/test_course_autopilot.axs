# flags: --test-course --autopilot
# The autopilot drives the whole test course through the on-screen controls, played as a
# level with the game's own rules: up the straight, round the curve, over the ramp, across
# the turntable and through the finish gate, past which the vehicle rolls to a stop (braking
# evenly from the speed it crossed at: a few metres at this speed) and the level clears.
set pref int Obj 1
expect scene 4
expect active GameplayHud/Complete false
wait 5
expect active Levels/Career/Level01/TurnTable2 true
expect speed above 40
expect near 0 0 37 8
wait until vibrations 1 30
expect log "test_course.json: finish reached"
wait until active GameplayHud/Complete 2.1
expect speed below 0.5
expect speed above -0.5
expect near 126.6 0 85.2 1
