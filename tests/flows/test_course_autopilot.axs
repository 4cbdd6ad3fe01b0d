# flags: --test-course
# The autopilot drives the whole test course through the on-screen controls: up the straight,
# round the curve, over the ramp, across the turning turntable and through the finish gate,
# then it brakes to a stop at the end of its route.
expect scene 100
expect log "Scene 100 TestCourse loaded"
expect active CourseHud/FinishBanner false
autopilot on
wait 5
expect speed above 40
expect near 0 0 45 8
wait until finished 30
expect log "TestCourse: finish reached"
expect active CourseHud/FinishBanner true
wait 3
expect speed below 0.5
expect speed above -0.5
expect near 136.8 0 85 1
