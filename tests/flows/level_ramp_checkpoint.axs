# flags: --level career 4
# Slowly over the ramp: its checkpoint at the top is passed (and goes), the vehicle drops off
# the back and rolls into the barrier, and the barrier does not count: from the top of the
# ramp to the next checkpoint, hurdles cannot end the run.
set pref int Obj 1
wait 1.2
hold DriveControls/Pedals/Drive 2.2
wait until inactive Levels/Career/Level04/Ramp1/RampCP 12
expect active Levels/Career/Level04/Checkpoint3 true
wait 4
expect near 0 0 64 1.2
expect speed below 0.5
hold DriveControls/Pedals/Drive 1
wait 3
expect vibrations 0
expect active GameplayHud/Fail false
