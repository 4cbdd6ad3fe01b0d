# flags: --level career 1 --autopilot
# A double reward watched is paid whatever the level does next: Next tapped as the video
# closes, before the reward comes, still leaves the 600 coins; and a second double watched
# over the next level's load (the first one moves on 1.2 s after it pays) pays its 600 there.
set pref int Obj 1
wait until active GameplayHud/Complete 60
expect pref int TotalScore 300
wait 1.5
expect ad ready
click GameplayHud/Complete/Card/Double
frames 1
ad watch
click GameplayHud/Complete/Card/Next
wait 0.3
expect scene 4
expect pref int TotalScore 900
expect pref int "Current Level" 1
# The second level, with ads that load quickly: a second double during the wait.
ad set latency_s 0.3
wait until active GameplayHud/Complete 60
expect pref int TotalScore 1200
wait 0.5
expect ad ready
click GameplayHud/Complete/Card/Double
frames 1
ad watch
wait 0.2
expect pref int TotalScore 1800
wait 0.4
expect ad ready
click GameplayHud/Complete/Card/Double
frames 1
expect active RewardedAdOverlay/Panel true
wait 1
expect scene 4
expect pref int "Current Level" 2
ad watch
wait 0.2
expect pref int TotalScore 2400
