# A vehicle tapped (lifted and put straight back) keeps its cell: a purchase goes to the next
# free cell, a vehicle of its grade dropped on it merges with it, one of another grade jumps
# home. While a vehicle jumps home it is in no one's hand: a tap on a free cell or on a vehicle
# of its grade, or a second drop, leaves it going home, and every vehicle keeps its record.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref int TotalScore 500
set pref text "Cell 1" 1-0-9
set pref text "Cell 2" 1-1-0
set pref text "Cell 3" 1-2-0
set pref text "Cell 4" 1-3-6
set pref text "Cell 5" 1-4-6
set pref text "Cell 6" 1-5-2
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
wait 1

# A tap on the grade 10, then Buy: the new vehicle takes the first free cell, Cell 7.
pointer down cell 1
pointer up cell 1
frames 5
click Garage/Buy
expect cell 1 level10
expect cell 7 level1
expect pref text "Cell 1" 1-0-9
expect pref text "Cell 7" 1-6-0
expect pref int TotalScore 0
wait 1
expect cell 1 level10

# A tap on a grade 1, then the other grade 1 dropped on it at once: they merge.
pointer down cell 2
pointer up cell 2
pointer down cell 3
pointer move cell 2
pointer up cell 2
expect cell 2 level2
expect cell 3 free
expect pref text "Cell 2" 1-1-1
expect pref text "Cell 3" 0-0-0
wait 1

# A tap on a grade 7, then the grade 3 dropped on it at once: the grade 3 jumps home.
pointer down cell 4
pointer up cell 4
pointer down cell 6
pointer move cell 4
pointer up cell 4
wait 0.5
expect cell 4 level7
expect cell 6 level3
expect pref text "Cell 4" 1-3-6
expect pref text "Cell 6" 1-5-2
wait 1

# Dropped on the border, the grade 3 jumps home; a tap on a free cell meanwhile puts nothing there.
pointer down cell 6
pointer move world -1.1 0 2
frames 20
pointer up world -1.1 0 2
pointer down cell 9
pointer up cell 9
wait 0.5
expect cell 6 level3
expect cell 9 free
expect pref text "Cell 6" 1-5-2
expect pref text "Cell 9" 0-0-0
wait 1

# Dropped on the grade 3, a grade 7 jumps home; a tap on the other grade 7 meanwhile merges nothing.
pointer down cell 4
pointer move cell 6
frames 20
pointer up cell 6
pointer down cell 5
pointer up cell 5
wait 0.5
expect cell 4 level7
expect cell 5 level7
expect cell 6 level3
expect pref text "Cell 4" 1-3-6
expect pref text "Cell 5" 1-4-6
wait 1

# The grade 3 dropped on a grade 7, and dropped there again as it jumps home; the other grade 7
# lifted as it lands and put back: each keeps its own cell.
pointer down cell 6
pointer move cell 4
frames 20
pointer up cell 4
pointer down cell 4
pointer up cell 4
frames 4
pointer down cell 5
frames 3
pointer up cell 5
wait 0.5
expect cell 4 level7
expect cell 5 level7
expect cell 6 level3
expect pref text "Cell 4" 1-3-6
expect pref text "Cell 5" 1-4-6
expect pref text "Cell 6" 1-5-2

# Every record still stands after a relaunch.
relaunch
wait 5.1
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
expect cell 1 level10
expect cell 2 level2
expect cell 3 free
expect cell 4 level7
expect cell 5 level7
expect cell 6 level3
expect cell 7 level1
expect cell 9 free
