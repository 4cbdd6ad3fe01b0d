# flags: --level career 1
# A new player's first three levels without the autopilot: the pedal held down (the up arrow)
# from each level's start to its finish, and short taps of the arrows to steer, each tap a
# reaction to where the road goes next, as seen from the chase camera. No brake, ever. Career
# 2's bends cannot be held at the speed the held pedal reaches (the tyres take a 25 m bend at
# about 50 km/h, the car comes in at 80), so the car runs wide onto the grass, which slows it
# to a crawl, and is steered back; career 3's barrier is passed on its right and the gate lifts
# in time for a car at full speed. Every level is cleared without a hit: three finishes, three
# vibrations, no fail panel.
set pref int Obj 1
frames 1
key down up
# Career 1: a straight road, the pedal alone.
wait until active GameplayHud/Complete 30
expect log "Course courses/career/01.json: finish reached"
key up up
click GameplayHud/Complete/Card/Next
expect scene 4
frames 1
key down up
# Career 2: two bends, right then left, each taken wide through the grass.
wait 4.25
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.067
key up right
wait 0.183
key down right
wait 0.150
key up right
wait 0.100
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.150
key up right
wait 0.100
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.050
key up right
wait 1.7
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.067
key up left
wait 0.183
key down left
wait 0.067
key up left
wait 0.183
key down left
wait 0.083
key up left
wait 0.167
key down left
wait 0.100
key up left
wait 0.150
key down left
wait 0.100
key up left
wait 0.150
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.133
key up left
wait 0.117
key down left
wait 0.167
key up left
wait 0.083
key down left
wait 0.183
key up left
wait 0.067
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.183
key up left
wait 0.067
key down left
wait 0.050
key up left
wait 0.200
key down right
wait 0.050
key up right
wait 1.7
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.083
key up left
wait 0.167
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.133
key up left
wait 0.117
key down left
wait 0.150
key up left
wait 0.100
key down left
wait 0.150
key up left
wait 0.100
key down left
wait 0.167
key up left
wait 0.083
key down left
wait 0.183
key up left
wait 0.067
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.183
key up left
wait 0.067
key down left
wait 0.117
key up left
wait 0.133
key down left
wait 0.050
key up left
wait 3.2
wait until active GameplayHud/Complete 10
expect log "Course courses/career/02.json: finish reached"
key up up
click GameplayHud/Complete/Card/Next
expect scene 4
frames 1
key down up
# Career 3: round the barrier on its right, then straight on under the gate as it lifts.
wait 2.5
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.083
key up right
wait 0.167
key down right
wait 0.133
key up right
wait 0.117
key down right
wait 0.167
key up right
wait 0.083
key down right
wait 0.133
key up right
wait 0.117
key down right
wait 0.050
key up right
wait 0.200
key down left
wait 0.050
key up left
wait 0.200
key down left
wait 0.133
key up left
wait 0.117
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.200
key up left
wait 0.050
key down left
wait 0.183
key up left
wait 0.067
key down left
wait 0.100
key up left
wait 0.65
key down right
wait 0.050
key up right
wait 0.200
key down right
wait 0.083
key up right
wait 0.167
key down right
wait 0.117
key up right
wait 0.133
key down right
wait 0.133
key up right
wait 0.117
key down right
wait 0.150
key up right
wait 0.100
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
key down right
wait 0.200
key up right
wait 0.050
wait until active GameplayHud/Complete 10
expect log "Course courses/career/03.json: finish reached"
expect vibrations 3
expect active GameplayHud/Fail false
expect pref int LevelsCareer 3
expect pref int TotalScore 900
