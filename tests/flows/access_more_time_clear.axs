# flags: --level timer 1 --autopilot
# A clear with more time counts as any other: the level opens the next and pays the same.
set pref int Obj 1
set pref int MoreTime 2
frames 2
expect text GameplayHud/Timer/Time "1 : 4"
wait until active GameplayHud/Complete 60
expect pref int Levels 1
expect pref int TotalScore 300
